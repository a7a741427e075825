#pragma once
// The open-and-save property's machinery: a project file opened with File > Open (the
// preferred unit set the file's own), looked through as an engineer looks (every case
// chosen in the case list, on it every tab, every pass and every stage) and saved with the
// entry form's File > Save; read back, every field the reader reads holds what the file
// held, the save's date aside, but for the changes the open and the showing of a case are
// made to make, each listed below with its reason; or the open refused the file, under the
// refusals' opening line. Used by the round-trip test of the program's own files and by
// the converter's test of the files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/entry_form.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/carbonate_split.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/file_number.h"
#include "drev/test/main_window_test_support.h"
#include "drev/test/project_comparison.h"

namespace drev::rules::testing::round_trip {

namespace fs = std::filesystem;

// How a saved project is compared with the file it was opened from, and what the open and
// the showing of a case may change: one home with the walks' check (project_comparison.h).
using drev::test::project_comparison::Comparison;
using drev::test::project_comparison::Difference;
using drev::test::project_comparison::ElementData;
using drev::test::project_comparison::elementDataOf;
using drev::test::project_comparison::exceptions;
using drev::test::project_comparison::Exception;
using drev::test::project_comparison::kCaseOfANewProject;
using drev::test::project_comparison::kSameValue;
using drev::test::project_comparison::near;
using drev::test::project_comparison::numberAt;
using drev::test::project_comparison::numberOf;
using drev::test::project_comparison::readAsTruth;
using drev::test::project_comparison::readByTheReader;
using drev::test::project_comparison::rereadExceptions;
using drev::test::project_comparison::rowsOf;
using drev::test::project_comparison::sameField;
using drev::test::project_comparison::UnexplainedChanges;
using drev::test::project_comparison::waterTypeName;

// The opening lines of a refusal: a file that is not a sound project document, and a sound
// one holding values the program cannot hold.
inline constexpr const char* kDamaged = "The file is damaged, or it is not a DREV project file.";
inline constexpr const char* kNotHeld = "The file is a DREV project file, but it holds values that DREV cannot hold.";

// ---------------------------------------------------------------- the program

inline xml::Document documentOf(const fs::path& file) {
    xml::Document document;
    storage::ZipFile(storage::state().DataFolder).LoadProject(document, file);
    return document;
}

// The open's refusal of a file: of its document, or of the archive that holds it.
inline bool refusesTheFile(const std::string& text) {
    return text.rfind("Error in GetProject() routine loading the project file: ", 0) == 0 ||
           (text.rfind("The project file ", 0) == 0 && text.find(" could not be opened.") != std::string::npos);
}

// A message that tells a fault of the program instead of the engineer's values.
inline bool namesAFault(const std::string& text) {
    return text.find("Err #") != std::string::npos || text.find("Error #") != std::string::npos ||
           text.find("Subscript out of range") != std::string::npos;
}

struct Outcome {
    bool refused = false;
    std::string refusal;                 // the reader's message
    std::vector<std::string> problems;   // what broke the property
};

class ProjectRoundTripTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(mainWindow().Form_Load());
        prompts.acceptAll();
        types_ = storage::ProjectFieldTypes::FromFile(storage::state().DataFolder / storage::ZipFile::ProjectSchemaFile);
        entryForm.onShow = [this](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome& outcome) {
            if (storage::state().ProjectFile != opening_.string()) return;   // a new project, not the file's
            lookThroughAndSave(project, outcome);
        };
        // The project open before each file: kept where the open refuses the file.
        window->CurrentProject = brackishProject("Open before");
    }

    // The entry form shown with the file's project: what the engineer does there
    // (whileShown), by default a look through it and File > Save.
    void lookThroughAndSave(const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome& outcome) {
        form::frmEntry form;
        form.CurrentProject = project;
        form.caseEditing().links.saveCurrentProject = [this](const std::shared_ptr<model::cDREVProject>& shown) {
            window->SaveCurrentProject(shown);
        };
        form.caseEditing().Form_Load();
        outcome.Shown = form.FormLoaded;
        if (!form.FormLoaded) return;
        if (whileShown) {
            whileShown(form);
        } else {
            lookThrough(form);
            form.state.userClicked({"mnuFileSave", -1});
        }
        outcome.CurrentProject = form.CurrentProject;
    }

    // The entry form as the engineer looks through it: every case chosen in the case list,
    // on it every tab, on the Configuration tab every pass and every stage; each shown when
    // chosen.
    void lookThrough(form::frmEntry& form) {
        const auto& project = form.CurrentProject;
        auto& state = form.state;
        // The load shows the first case with its first pass and stage; the others are chosen.
        const int cases = static_cast<int>(state.at(form::entry_window::CaseList).items.size());
        for (int k = 0; k < cases; ++k) {
            if (k > 0) state.userSelected(form::entry_window::CaseList, k);
            if (form.currentCase() != project->Proj_Cases()->Item(k + 1))
                outcome_.problems.push_back("case entry " + std::to_string(k + 1) + " shows another case");
            for (int tab : {form::TabConfiguration, form::TabScaling, form::TabFeed, form::TabProjectInfo}) {
                state.userSetValue({"SSTab1", -1}, tab);
                if (tab == form::TabConfiguration) lookThroughPasses(form);
            }
        }
        if (cases > 1) state.userSelected(form::entry_window::CaseList, 0);
    }

    // Every pass of the case shown chosen in the pass list, every stage of it in the stage
    // list; each is the one its list names.
    void lookThroughPasses(form::frmEntry& form) {
        auto& state = form.state;
        const int passes = static_cast<int>(state.at(form::configuration_tab::PassList).items.size());
        for (int p = 0; p < passes; ++p) {
            if (p > 0) state.userSelected(form::configuration_tab::PassList, p);
            if (form.system().GetCurrentPassIndex() != p + 1)
                outcome_.problems.push_back("pass entry " + std::to_string(p + 1) + " shows another pass");
            const int stages = static_cast<int>(state.at(form::configuration_tab::StageList).items.size());
            for (int s = 0; s < stages; ++s) {
                if (s > 0) state.userSelected(form::configuration_tab::StageList, s);
                if (form.system().GetCurrentStageIndex() != s + 1)
                    outcome_.problems.push_back("stage entry " + std::to_string(s + 1) + " of pass " +
                                                std::to_string(p + 1) + " shows another stage");
            }
        }
    }

