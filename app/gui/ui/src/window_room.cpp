/*
 * Fits a window, frame included, into the available area of its screen. The frame's margins are
 * taken off that area to limit the size and added to the size to find the place, so both steps
 * agree. KeepOnScreen applies the two to an existing window.
 */
#include "drev/ui/window_room.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace drev::gui {

// Until the window system has framed a window, its outer and inner rectangles are equal and the
// differences are 0; kFrameAllowance is then the least that counts.
QMargins FrameAllowance(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {std::max(inner.left() - outer.left(), kFrameAllowance.left()),
            std::max(inner.top() - outer.top(), kFrameAllowance.top()),
            std::max(outer.right() - inner.right(), kFrameAllowance.right()),
            std::max(outer.bottom() - inner.bottom(), kFrameAllowance.bottom())};
}

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize RoomFor(const QWidget& window) {
    const QMargins frame = FrameAllowance(window);
    const QSize room = AvailableArea(window).size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    return room.expandedTo(QSize(1, 1));
}

// `size` excludes the frame, while the result is the frame's corner. In an area 1920 wide from 0,
// an outer width of 800 limits x to 1919 + 1 - 800 = 1120.
QPoint PlaceWithin(const QWidget& window, QSize size, std::optional<QPoint> wanted) {
    const QRect area = AvailableArea(window);
    const QMargins frame = FrameAllowance(window);
    const QSize outer = size.grownBy(frame);
    if (area.isEmpty()) return wanted.value_or(QPoint(0, 0));
    const QPoint centred = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    const QPoint at = wanted.value_or(centred);
    // Where it does not fit, the top left corner stays on the area: the title bar and the
    // menu stay within reach.
    return {std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())),
            std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height()))};
}

void KeepOnScreen(QWidget& window) {
    // With no area, RoomFor still answers 1 by 1, and the window would shrink to that.
    if (AvailableArea(window).isEmpty()) return;
    const QSize fitted = window.size().boundedTo(RoomFor(window));
    const QPoint place = PlaceWithin(window, fitted, window.frameGeometry().topLeft());
    if (fitted != window.size()) window.resize(fitted);
    if (place != window.frameGeometry().topLeft()) window.move(place);
}

}  // namespace drev::gui
