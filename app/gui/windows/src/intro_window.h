#pragma once
// The intro window: a child window of the main window with the program's picture, its
// name and version, and a line on what it does.
#include <QWidget>

namespace drev::gui {

class IntroWindow : public QWidget {
public:
    explicit IntroWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A pressure vessel with its feed, permeate and concentrate, drawn into a rectangle.
void drawVesselPicture(class QPainter& painter, const QRectF& area);

}  // namespace drev::gui
