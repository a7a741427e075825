#pragma once
// The room a window of the program has on its screen: the screen's available area (the
// screen less the panels and docks of the desktop) less the frame that the window manager
// draws around the window. A window is placed before the window manager frames it, so
// until then its frame is taken as at least a title bar and borders: placed that way, the
// window lies within the available area with its frame, its bottom edge and status line
// on the screen.
#include <QMargins>
#include <QRect>
#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

namespace drev::gui {

// Room for a window manager's title bar and borders, in pixels at 96 dpi (the larger
// title bars of the common desktops, with their borders).
inline constexpr QMargins kFrameAllowance{6, 40, 6, 6};

// The frame around the top-level window `window`: the one the window system draws, where
// it is larger than kFrameAllowance, else the allowance.
QMargins FrameAllowance(const QWidget& window);

// The available area of the window's screen (the primary screen's before it has one);
// empty without a screen.
QRect AvailableArea(const QWidget& window);

// The largest size of the window (its frame left out) that fits the available area with
// its frame allowance.
QSize RoomFor(const QWidget& window);

// Where the window's frame goes (QWidget::move) so that the window of `size`, its frame
// allowance around it, stands within the available area at `wanted` (the frame's place),
// or as near to it as the area allows; `wanted` empty: centred on the area.
QPoint PlaceWithin(const QWidget& window, QSize size, std::optional<QPoint> wanted = std::nullopt);

// The window shrunk to RoomFor where it is larger, and moved to the nearest place where it
// stands within the available area with its frame allowance. Nothing changes for a window
// that already does.
void KeepOnScreen(QWidget& window);

}  // namespace drev::gui
