/*
 * Paints the introductory picture: a title, a line of description, a drawing of a pressure vessel
 * with its three streams, and a hint at the bottom. Nothing is kept between paints; each one works
 * out the layout from the window's current size. The text bands have fixed heights and the vessel
 * drawing takes the space between them, scaling with the area it is given.
 */
#include "intro_window.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "drev/rules/main_window/startup.h"

namespace drev::gui {

// The minimum size keeps the drawing usable: at 420 by 260 the vessel picture still gets 372 by
// 140 pixels.
IntroWindow::IntroWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("IntroForm");
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(420, 260);
}

// Places the vessel and the arrows' outer ends as fractions of the area, while gaps, arrowheads
// and text stay in pixels. In an area 372 by 140 the vessel is about 238 by 39. The painter is
// returned as it came.
void drawVesselPicture(QPainter& p, const QRectF& area) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor steel(70, 95, 130), water(60, 140, 210), permeate(90, 190, 230), brine(40, 90, 150);
    const double w = area.width(), h = area.height();
    const QRectF vessel(area.left() + 0.18 * w, area.top() + 0.30 * h, 0.64 * w, 0.28 * h);
    QLinearGradient shell(vessel.topLeft(), vessel.bottomLeft());
    shell.setColorAt(0, steel.lighter(160));
    shell.setColorAt(0.5, steel);
    shell.setColorAt(1, steel.darker(140));
    p.setPen(QPen(steel.darker(160), 1.5));
    p.setBrush(shell);
    p.drawRoundedRect(vessel, vessel.height() / 2, vessel.height() / 2);
    // Membrane elements inside the vessel.
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // Five lines divide the vessel into six equal parts; the two ends need none.
    for (int k = 1; k < 6; ++k) {
        const double x = vessel.left() + vessel.width() * k / 6;
        p.drawLine(QPointF(x, vessel.top() + 4), QPointF(x, vessel.bottom() - 4));
    }
    // d is the unit vector along the arrow and n the one across it. From (0, 0) to (100, 0) the
    // head has its tip at (108, 0) and its base corners at (96, 8) and (96, -8). The two points
    // must differ, since their distance is the divisor.
    auto arrow = [&p](QPointF from, QPointF to, const QColor& colour) {
        p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({to + d * 8, to - d * 4 + n * 8, to - d * 4 - n * 8}));
    };
    const double mid = vessel.center().y();
    // The head reaches 8 pixels past the end point, so stopping 10 pixels short leaves a gap of 2
    // before the vessel.
    arrow({area.left() + 0.02 * w, mid}, {vessel.left() - 10, mid}, water);
    arrow({vessel.right() + 4, mid}, {area.right() - 0.04 * w, mid}, brine);
    arrow({vessel.center().x(), vessel.bottom() + 2}, {vessel.center().x(), area.top() + 0.86 * h}, permeate);
    QFont font = p.font();
    font.setPointSizeF(9);
    p.setFont(font);
    p.setPen(QColor(30, 40, 60));
    p.drawText(QRectF(area.left(), mid - 30, 0.18 * w, 20), Qt::AlignCenter, "Feed");
    p.drawText(QRectF(vessel.right(), mid - 30, area.right() - vessel.right(), 20), Qt::AlignCenter, "Concentrate");
    p.drawText(QRectF(vessel.center().x() + 10, area.top() + 0.72 * h, 0.3 * w, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "Permeate");
    p.restore();
}

void IntroWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(235, 244, 252));
    sky.setColorAt(1, QColor(200, 222, 242));
    p.fillRect(rect(), sky);

    QFont title = font();
    title.setPointSizeF(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(25, 60, 110));
    p.drawText(QRectF(24, 12, width() - 48, 48), Qt::AlignLeft | Qt::AlignVCenter, "DREV");

    QFont text = font();
    text.setPointSizeF(10);
    p.setFont(text);
    p.setPen(QColor(40, 55, 80));
    p.drawText(QRectF(24, 58, width() - 48, 22), Qt::AlignLeft | Qt::AlignVCenter,
               "Design and rating of reverse-osmosis and nanofiltration membrane plants");
    // The drawing restores the painter, so the 10-point font set above still holds for the last
    // line and only the pen is set anew.
    drawVesselPicture(p, QRectF(24, 80, width() - 48, height() - 120));
    p.setPen(QColor(70, 80, 100));
    p.drawText(QRectF(24, height() - 34, width() - 48, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(rules::main_window::ProgramTitle()) +
                   "   —   Options > Project Data Entry... opens the project");
}

}  // namespace drev::gui
