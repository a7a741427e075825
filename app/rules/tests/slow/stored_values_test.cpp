// Every number field of two sample projects (one pass in gpm and psig; two passes in m3/h
// and bar) set, one at a time, to values that a valid project file may hold: whole numbers
// around and beyond the lists' ends, and the largest and smallest of the stored numbers.
// File > Open either refuses the file with the field named, or the entry form shows the
// project whole: every case, every tab, every pass and stage, without an error escaping
// and without a message of the form's own failure. Such files opened half built ("Subscript
// out of range", "Err # 6 … result is not a finite number") or ended the start-up. About
// a thousand opens: labelled slow.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/entry_form.h"
#include "drev/storage/zip_file.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;

// Words of a form that failed to show what it holds.
constexpr const char* kFailureWords[] = {"Err #", "Subscript out of range", "has no control", "not a finite number",
                                         "cannot be written", "'Text' property"};

class StoredValuesSweep : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(mainWindow().Form_Load());
        prompts.acceptAll();
        // The entry form shown as the user would look through it.
        entryForm.onShow = [this](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome&) {
            form::frmEntry entry;
            entry.CurrentProject = project;
            form::FormState& shown = entry.state;
            try {
                entry.caseEditing().Form_Load();
                const auto cases = shown.at(form::entry_window::CaseList).items;
                for (std::size_t c = 0; c < cases.size(); ++c) {
                    shown.userSelected(form::entry_window::CaseList.id(), static_cast<int>(c));
                    for (int tab : {form::TabScaling, form::TabFeed, form::TabProjectInfo, form::TabConfiguration}) {
                        shown.userSetValue(form::ControlId{"SSTab1", -1}, tab);
                        if (tab != form::TabConfiguration) continue;
                        const auto passes = shown.at(form::configuration_tab::PassList).items;
                        for (std::size_t p = 0; p < passes.size(); ++p) {
                            shown.userSelected(form::configuration_tab::PassList.id(), static_cast<int>(p));
                            const auto stages = shown.at(form::configuration_tab::StageList).items;
                            for (std::size_t s = 0; s < stages.size(); ++s)
                                shown.userSelected(form::configuration_tab::StageList.id(), static_cast<int>(s));
                        }
                    }
                }
            } catch (const std::exception& e) {
                escaped = e.what();
            }
        };
    }
    std::string escaped;   // an error that escaped the form's rules
};

// The field elements of a document that hold a number, by their paths (one of each).
std::vector<std::string> numberFields(const xml::Document& document) {
    std::vector<std::string> paths;
    for (const xml::Node& field : document.selectNodes("/dataroot/tblDREVProject//*[not(*)]")) {
        const std::string text = field.text();
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') continue;
        std::string path;
        for (xml::Node at = field; at && at.isElement(); at = at.parent()) path = "/" + at.name() + path;
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

TEST_F(StoredValuesSweep, ANumberAFileMayHoldOpensWholeOrIsRefusedWithItsField) {
    const storage::ZipFile zip(storage::state().DataFolder);
    const char* values[] = {"-3", "0", "2", "5", "32767", "-32768", "40000", "1e300", "1e301", "-1e308"};
    int opened = 0, refused = 0, file = 0;
    for (const char* sample : {"two_pass_blending.drev", "brackish_one_pass.drev"}) {
        xml::Document base;
        zip.LoadProject(base, fs::path(DREV_SOURCE_DIR) / "data/samples" / sample);
        for (const std::string& path : numberFields(base)) {
            for (const char* value : values) {
                xml::Document document = base.clone();
                document.selectSingleNode(path).setText(value);
                if (!zip.projectSchema().violations(document).empty()) continue;
                SCOPED_TRACE(std::string(sample) + " " + path + " = " + value);
                const std::string project = folder.file("value" + std::to_string(++file) + ".drev");
                zip.SaveProject(document, project);
                prompts.messages.clear();
                escaped.clear();
                const std::size_t showings = entryForm.shown.size();
                // What showing the last project derived is no change to be saved first.
                rules::state().ProjChanged = false;
                window->OpenFromCommandLine(project);
                EXPECT_EQ(escaped, "");
                for (const std::string& text : prompts.texts()) {
                    // The scaling calculation tells its own failures (a pass recycle in a
                    // one-pass case), which are no failure to show the project.
                    if (text.rfind("Error on scaling calculation", 0) == 0) continue;
                    for (const char* words : kFailureWords) EXPECT_EQ(text.find(words), std::string::npos) << text;
                }
                const bool wasRefused = !prompts.texts().empty() &&
                                        prompts.texts()[0].rfind("Error in GetProject() routine", 0) == 0;
                if (wasRefused) {
                    ++refused;
                    EXPECT_NE(prompts.texts()[0].find(": the file gives "), std::string::npos) << prompts.texts()[0];
                    EXPECT_TRUE(storage::state().ProjectFile.empty());
                } else {
                    ++opened;
                    EXPECT_EQ(storage::state().ProjectFile, project);
                }
                EXPECT_EQ(entryForm.shown.size(), showings + 1);
            }
        }
    }
    // Both outcomes met: the sweep reached the fields' limits and their ordinary values.
    EXPECT_GT(refused, 40);
    EXPECT_GT(opened, 400);
}

}  // namespace
}  // namespace drev::rules::testing
