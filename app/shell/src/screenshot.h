#pragma once
// A picture of a window as the user sees it: the window with the dialogs, message boxes
// and open menus that stand over it.
#include <QImage>
#include <QString>

class QWidget;

namespace drev::program {

QImage grabWithWindowsOnTop(QWidget& window);
// Saves the picture as PNG; false when the file cannot be written.
bool saveScreenshot(QWidget& window, const QString& file);

}  // namespace drev::program
