/*
 * Paints a window and the visible dialogs and menus of the application into one image, each at its
 * relative screen position.
 */
#include "screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QWidget>

namespace drev::program {

QImage grabWithWindowsOnTop(QWidget& window) {
    // Dialogs first, then open menus (a submenu after the menu it opens from).
    QList<QWidget*> above;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && qobject_cast<QDialog*>(top)) above << top;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window && top->isVisible() && qobject_cast<QMenu*>(top)) above << top;

    // The canvas grows to cover every window, and subtracting its corner turns screen positions
    // into image positions. With the window at (100, 100) and a dialog at (50, 200), the corner is
    // (50, 100), so the window is drawn at (50, 0).
    QRect canvas = window.geometry();
    for (QWidget* top : above) canvas = canvas.united(top->geometry());
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(96, 96, 96));
    QPainter painter(&image);
    painter.drawPixmap(window.geometry().topLeft() - canvas.topLeft(), window.grab());
    for (QWidget* top : above) painter.drawPixmap(top->geometry().topLeft() - canvas.topLeft(), top->grab());
    return image;
}

bool saveScreenshot(QWidget& window, const QString& file) { return grabWithWindowsOnTop(window).save(file, "PNG"); }

}  // namespace drev::program
