/*
 * Draws the form's flow diagram and turns mouse clicks and tooltip requests over it into calls on
 * the form. The diagram supplies lines and control placements in twips, the form state supplies
 * visibility, captions and tooltips, and the widget converts between twips and pixels in both
 * directions. Its own size is passed to the diagram on each resize and again before painting, so
 * that drawing and hit tests share one layout. When the picture changes, the diagram calls back
 * and the widget schedules a repaint.
 */
#include "drev/pages/flow_diagram_widget.h"

#include <QHelpEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "drev/rules/diagram/schematic.h"
#include "drev/rules/diagram/flow_diagram.h"

namespace drev::gui {

using rules::diagram::ModulePicture;
using rules::diagram::Placement;
using rules::form::ControlId;

namespace {

// Colours of the symbols; the lines and label colours come with the drawing.
const QColor Background(255, 255, 248);
const QColor ModuleYellow(255, 255, 0);
const QColor ModuleRed(255, 0, 0);
const QColor PumpGreen(0, 192, 0);
const QColor ValveGrey(96, 96, 96);
constexpr int LinePixels = 2;

QColor colourOf(rules::diagram::Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// The division is done in double, so positions keep their fractions of a pixel.
double toPixels(double twips) { return twips / FlowDiagramWidget::TwipsPerPixel; }

QRectF pixelRect(const Placement& p) {
    return QRectF(toPixels(p.Left), toPixels(p.Top), toPixels(p.Width), toPixels(p.Height));
}

// A stage module: a box with a black border and a diagonal from the lower left to the upper
// right corner, yellow or red (the selected stage).
void paintModule(QPainter& painter, const QRectF& r, ModulePicture picture) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(picture == ModulePicture::Red ? ModuleRed : ModuleYellow);
    // A one-pixel outline covers one pixel more than the rectangle's width and height. Taking 1
    // off the right and bottom keeps a 20-pixel box within its 20 pixels; the diagonal is
    // shortened likewise.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.drawLine(QPointF(r.left(), r.bottom() - 1), QPointF(r.right() - 1, r.top()));
}

// A pump: a green circle.
void paintPump(QPainter& painter, const QRectF& r) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(PumpGreen);
    // The circle takes the smaller side less one pixel for its outline, and is centred: a 24 by 20
    // box gives a diameter of 19.
    const double d = std::min(r.width(), r.height()) - 1;
    painter.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
}

// A back-pressure valve on a stage's permeate drop: two triangles meeting at the centre,
// one from above and one from below, with its hand wheel to the side.
void paintValve(QPainter& painter, const QRectF& r) {
    const QPointF c = r.center();
    // For a 20 by 20 box half is 7, so the triangles are 14 wide. The wheel then stands 9.8 pixels
    // right of the centre, just inside the edge at 10, because 0.35 * 1.4 stays below one half.
    const double half = std::min(r.width(), r.height()) * 0.35;
    QPainterPath path;
    path.moveTo(c.x() - half, r.top() + 1);
    path.lineTo(c.x() + half, r.top() + 1);
    path.lineTo(c);
    path.closeSubpath();
    path.moveTo(c.x() - half, r.bottom() - 1);
    path.lineTo(c.x() + half, r.bottom() - 1);
    path.lineTo(c);
    path.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ValveGrey);
    painter.drawPath(path);
    painter.drawLine(c, QPointF(c.x() + half * 1.4, c.y()));
    painter.drawLine(QPointF(c.x() + half * 1.4, c.y() - half * 0.6), QPointF(c.x() + half * 1.4, c.y() + half * 0.6));
}

QFont labelFont(const Placement& p) {
    QFont font(QString::fromStdString(p.fontName));
    font.setStyleHint(p.fontName == "Small fonts" ? QFont::SansSerif : QFont::Serif);
    // Points to pixels at 96 pixels to the inch: 20 twips to the point.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(p.fontSize * 20.0 / FlowDiagramWidget::TwipsPerPixel))));
    return font;
}

}  // namespace

FlowDiagramWidget::FlowDiagramWidget(rules::form::frmEntry& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("Picture1");
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // The callback captures this, which is why the destructor has to remove it. The form must
    // outlive the widget for that call to work.
    form_.diagram().setPictureChanged([this] { update(); });
}

FlowDiagramWidget::~FlowDiagramWidget() { form_.diagram().setPictureChanged(nullptr); }

QSize FlowDiagramWidget::sizeHint() const {
    return QSize(static_cast<int>(form_.diagram().pictureWidth() / TwipsPerPixel),
                 static_cast<int>(form_.diagram().pictureHeight() / TwipsPerPixel));
}

void FlowDiagramWidget::syncPictureSize() {
    // Widening to long comes before the multiplication, so the product is not computed in int.
    form_.diagram().setPictureSize(static_cast<long>(width()) * TwipsPerPixel, static_cast<long>(height()) * TwipsPerPixel);
}

void FlowDiagramWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncPictureSize();
}

std::optional<ControlId> FlowDiagramWidget::controlAt(QPoint pixel) const {
    // Half a pixel is added to test the pixel's centre rather than its upper left corner: at 15
    // twips to the pixel, pixel 10 is tested at 157.5 twips.
    return form_.diagram().controlAt((pixel.x() + 0.5) * TwipsPerPixel, (pixel.y() + 0.5) * TwipsPerPixel);
}

QString FlowDiagramWidget::toolTipAt(QPoint pixel) const {
    auto id = controlAt(pixel);
    // An empty string stands for no control here as well as for a control without a tooltip;
    // event() treats both alike.
    return id ? QString::fromStdString(form_.state.at(*id).toolTip) : QString();
}

void FlowDiagramWidget::paintEvent(QPaintEvent*) {
    // Comes before the lines and placements are read, so that they are laid out for the present
    // size.
    syncPictureSize();
    const rules::form::FlowDiagram& diagram = form_.diagram();
    const rules::form::FormState& state = form_.state;
    QPainter painter(this);
    painter.fillRect(rect(), Background);

    // The flow lines, later over earlier.
    for (const rules::diagram::Line& line : diagram.lines()) {
        QPen pen(colourOf(line.colour), LinePixels);
        // A square cap extends the line by half its width, here one pixel, at both ends. Lines
        // meeting at a right angle then close the corner without a notch.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(toPixels(line.x1), toPixels(line.y1)), QPointF(toPixels(line.x2), toPixels(line.y2)));
    }

    // Gives null for a control that has no placement or is not visible, so callers need one test.
    // The state is looked up just when a placement exists.
    auto shown = [&](const char* name, int index) -> const Placement* {
        const ControlId id{name, index};
        const Placement* p = diagram.placement(id);
        return p && state.at(id).visible ? p : nullptr;
    };

    // Symbols over the lines.
    for (int p = 1; p <= rules::diagram::MaxDiagramPasses; ++p)
        if (const Placement* degas = shown("ImageDegas", p))
            painter.fillRect(pixelRect(*degas), colourOf(rules::diagram::DegasifierColour));
    // Positions count from 1 and include the upper limit. Within a position the order decides what
    // covers what: the valve is drawn over the module, and the pump over both.
    for (int i = 1; i <= rules::diagram::DiagramPositions; ++i) {
        if (const Placement* module = shown("ImageModule", i)) paintModule(painter, pixelRect(*module), module->picture);
        if (const Placement* valve = shown("ImageBackPres", i)) paintValve(painter, pixelRect(*valve));
        if (const Placement* pump = shown("ShapePump", i)) paintPump(painter, pixelRect(*pump));
    }

    // Labels: their captions, word-wrapped, on the picture's background.
    auto label = [&](const char* name, int index) {
        const Placement* p = shown(name, index);
        if (!p) return;
        painter.setFont(labelFont(*p));
        painter.setPen(colourOf(p->foreColour));
        painter.drawText(pixelRect(*p), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(state.at(name, index).text));
    };
    // Index -1 is used for the labels that exist once; those repeated for each pass are numbered
    // from 1.
    label("LabelFeed", -1);
    label("LabelBlend", -1);
    for (int p = 1; p <= rules::diagram::MaxDiagramPasses; ++p)
        for (const char* name : {"LabelDose", "LabelPerm", "LabelConc"}) label(name, p);
}

void FlowDiagramWidget::mousePressEvent(QMouseEvent* event) {
    // Pressing another button clears the remembered control, so a left click in progress is
    // abandoned.
    pressed_ = event->button() == Qt::LeftButton ? controlAt(event->position().toPoint()) : std::nullopt;
    event->accept();
}

void FlowDiagramWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    auto released = controlAt(event->position().toPoint());
    // The remembered control is copied and cleared before the click runs, so no old press is left
    // behind if the handler throws or opens a dialog.
    auto pressed = pressed_;
    pressed_.reset();
    // A click counts when press and release hit the same control. Dragging off it before letting
    // go cancels the click, and two misses on empty background do not count as a match.
    if (!pressed || released != pressed) return;
    // Exceptions must not pass through Qt's event loop, so they end here, in the error handler if
    // one is set and otherwise in a message box.
    try {
        form_.state.userClicked(*released);
    } catch (const std::exception& e) {
        if (onError_) onError_(e);
        else QMessageBox::critical(this, QString(), QString::fromUtf8(e.what()));
    }
    event->accept();
}

bool FlowDiagramWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            // An ignored tooltip event is offered to the parent widget, so a tip set there can
            // still appear. Hiding first removes the tip of the control the mouse has just left.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/pages/moc_flow_diagram_widget.cpp"
