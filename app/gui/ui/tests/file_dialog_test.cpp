// The file dialogs take a typed name as it stands: a double quote is a character of the
// name, never the start of a list of names of which the first would be taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>

#include "drev/test/qt_app.h"
#include "drev/ui/file_dialog.h"

namespace drev::gui {
namespace {

class TypedNameFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        drev::test::qtApp();
        ASSERT_TRUE(folder.isValid());
        // The files and folders that the quoted parts of the names below name.
        for (const char* file : {"best.drev", "best", "My \"best\" plant.drev"}) std::ofstream(path(file).toStdString());
        for (const char* sub : {"quoted", "\"quoted\" folder"}) QDir(folder.path()).mkdir(sub);
    }
    QString path(const QString& name) const { return folder.path() + "/" + name; }

    // Runs `show` (which opens a dialog) while the name field of the file dialog that comes
    // gets `typed` and Enter; a message that comes then (Qt's "File not found") is
    // answered, recorded and the dialog cancelled.
    QString typeInto(const std::function<QString()>& show, const QString& typed) {
        bool typedIn = false;
        int ticksAfterEnter = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(top)) {
                message = box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) {
                // Still open well after Enter: nothing was chosen.
                if (typedIn) {
                    if (++ticksAfterEnter > 40) dialog->reject();
                    return;
                }
                auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (!field) return;
                // As the user types: into the field with the focus (a field without it is
                // filled by the dialog with the file it selects).
                QApplication::setActiveWindow(dialog);
                field->setFocus();
                if (!field->hasFocus()) return;
                field->setText(typed);
                // Posted: a message that Enter brings up is answered by a later tick.
                QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                typedIn = true;
            }
        });
        timer.start(5);
        return show();
    }

    QTemporaryDir folder;
    QString message;
};

TEST_F(TypedNameFileDialogTest, SaveTakesTheTypedName) {
    struct Case {
        QString typed, saved;
    };
    for (const Case& c : {Case{"My \"best\" plant.drev", "My \"best\" plant.drev"},
                          Case{"My \"best\" plant", "My \"best\" plant.drev"},
                          Case{path("\"quoted\" folder/plant"), "\"quoted\" folder/plant.drev"},
                          Case{"plain", "plain.drev"}, Case{"\"best\"", "\"best\".drev"}}) {
        const QString chosen = typeInto(
            [&] { return SaveFileName(nullptr, "Save", path("MyDREVProject.drev"), "Projects (*.drev)", "drev"); },
            c.typed);
        EXPECT_EQ(chosen.toStdString(), path(c.saved).toStdString()) << c.typed.toStdString();
    }
}

TEST_F(TypedNameFileDialogTest, OpenTakesTheTypedNameOfAFileThatExists) {
    EXPECT_EQ(typeInto([&] { return OpenFileName(nullptr, "Open", folder.path(), "Projects (*.drev)"); },
                       "My \"best\" plant.drev")
                  .toStdString(),
              path("My \"best\" plant.drev").toStdString());
    EXPECT_EQ(message.toStdString(), "");

    // A name that names no file: Qt's words, and nothing chosen.
    EXPECT_EQ(typeInto([&] { return OpenFileName(nullptr, "Open", folder.path(), "Projects (*.drev)"); },
                       "My \"best\" pump.drev")
                  .toStdString(),
              "");
    EXPECT_EQ(message.toStdString(), "My \"best\" pump.drev\nFile not found.\nPlease verify the correct file name was given.");
}

TEST_F(TypedNameFileDialogTest, FolderTakesTheTypedName) {
    EXPECT_EQ(typeInto([&] { return FolderName(nullptr, "Folder", folder.path()); }, "\"quoted\" folder").toStdString(),
              path("\"quoted\" folder").toStdString());
    EXPECT_EQ(message.toStdString(), "");
}

}  // namespace
}  // namespace drev::gui
