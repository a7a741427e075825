// Message boxes of the rules' prompts: their texts' line breaks, the answer of a button,
// and the window that owns each question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <string>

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

// Every kind of question asked while a modal window stands over the main window (the entry
// form over it) is that window's, not the main window's: the window manager keeps the
// question and its window together above the main window.
TEST(QtPrompts, QuestionsBelongToTheModalWindowOnTop) {
    drev::test::qtApp();
    QMainWindow main;
    main.show();
    QtPrompts prompts(&main);
    QTemporaryDir folder;
    struct Question {
        std::string kind;
        std::function<void()> ask;
    };
    const Question questions[] = {
        {"message", [&] { prompts.message("Do you want to add another feed to the system?", rules::MsgButtons::YesNo,
                                          rules::MsgIcon::None, "ADD WATER"); }},
        {"input", [&] { prompts.input("Enter feed percentage.", "NEW FEED", "10"); }},
        {"open", [&] { prompts.openFile({"Open", folder.path().toStdString(), "Projects|*.drev", "", "drev"}); }},
        {"save", [&] { prompts.saveFile({"Save As", folder.path().toStdString(), "Projects|*.drev", "", "drev"}); }},
    };
    for (const Question& question : questions) {
        QDialog form(&main);
        QWidget* owner = nullptr;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (!top || top == &form) return;
            timer.stop();
            owner = top->parentWidget();
            qobject_cast<QDialog*>(top)->reject();
        });
        QTimer::singleShot(0, &form, [&] {
            question.ask();
            form.accept();
        });
        timer.start(5);
        form.exec();
        EXPECT_EQ(owner, &form) << question.kind << ": owned by " << (owner ? owner->metaObject()->className() : "none");
    }
}

}  // namespace
}  // namespace drev::gui
