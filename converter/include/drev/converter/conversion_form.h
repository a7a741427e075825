#pragma once
// DREVProjConvert, the conversion form: the user picks a legacy project database, sees its
// projects, picks a folder, and converts the selected projects (or all of them when none
// is selected) into project files. The rules of the form, without widgets.
//
// Controls: Label1, txtInFile (the database, first in the tab order), btnBrowse,
// Label2 ("Projects:"; "Projects found in <file>" after a load), lstProjectList (the
// projects by name, DREV_ID as item data; several can be selected), Label3, txtOutFolder,
// btnBrowseFolder, btnConvert, txtConvertStatus (one line per converted project).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drev/rules/form/form_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/storage/legacy_database.h"

namespace drev::converter {

class ProjectFileWriter;

class DREVProjConvert : public rules::form::FormEvents {
public:
    static constexpr const char* Caption = "DREV Project Conversion Utility";

    DREVProjConvert(rules::form::FormState& form, rules::Prompts& prompts, const ProjectFileWriter& writer);
    ~DREVProjConvert() override;

    // The form's load: the output folder from DREV's project folder setting.
    void Form_Load();
    // Reads the projects of the database named in txtInFile into the list, every entry
    // selected. A failure shows "Error <number>" and the reason (a database without the
    // project table: "'<file>' is not a DREV v5 Project database.") and leaves the form
    // without a database.
    void LoadProjectList();
    // Converts the selected entries, or every entry when none is selected, in list order,
    // each with its lines in the status (ProjectConversionLines: "created" only of a file
    // DREV opens, else "not converted" and why, then what was changed and what it lacks);
    // then names in the status what no converted project carries (ReportLosses): missing
    // columns, rows of no project, and the rows and pages of the database that cannot be
    // read (a project of a damaged row, which the list cannot show, was not converted).
    void Convert();

    // The list's selection (several entries at once), as the user sets it.
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // Told whenever the rules change the selection (the widgets copy it).
    void onSelectionChanged(std::function<void()> listener) { selectionChanged_ = std::move(listener); }

    bool DatabaseOpen() const { return database_ != nullptr; }

    void onClick(const rules::form::ControlId& id) override;
    bool onValidate(const rules::form::ControlId& id) override;

private:
    void closeDatabase();
    void selectAll(bool selected);

    rules::form::FormState& form_;
    rules::Prompts& prompts_;
    const ProjectFileWriter& writer_;
    std::unique_ptr<storage::LegacyDatabase> database_;
    std::string fileName_;              // of the open database, for the label and messages
    std::vector<bool> selected_;
    std::function<void()> selectionChanged_;
};

}  // namespace drev::converter
