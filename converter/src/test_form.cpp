// The test form's rules.
#include "drev/converter/test_form.h"

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/storage/zip_file.h"

namespace drev::converter {

using rules::form::ControlId;
using rules::form::ControlKind;

namespace {

constexpr const char* kLineBreak = "\r\n";
// These ids must match the names the constructor declares, since every lookup and click goes
// through them.
const ControlId kText1{"Text1"};
const ControlId kOpen{"Command1"};
const ControlId kList{"List1"};
const ControlId kText2{"Text2"};
const ControlId kConvert{"Command2"};
const ControlId kLoad{"Command3"};
const ControlId kText3{"Text3"};

// The offending line around the fault: 40 characters from 20 before its position (its
// character on the line, from 1), or from the line's start when fewer stand before it.
std::string sourceExcerpt(const xml::ParseError& e) {
    constexpr std::size_t kBefore = 20;
    constexpr std::size_t kShown = 40;
    // A position of zero or less counts as 0, so the cast cannot wrap to a huge value and the
    // excerpt begins at the line's start.
    const std::size_t position = e.LinePos > 0 ? static_cast<std::size_t>(e.LinePos) : 0;
    // Position 50 gives 29, the 30th character, so 20 characters precede the fault; positions up
    // to 21 give 0.
    const std::size_t first = position > kBefore ? position - kBefore - 1 : 0;   // from 0
    return std::string(utf8Characters(e.SourceText, first, kShown));
}

// What the test load reports of a document that does not parse or validate.
std::string loadFailure(const std::string& file, const xml::ParseError& e) {
    // The numbers are printed as the parser gave them; only the excerpt adjusts the position.
    return file + " load failed!" + kLineBreak + "Err:  " + std::to_string(e.Code) + kLineBreak + "Desc:  " + e.Reason +
           kLineBreak + "FilePos:  " + std::to_string(e.FilePos) + kLineBreak + "Line:  " + std::to_string(e.Line) +
           kLineBreak + "LinePos:  " + std::to_string(e.LinePos) + kLineBreak + "source:  " + sourceExcerpt(e);
}

}  // namespace

ProjConvertForm::ProjConvertForm(rules::form::FormState& form, const ProjectFileWriter& writer,
                                 std::filesystem::path dataFolder)
    : form_(form), writer_(writer), dataFolder_(std::move(dataFolder)) {
    form_.declare("Label1", ControlKind::Label, "MDB file:");
    form_.declare("Text1", ControlKind::TextBox);
    form_.declare("Command1", ControlKind::Button, "Open");
    form_.declare("List1", ControlKind::PickList);
    form_.declare("Label2", ControlKind::Label, "Output File:");
    form_.declare("Text2", ControlKind::TextBox);
    form_.declare("Command2", ControlKind::Button, "Convert");
    form_.declare("Command3", ControlKind::Button, "Load");
    form_.declare("Text3", ControlKind::TextBox).locked = true;
    // The form keeps a pointer to this object and the destructor clears it through the reference,
    // so the form must outlive this object.
    form_.setEvents(this);
}

ProjConvertForm::~ProjConvertForm() { form_.setEvents(nullptr); }

// Whether a database is held decides what the click does; the caption and the enabled state of
// Text1 follow it.
void ProjConvertForm::openOrClose() {
    if (database_) {
        database_.reset();
        form_.clearItems(kList);
        form_.setEnabled(kText1, true);
        form_.setCaption(kOpen, "Open");
        return;
    }
    // Held in a local until its projects are listed: if opening or listing throws, database_ stays
    // empty and the form still offers Open.
    auto database = storage::OpenLegacyDatabase(form_.at(kText1).text, LegacyDatabasePassword());
    std::vector<std::string> names;
    std::vector<long> keys;
    for (const LegacyProject& project : ListProjects(*database)) {
        names.push_back(project.Name);
        keys.push_back(project.DREV_ID);
    }
    database_ = std::move(database);
    // Names and keys share an index, which onClick relies on to find the key of the chosen name.
    form_.setItems(kList, std::move(names), std::move(keys));
    form_.setEnabled(kText1, false);
    form_.setCaption(kOpen, "Close");
}

void ProjConvertForm::convert() {
    // Closing the database leaves Command2 as it was, so a click can still arrive here without
    // one.
    if (!database_) raise(err::ObjectNotSet, "No database is open: open one first.", "ProjConvertForm");
    // A bare file name lands in the program's current folder.
    const std::string file = form_.at(kText2).text;
    // The key is that of the last project picked in the list, while the file name is whatever
    // Text2 holds now.
    const ProjectConversion converted = ConvertProject(*database_, project_, file, writer_);
    if (!converted.Written()) {
        // Nothing to load: the outcome box says why.
        form_.setText(kText3, file + " not converted: " + converted.NotWritten);
        return;
    }
    // Command2 and Command3 swap here, and load() swaps them back.
    form_.setEnabled(kConvert, false);
    form_.setEnabled(kLoad, true);
}

void ProjConvertForm::load() {
    // Done before the attempt, so an error other than a parse error, which leaves this method
    // early, still finds Command2 enabled.
    form_.setEnabled(kConvert, true);
    const std::string file = form_.at(kText2).text;
    xml::Document document;
    try {
        storage::ZipFile(dataFolder_).LoadProject(document, file);
        form_.setText(kText3, file + " loaded successfully!");
    } catch (const xml::ParseError& e) {
        // Not well-formed or against the schema: the parser's report, with where the
        // fault stands in the file's text.
        form_.setText(kText3, loadFailure(file, e));
    }
    form_.setEnabled(kLoad, false);
}

void ProjConvertForm::onClick(const ControlId& id) {
    if (id == kOpen) {
        openOrClose();
    } else if (id == kList) {
        const auto& list = form_.at(kList);
        // A negative index means nothing is selected, and the casts below would turn it into one
        // far out of range.
        if (list.listIndex < 0) return;
        form_.setText(kText2, SafeFileName(list.items[static_cast<std::size_t>(list.listIndex)]) + ".DREV");
        project_ = static_cast<std::int32_t>(list.itemData[static_cast<std::size_t>(list.listIndex)]);
        // A successful conversion disabled Command2; picking a project enables it again without a
        // load.
        form_.setEnabled(kConvert, true);
    } else if (id == kConvert) {
        convert();
    } else if (id == kLoad) {
        load();
    }
}

}  // namespace drev::converter
