#pragma once
// The one QApplication of a widget test executable (offscreen platform, from the test's
// environment); made on first use.
#include <QApplication>

namespace drev::test {

inline QApplication& qtApp() {
    // As the program's start-up: the report windows' web views share the OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "drev-tests";
    static char* argv[] = {name, nullptr};
    // The application lives until the process ends and is never destroyed: the program
    // destroys its own at the end of main(), while every Qt object still stands, but a
    // test executable could only do so among the static destructors at exit, after Qt's
    // own records (of input devices, theme icons and the current OpenGL context, which the
    // web browser engine's clean-up reads) are gone.
    static QApplication* const app = new QApplication(argc, argv);
    return *app;
}

}  // namespace drev::test
