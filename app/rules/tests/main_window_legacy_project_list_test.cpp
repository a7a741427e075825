// The legacy project list window: the projects of a Jet database listed by name, all
// selected at first; OK gives the keys of the selected ones, Cancel and closing give none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "drev/base/error.h"
#include "drev/rules/main_window/legacy_project_list.h"
#include "drev/test/jet4_writer.h"

namespace drev::rules::form {
namespace {

namespace fs = std::filesystem;
using test::JetTable;
using test::JetType;
using test::JetValue;

class LegacyProjectListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("drev_legacy_list_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        fs::remove_all(folder, ignored);
    }
    // A project table of (key, name) rows.
    fs::path database(const std::vector<std::pair<std::int64_t, const char*>>& projects) {
        JetTable table{"tblDREVProject", {{"DREV_ID", JetType::Long}, {"Project_Name", JetType::Text}}, {}};
        for (const auto& [key, name] : projects) table.rows.push_back({JetValue(key), JetValue(std::string(name))});
        // The file name is fixed, so a second call within a test writes to the same path; load a
        // window before calling this again.
        const fs::path file = folder / "projects.mdb";
        test::Jet4Writer::write(file, {table});
        return file;
    }
    FormState state;
    // `state` must stay declared above `window`: members are initialised in the order of
    // declaration, and the window is given the state when it is made.
    frmLstProjects window{state};
    fs::path folder;
};

TEST_F(LegacyProjectListTest, AllSelectedAtFirstAndOkGivesTheirKeysInListOrder) {
    window.DatabasePath = database({{7, "Zeta"}, {3, "alpha"}, {9, "Beta"}}).string();
    window.Form_Load();
    EXPECT_EQ(state.text("StatusBar1"), window.DatabasePath);
    // The order ignores case; by bytes "alpha" would come last.
    EXPECT_EQ(state.at("lstProj").items, (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
    EXPECT_EQ(state.at("chkSelectAll").value, 1);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(window.Selected(k));

    // Row 1 is "Beta" with key 9. The rows left are "alpha" (3) and "Zeta" (7), hence "3;7", in
    // the order of the list and not of the database.
    window.SetSelected(1, false);
    state.userClicked({"cmdOK"});
    EXPECT_EQ(window.Result, "3;7");
    EXPECT_FALSE(window.Visible());
}

TEST_F(LegacyProjectListTest, SelectAllAndCancel) {
    window.DatabasePath = database({{1, "A"}, {2, "B"}}).string();
    window.Form_Load();
    int copies = 0;
    window.onSelectionChanged([&] { ++copies; });
    state.userSetValue({"chkSelectAll"}, 0);
    EXPECT_FALSE(window.Selected(0));
    EXPECT_FALSE(window.Selected(1));
    state.userClicked({"cmdOK"});
    EXPECT_EQ(window.Result, "");
    state.userSetValue({"chkSelectAll"}, 1);
    EXPECT_TRUE(window.Selected(1));
    // Two changes of the check box over two rows give two calls, not four: the handler runs once
    // for each change.
    EXPECT_EQ(copies, 2);
    state.userClicked({"cmdCancel"});
    EXPECT_EQ(window.Result, "");
    // Closing the window is Cancel.
    window.Result = "1";
    // Result was set to "1" just before, so the empty text shows that closing clears it.
    window.QueryUnload();
    EXPECT_EQ(window.Result, "");
}

TEST_F(LegacyProjectListTest, TwinNamesGiveTheFirstKeyAndAnEmptyDatabaseNothing) {
    window.DatabasePath = database({{4, "Plant"}, {5, " Plant "}}).string();
    window.Form_Load();
    state.userClicked({"cmdOK"});
    // Both rows are selected and each gives a key, but both get that of the first row, so 4 does
    // not appear.
    EXPECT_EQ(window.Result, "5;5");   // " Plant " sorts first

    FormState emptyState;
    frmLstProjects empty(emptyState);
    empty.DatabasePath = database({}).string();
    empty.Form_Load();
    EXPECT_TRUE(emptyState.at("lstProj").items.empty());
    emptyState.userClicked({"cmdOK"});
    EXPECT_EQ(empty.Result, "");

    FormState missingState;
    frmLstProjects missing(missingState);
    missing.DatabasePath = (folder / "none.mdb").string();
    // A missing database raises an Error from Form_Load, unlike an empty one, which loads as an
    // empty list.
    EXPECT_THROW(missing.Form_Load(), Error);
}

}  // namespace
}  // namespace drev::rules::form
