#pragma once
// ProjConvertForm, the developer's test form: open a legacy database, click a project,
// convert it into the file named in Text2, and load that file again as the program does,
// with the outcome in Text3. The rules of the form, without widgets.
//
// Controls: Label1, Text1 (the database; disabled while it is open), Command1 ("Open" /
// "Close"), List1 (the projects, DREV_ID as item data), Label2, Text2 (the output file),
// Command2 ("Convert"), Command3 ("Load"), Text3 (several lines).
// The form handles no error of its own: a database that cannot be opened, a failing
// conversion or a file that is no archive end the event with the error (the window shows
// it). A file that does not parse or validate is not an error: Text3 reports it, and so
// does a project that is not written because DREV would not open it ("<file> not
// converted: …").
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "drev/rules/form/form_state.h"
#include "drev/storage/legacy_database.h"

namespace drev::converter {

class ProjectFileWriter;

class ProjConvertForm : public rules::form::FormEvents {
public:
    static constexpr const char* Caption = "DREV Project Conversion";

    ProjConvertForm(rules::form::FormState& form, const ProjectFileWriter& writer, std::filesystem::path dataFolder);
    ~ProjConvertForm() override;

    void onClick(const rules::form::ControlId& id) override;

private:
    void openOrClose();
    void convert();
    void load();

    rules::form::FormState& form_;
    const ProjectFileWriter& writer_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<storage::LegacyDatabase> database_;
    std::int32_t project_ = 0;   // DREV_ID of the project last clicked
};

}  // namespace drev::converter
