// The file dialogs take a typed name as it stands: a double quote is a character of the
// name, never the start of a list of names of which the first would be taken. They open at
// a size that shows whole the names, sizes, types and dates of project files named after the
// sample projects, and a size the user gives one holds for the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <functional>
#include <string>

#include "drev/test/qt_app.h"
#include "drev/ui/file_dialog.h"
#include "drev/test/file_dialog_columns.h"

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

using drev::test::cutColumns;

TEST_F(TypedNameFileDialogTest, ShowsProjectFilesWholeAndKeepsTheSizeTheUserGives) {
    // Copies of a sample project, named after the sample projects, in a folder of their own.
    ASSERT_TRUE(QDir(folder.path()).mkdir("projects"));
    const QString projects = path("projects");
    const QString sample = QStringLiteral(DREV_SOURCE_DIR "/data/samples/two_pass_blending.drev");
    for (const QString& name : {QString(TypedNameFileDialog::kLongestProjectFile), QString("Brackish water, one pass.DREV"),
                                QString("Seawater.DREV")})
        ASSERT_TRUE(QFile::copy(sample, projects + "/" + name)) << name.toStdString();
    const QSize given(700, 380);
    struct Seen {
        std::string cut;
        QSize size;
        int files = 0;
    };
    // The dialog that `show` opens, once its list shows the files: what it cuts and its
    // size; then the user gives it `resizeTo` (when valid) and cancels it.
    auto look = [&](const std::function<QString()>& show, QSize resizeTo) {
        Seen seen;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* view = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
            if (!view || !dialog->isVisible()) return;
            if (view->model()->rowCount(view->rootIndex()) < 3 && ++ticks < 2000) return;
            timer.stop();
            seen = {cutColumns(*dialog), dialog->size(), view->model()->rowCount(view->rootIndex())};
            if (resizeTo.isValid()) dialog->resize(resizeTo);
            dialog->reject();
        });
        timer.start(5);
        show();
        return seen;
    };
    const Seen opened =
        look([&] { return OpenFileName(nullptr, "Open", projects, "Projects (*.drev *.DREV)"); }, given);
    EXPECT_EQ(opened.files, 3);
    EXPECT_EQ(opened.cut, "") << "Open";
    const Seen next = look(
        [&] { return SaveFileName(nullptr, "Save As", projects + "/Seawater.DREV", "Projects (*.drev *.DREV)", "drev"); }, {});
    EXPECT_EQ(next.size, given) << "Save As after the user sized Open";
}

}  // namespace
}  // namespace drev::gui
