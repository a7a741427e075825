/*
 * Builds the about box and keeps its picture turning. The constructor makes widgets that carry
 * object names but no texts, runs the form's load step, and then hands the dialog and the form's
 * state to a binder. From then on a timer drives the box: each tick lets the form change its state
 * and asks for a repaint, and the picture looks up its cell in that same state when it paints. The
 * form closes the dialog through the callback it is given.
 */
#include "drev/gui/windows/about_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "drev/ui/form_binder.h"

namespace drev::gui {

namespace {

// Picture1: shows the cell that the about box's state names.
class AnimationPicture : public QWidget {
public:
    // Keeps a reference to the dialog's own form, not a copy, so each paint sees the cell that the
    // last tick left there.
    AnimationPicture(const rules::main_window::AboutForm& form, QWidget* parent) : QWidget(parent), form_(form) {
        setObjectName("Picture1");
        setFixedSize(72, 72);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The inset leaves room for the rim's pen: 72 pixels become 68, the radius is 34, and half
        // of the 2-pixel pen reaches 35 of the 36 pixels there are.
        drawAnimationCell(p, QRectF(rect()).adjusted(2, 2, -2, -2), form_.state.at("Picture1").value);
    }

private:
    const rules::main_window::AboutForm& form_;
};

}  // namespace

// Each cell is the same picture turned by a further 1/kFrames of a circle, so cell kFrames would
// look like cell 0 and the animation can loop without a jump. The shorter side of the area sets
// the radius, which keeps the picture round in any rectangle. The caller's painter settings are
// put back at the end.
void drawAnimationCell(QPainter& p, const QRectF& area, int cell) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = area.center();
    const double radius = std::min(area.width(), area.height()) / 2;
    p.setPen(QPen(QColor(50, 80, 120), 2));
    p.setBrush(QColor(215, 232, 248));
    p.drawEllipse(centre, radius, radius);
    // Four membrane leaves wound round the permeate tube.
    const double turn = 2 * std::numbers::pi * cell / rules::main_window::AboutForm::kFrames;
    for (int leaf = 0; leaf < 4; ++leaf) {
        QPainterPath spiral;
        // A leaf is 40 straight pieces: as t goes from 0 to 1, the radius grows from 0.18 to 0.96
        // of the circle's and the angle advances by 1.6 pi (288 degrees). For a circle of radius
        // 34 that is from about 6.1 to 32.6 pixels.
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            const double angle = turn + leaf * std::numbers::pi / 2 + t * 1.6 * std::numbers::pi;
            const double r = radius * (0.18 + 0.78 * t);
            const QPointF point = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
            if (k == 0) spiral.moveTo(point);
            else spiral.lineTo(point);
        }
        p.setPen(QPen(QColor(40, 110, 190), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(spiral);
    }
    p.setPen(QPen(QColor(50, 80, 120), 1.5));
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(centre, radius * 0.16, radius * 0.16);
    p.restore();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), form_([this] { accept(); }) {
    setObjectName("AboutForm");
    setWindowTitle(QString::fromStdString(form_.state.text("frmAbout")));

    auto* layout = new QGridLayout(this);
    picture_ = new AnimationPicture(form_, this);
    layout->addWidget(picture_, 0, 0, 3, 1, Qt::AlignTop);

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    QLabel* title = label("Label1");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, 1);
    layout->addWidget(label("lblVersion"), 1, 1);
    QLabel* company = label("lblCompany");
    QFont bold = company->font();
    bold.setBold(true);
    company->setFont(bold);
    layout->addWidget(company, 2, 1);

    auto* line = new QFrame(this);
    line->setObjectName("Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line, 3, 0, 1, 2);
    int row = 4;
    for (const char* name : {"Label2", "Label3", "Label6", "Label7"}) layout->addWidget(label(name), row++, 0, 1, 2);

    auto* ok = new QPushButton(this);
    ok->setObjectName("OK");
    ok->setDefault(true);
    layout->addWidget(ok, row, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);

    // The state is loaded before the binder gets it, and the timer starts last, when the picture
    // and the form that a tick uses are in place.
    form_.Form_Load();
    binder_ = new gui::FormBinder(*this, form_.state);
    timer_ = new QTimer(this);
    timer_->setInterval(rules::main_window::AboutForm::kTimerInterval);
    connect(timer_, &QTimer::timeout, this, &AboutDialog::tick);
    timer_->start();
    setMinimumWidth(360);
}

AboutDialog::~AboutDialog() { delete binder_; }   // before the form whose state it watches

void AboutDialog::tick() {
    form_.Timer1_Timer();
    picture_->update();
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/gui/windows/moc_about_dialog.cpp"
