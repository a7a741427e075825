// The legacy project list dialog over its rules: the list shows the projects all selected,
// the user's selection and "Select All Projects" reach the rules, OK gives the keys and
// Esc gives none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>

#include "drev/test/jet4_writer.h"
#include "drev/test/qt_app.h"
#include "drev/ui/legacy_project_list_dialog.h"

namespace drev::gui {
namespace {

namespace fs = std::filesystem;

// Gives each test a small database file of its own to open, with two projects in it.
class LegacyProjectListDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::qtApp();
        // The process id keeps test processes that run at the same time from sharing a file.
        file = fs::temp_directory_path() / ("drev_legacy_dialog_" + std::to_string(::getpid()) + ".mdb");
        test::JetTable table{"tblDREVProject", {{"DREV_ID", test::JetType::Long}, {"Project_Name", test::JetType::Text}}, {}};
        // The rows are out of order by key and by name alike, so finding "Coast" first in the list
        // shows that it does not follow the file's order.
        table.rows = {{test::JetValue(std::int64_t{8}), test::JetValue(std::string("Well field"))},
                      {test::JetValue(std::int64_t{2}), test::JetValue(std::string("Coast"))}};
        test::Jet4Writer::write(file, {table});
    }
    // Each dialog is local to its test body, so it is destroyed before the file is removed.
    void TearDown() override { fs::remove(file); }
    fs::path file;
};

TEST_F(LegacyProjectListDialogTest, SelectionAndButtonsReachTheRules) {
    LegacyProjectListDialog dialog(file.string());
    EXPECT_EQ(dialog.windowTitle(), "List of Projects");
    EXPECT_EQ(dialog.findChild<QLabel*>("StatusBar1")->text().toStdString(), file.string());
    QListWidget* list = dialog.projectList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Coast");
    EXPECT_EQ(list->selectedItems().size(), 2);
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("chkSelectAll")->isChecked());

    // The box starts checked, so one click unchecks it, and the rules deselect both projects.
    dialog.findChild<QCheckBox*>("chkSelectAll")->click();   // clears the selection
    EXPECT_EQ(list->selectedItems().size(), 0);
    list->item(1)->setSelected(true);
    dialog.findChild<QPushButton*>("cmdOK")->click();
    // Row 1 is "Well field", whose DREV_ID is 8: the answer holds the project's key, not its row
    // in the list.
    EXPECT_EQ(dialog.chosenKeys(), "8");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(LegacyProjectListDialogTest, EscapeIsCancel) {
    LegacyProjectListDialog dialog(file.string());
    // QDialog turns Esc into reject(), so calling it directly takes the same path.
    dialog.reject();
    // Both projects are selected when the dialog opens, so empty keys show that cancelling
    // discards the selection.
    EXPECT_EQ(dialog.chosenKeys(), "");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace drev::gui
