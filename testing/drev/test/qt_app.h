#pragma once
// The one QApplication of a widget test executable (offscreen platform, from the test's
// environment); made on first use.
#include <QApplication>

namespace drev::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "drev-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace drev::test
