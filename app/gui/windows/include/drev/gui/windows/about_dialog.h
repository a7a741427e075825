#pragma once
// The about box: the program's name, its credit lines, the user's company and the
// version, with a small animated picture; bound thinly to AboutForm.
#include <QDialog>

#include "drev/rules/main_window/about_box.h"

class QTimer;

namespace drev::gui {
class FormBinder;
}

namespace drev::gui {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;
    rules::main_window::AboutForm& form() { return form_; }
    // One tick of the animation timer.
    void tick();

private:
    rules::main_window::AboutForm form_;
    QWidget* picture_ = nullptr;
    QTimer* timer_ = nullptr;
    gui::FormBinder* binder_ = nullptr;
};

// The picture of an animation cell (0 to 8): a spiral-wound element seen end on, its
// leaves turned a ninth of a turn further in each cell.
void drawAnimationCell(class QPainter& painter, const QRectF& area, int cell);

}  // namespace drev::gui
