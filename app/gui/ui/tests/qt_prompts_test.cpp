// Message boxes of the rules' prompts: their texts' line breaks and the answer of a button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "drev/test/qt_app.h"
#include "drev/ui/qt_prompts.h"

namespace drev::gui {
namespace {

TEST(QtPrompts, MessageLineBreaksAndAnswer) {
    drev::test::qtApp();
    QtPrompts prompts;
    QString shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer.stop();
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    timer.start(5);
    const auto answer = prompts.message("Unable to Create Required Registry Key.\rDREV will now abort.\r\nEnd",
                                        rules::MsgButtons::YesNoCancel, rules::MsgIcon::Question, "Title");
    EXPECT_EQ(answer, rules::MsgResult::No);
    EXPECT_EQ(shown, "Unable to Create Required Registry Key.\nDREV will now abort.\nEnd");
}

}  // namespace
}  // namespace drev::gui
