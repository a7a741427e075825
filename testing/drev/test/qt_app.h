#pragma once
// The one QApplication of a widget test executable (offscreen platform, from the test's
// environment); made on first use.
#include <QApplication>
#include <QIcon>
#include <QInputDevice>
#include <QOpenGLContext>

namespace drev::test {

inline QApplication& qtApp() {
    // Qt's list of input devices must outlive the application: the pointer and keyboard
    // devices that a shown window or a key event creates are the application's children
    // and leave that list when the application is destroyed at exit.
    static const bool devicesListed = (QInputDevice::devices(), true);
    (void)devicesListed;
    // So must Qt's cache of theme icons (the print dialog's icons come from the theme):
    // the application's clean-up at exit empties it.
    static const bool iconCacheMade = (QIcon::fromTheme(QStringLiteral("document-print")), true);
    (void)iconCacheMade;
    // On a display, so must the record of the current OpenGL context: Qt's desktop widget,
    // which printing makes, looks it up when the application destroys it at exit. (Not on
    // the offscreen platform, where that record would keep the font caches past the
    // leak check.)
    static const bool contextListed =
        qgetenv("QT_QPA_PLATFORM") != "offscreen" && (QOpenGLContext::currentContext(), true);
    (void)contextListed;
    static int argc = 1;
    static char name[] = "drev-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace drev::test
