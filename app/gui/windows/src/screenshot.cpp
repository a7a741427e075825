#include "drev/gui/windows/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace drev::gui {

namespace {

// How many dialogs stand below a dialog: those that own it, its owner's owner …
int dialogsBelow(const QWidget* dialog) {
    int below = 0;
    for (const QWidget* owner = dialog->parentWidget(); owner; owner = owner->parentWidget()) {
        owner = owner->window();
        if (qobject_cast<const QDialog*>(owner)) ++below;
    }
    return below;
}

// The windows in the order they are drawn: `below` (when given), then dialogs, then open
// menus (a submenu after the menu it opens from).
QImage grabWindows(QWidget* below) {
    QList<QWidget*> windows;
    if (below) windows << below;
    QList<QWidget*> dialogs;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != below && top->isVisible() && qobject_cast<QDialog*>(top)) dialogs << top;
    windows << dialogsInStackingOrder(dialogs);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != below && top->isVisible() && qobject_cast<QMenu*>(top)) windows << top;
    if (windows.isEmpty()) return {};

    QRect canvas = windows.front()->geometry();
    for (QWidget* top : windows) canvas = canvas.united(top->geometry());
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(96, 96, 96));
    QPainter painter(&image);
    for (QWidget* top : windows) painter.drawPixmap(top->geometry().topLeft() - canvas.topLeft(), top->grab());
    return image;
}

// PNG, unless the file name ends in ".bmp": an uncompressed bitmap, written without the
// compression (what the start-up benchmark writes, timing the start-up and not its picture).
const char* screenshotFormat(const QString& file) {
    return file.endsWith(".bmp", Qt::CaseInsensitive) ? "BMP" : "PNG";
}

}  // namespace

QList<QWidget*> dialogsInStackingOrder(QList<QWidget*> dialogs) {
    std::stable_sort(dialogs.begin(), dialogs.end(),
                     [](const QWidget* a, const QWidget* b) { return dialogsBelow(a) < dialogsBelow(b); });
    return dialogs;
}

QImage grabWithWindowsOnTop(QWidget& window) { return grabWindows(&window); }

bool saveScreenshot(QWidget& window, const QString& file) { return grabWithWindowsOnTop(window).save(file, screenshotFormat(file)); }

bool saveScreenshotOfWhatIsShown(const QString& file) {
    QWidget* main = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<QMainWindow*>(top)) main = top;
    const QImage image = grabWindows(main);
    return !image.isNull() && image.save(file, screenshotFormat(file));
}

QString describeModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return "no window";
    QString text = "\"" + modal->windowTitle() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text();
    return text;
}

}  // namespace drev::gui
