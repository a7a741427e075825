#pragma once
// The one QApplication of a widget test executable (offscreen platform, from the test's
// environment); made on first use.
#include <QApplication>
#include <QInputDevice>

namespace drev::test {

inline QApplication& qtApp() {
    // Qt's list of input devices must outlive the application: the pointer and keyboard
    // devices that a shown window or a key event creates are the application's children
    // and leave that list when the application is destroyed at exit.
    static const bool devicesListed = (QInputDevice::devices(), true);
    (void)devicesListed;
    static int argc = 1;
    static char name[] = "drev-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace drev::test