public:
    // Opens the document's file, looks through it and saves it.
    Outcome openAndSave(const fs::path& file) {
        outcome_ = {};
        // A document against the schema is refused before any value is read.
        xml::Document before;
        bool valid = true;
        try {
            before = documentOf(file);
        } catch (const std::exception&) {
            valid = false;   // against the schema, or an archive the open refuses
        }
        if (const xml::Node unit = valid ? before.selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx") : xml::Node())
            if (const auto code = drev::test::fileNumber(unit.text()); code && *code >= 1 && *code <= 4)
                rules::state().UnitIndex = static_cast<std::int16_t>(*code);
        prompts.messages.clear();
        rules::state().ProjChanged = false;
        opening_ = file;
        const auto previous = window->CurrentProject;
        prompts.answerText(file.string());
        window->mnuFileOpen_Click();
        opening_.clear();
        for (const auto& message : prompts.messages) {
            if (refusesTheFile(message.text)) {
                outcome_.refused = true;
                outcome_.refusal = message.text;
            } else if (namesAFault(message.text)) {
                outcome_.problems.push_back("a message names a fault: " + message.text);
            }
        }
        if (outcome_.refused || !valid) {
            if (!outcome_.refused) outcome_.problems.push_back("a document against the schema was opened");
            if (window->CurrentProject != previous) outcome_.problems.push_back("the open project was dropped");
            return outcome_;
        }
        xml::Document after = documentOf(file);
        // The converter writes a project whose cases were all left out without a case; it
        // opens with the case of a new project, and the user is told so.
        if (rowsOf(before.selectSingleNode("/dataroot/tblDREVProject"), "tblDREVCases").empty()) {
            if (rowsOf(after.selectSingleNode("/dataroot/tblDREVProject"), "tblDREVCases").size() != 1)
                outcome_.problems.push_back("no case of a new project");
            const std::vector<std::string> told = prompts.texts();
            if (std::count(told.begin(), told.end(), kCaseOfANewProject) != 1)
                outcome_.problems.push_back("the case of a new project was not told");
        }
        for (const std::string& difference : UnexplainedChanges(types_, before, after)) outcome_.problems.push_back(difference);
        return outcome_;
    }

    // A document as a project file of the test's folder.
    fs::path projectFile(const xml::Document& document, const std::string& name = "variant.drev") {
        const fs::path file = folder.path() / name;
        storage::ZipFile(storage::state().DataFolder).SaveProject(document, file);
        return file;
    }

protected:
    storage::ProjectFieldTypes types_;
    fs::path opening_;
    Outcome outcome_;
    // What the engineer does while the entry form shows the file's project; none: a look
    // through it and File > Save.
    std::function<void(form::frmEntry&)> whileShown;
};

inline std::string describe(const Outcome& outcome) {
    std::string text;
    for (const std::string& problem : outcome.problems) text += "\n  " + problem;
    return text;
}

}  // namespace drev::rules::testing::round_trip
