#pragma once
// A picture of a window as the user sees it: the window with the dialogs, message boxes
// and open menus that stand over it.
#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace drev::gui {

QImage grabWithWindowsOnTop(QWidget& window);
// Dialogs in the order they stand on the screen, the lowest first: one that a dialog owns
// (the entry form's question) over its owner, whatever order they come in.
QList<QWidget*> dialogsInStackingOrder(QList<QWidget*> dialogs);
// Saves the picture as PNG (as an uncompressed BMP when the name ends in ".bmp"); false when the file cannot be written.
bool saveScreenshot(QWidget& window, const QString& file);
// Every window shown now, the main window (when one is shown) below the dialogs and menus,
// saved as PNG (BMP for a name ending in ".bmp"); false when nothing is shown or the file cannot be written.
bool saveScreenshotOfWhatIsShown(const QString& file);
// What the modal window shown now says: its title and, for a message box, its text.
QString describeModalWindow();

}  // namespace drev::gui
