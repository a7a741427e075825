// A picture of the windows as the user sees them: a dialog's own question stands over the
// dialog, and so does a question of that question, whatever order the application lists
// its windows in (the documentation's picture of "Carry over all water data?" once showed
// the entry form drawn over its question).
#include <gtest/gtest.h>

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QPalette>

#include <vector>

#include "drev/gui/windows/screenshot.h"
#include "drev/test/qt_app.h"

namespace drev::gui::testing {
namespace {

void paint(QWidget& window, const QColor& colour, const QRect& at) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setGeometry(at);
    window.show();
}

TEST(Screenshot, ADialogsQuestionIsDrawnOverTheDialog) {
    test::qtApp();
    QMainWindow main;
    paint(main, Qt::gray, {100, 100, 400, 300});
    QDialog form(&main);
    paint(form, Qt::red, {110, 110, 380, 280});
    QDialog question(&form);
    paint(question, Qt::blue, {200, 180, 160, 120});
    QDialog questionOfTheQuestion(&question);
    paint(questionOfTheQuestion, Qt::green, {205, 185, 40, 30});   // over the question's corner
    QDialog beside(&main);   // another dialog of the main window, away from the others
    paint(beside, Qt::yellow, {520, 100, 50, 50});
    QCoreApplication::processEvents();

    // Every order the dialogs may come in: each stands over those it belongs to.
    const std::vector<QList<QWidget*>> orders = {{&questionOfTheQuestion, &question, &form, &beside},
                                                 {&question, &beside, &questionOfTheQuestion, &form},
                                                 {&form, &question, &questionOfTheQuestion, &beside}};
    for (const QList<QWidget*>& order : orders) {
        const QList<QWidget*> stacked = dialogsInStackingOrder(order);
        ASSERT_EQ(stacked.size(), 4);
        EXPECT_LT(stacked.indexOf(&form), stacked.indexOf(&question));
        EXPECT_LT(stacked.indexOf(&question), stacked.indexOf(&questionOfTheQuestion));
    }

    // The picture: each window's own colour in its middle.
    const QImage picture = grabWithWindowsOnTop(main);
    const QPoint origin = main.geometry().topLeft();
    const std::pair<QWidget*, QColor> expected[] = {
        {&form, Qt::red}, {&question, Qt::blue}, {&questionOfTheQuestion, Qt::green}, {&beside, Qt::yellow}};
    for (const auto& [window, colour] : expected) {
        // The middle of the form is the question's: its corner shows it.
        const QPoint at = (window == &form ? window->geometry().topLeft() + QPoint(5, 5) : window->geometry().center()) - origin;
        EXPECT_EQ(picture.pixelColor(at), colour) << window->geometry().x() << "," << window->geometry().y();
    }
}

}  // namespace
}  // namespace drev::gui::testing
