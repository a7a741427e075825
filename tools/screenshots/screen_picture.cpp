// Writes a picture of the whole screen of the X display as PNG: the windows as the window
// manager shows them, their frames and title bars included (scripts/screenshots takes the
// entry form under a window manager with it).
//
//   screen_picture FILE.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_picture FILE.png\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "screen_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
