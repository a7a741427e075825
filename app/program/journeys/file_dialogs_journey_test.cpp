// The file dialogs show a project file whole: File > Open of the entry form lists the
// projects folder with a project named after a sample project, its name, size, type and date
// each in a column as wide as its text and every column within the list; the size the user
// then gives the dialog is the one File > Save As opens at.
#include <QAbstractItemView>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include "journey_steps.h"
#include "drev/test/file_dialog_columns.h"

namespace drev::program::journeys {
namespace {

using drev::test::cutColumns;

TEST(FileDialogsJourney, ShowProjectFilesWholeAndKeepTheSizeTheUserGives) {
    Home home;
    earlierStart(home);
    home.setScreen(1366, 768);
    const fs::path project = home.projects() / "Two-pass brackish water with permeate blending.DREV";
    fs::create_directories(home.projects());
    fs::copy_file(sampleFolder() / "two_pass_blending.drev", project);
    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuFileOpen"});
        const Widget open = drev.modal("QFileDialog");
        drev.waitUntil(
            [w = open.widget] {
                auto* view = w ? w->findChild<QTreeView*>("treeView") : nullptr;
                return view && view->model()->rowCount(view->rootIndex()) >= 1;
            },
            "the projects folder listed");
        drev.settle();
        EXPECT_EQ(drev.gui([&] { return cutColumns(*qobject_cast<QFileDialog*>(open.widget.data())); }), "");
        // The user makes it smaller and cancels it.
        const QSize given(640, 360);
        drev.gui([&] { open.widget->resize(given); });
        drev.click(drev.button(open, "Cancel"));
        drev.waitUntil([w = open.widget] { return !w || !w->isVisible(); }, "Open to close");

        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        const Widget saveAs = drev.modal("QFileDialog");
        EXPECT_EQ(drev.gui([&] { return saveAs.widget->size(); }), given) << "Save As opens at the size given to Open";
        drev.click(drev.button(saveAs, "Cancel"));
        drev.waitUntil([w = saveAs.widget] { return !w || !w->isVisible(); }, "Save As to close");

        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace
}  // namespace drev::program::journeys
