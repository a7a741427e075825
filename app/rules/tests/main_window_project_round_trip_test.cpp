// A project file opened and saved without an edit writes the design it holds, or the open
// refuses it. Every project file among the samples, the test fixtures and the fuzzing
// corpus, and a table of one-change variants of a sample, is opened with File > Open (the
// preferred unit set the file's own), looked through as an engineer looks (every case
// chosen in the case list, on it every tab, every pass and every stage) and saved with the
// entry form's File > Save. Read back, every field the reader reads holds what the file
// held, the save's date aside, but for the changes the open and the showing of a case are
// made to make, each listed below with its reason; or the open refused the file, under the
// refusals' opening line and naming the field. Each one-change variant states which it
// expects, so that an open that refuses what the program holds fails as surely as a save
// that changes a design. Nine passes (a save wrote two), a recycle flow of one pass
// (written back as 0, or "Subscript out of range") and two cases numbered 1 (the second
// never shown) were each taken without a word; feed shares of 99.95 %, which the
// calculation takes, were refused.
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
#include "drev/storage/project_field_words.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/main_window_test_support.h"
#include "drev/test/project_document_diff.h"
#include "drev/test/project_rows.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;
using drev::test::CopyRowAfter;

// The opening lines of a refusal: a file that is not a sound project document, and a sound
// one holding values the program cannot hold.
constexpr const char* kDamaged = "The file is damaged, or it is not a DREV project file.";
constexpr const char* kNotHeld = "The file is a DREV project file, but it holds values that DREV cannot hold.";
// Values written as they were read: a double's shortest text reads back as the same bits.
constexpr double kSameValue = 1e-12;
// The blend of several feed waters by shares held as singles (the case's
// temperature): a few units of a single's last digit.
constexpr double kSingleShares = 1e-6;

// ---------------------------------------------------------------- one field, read back

// The fields the reader reads in each table are the schema's, but for these: the converter's
// own, which the program neither reads nor writes, and the save's date.
bool readByTheReader(std::string_view field) {
    return field != "Description" && field != "Language_Idx" && field != "Design_Date";
}

// Fields of a whole-number kind that the reader takes as truth values.
bool readAsTruth(std::string_view table, std::string_view field) {
    return table == "tblDREVCases" && (field == "EnterIons" || field == "SmallCommercial");
}

// One field where the saved document differs from the file, with what both hold.
struct Difference {
    std::string table, field;
    xml::Node row;       // the row of the saved document
    xml::Node caseRow;   // the case of the saved document (none for the project's fields)
    std::string before, after;   // texts ("(none)" for a missing element)
    std::optional<double> beforeNumber, afterNumber;
    std::string path;    // "tblDREVProject/tblDREVCases[1]/tblDREVSysPasses[2]/Perm_Flow"
};

std::optional<double> numberOf(const storage::ProjectFieldTypes& types, const xml::Node& field) {
    if (!field) return std::nullopt;
    try {
        const storage::TypedValue value = types.Read(field);
        if (value.IsNull() || value.Kind() == storage::FieldKind::Text || value.Kind() == storage::FieldKind::DateTime)
            return std::nullopt;
        return value.AsDouble();
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool sameField(const storage::ProjectFieldTypes& types, const std::string& table, const std::string& name,
               const xml::Node& before, const xml::Node& after) {
    if (!before || !after) return !before && !after;
    const storage::TypedValue a = types.Read(before), b = types.Read(after);
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    if (a.Kind() == storage::FieldKind::Text) return a.AsText() == b.AsText();
    if (a.Kind() == storage::FieldKind::DateTime) return a.AsDate() == b.AsDate();
    if (a.Kind() == storage::FieldKind::Boolean || readAsTruth(table, name)) return a.AsBoolean() == b.AsBoolean();
    const double x = a.AsDouble(), y = b.AsDouble();
    return std::fabs(x - y) <= kSameValue * std::max(std::fabs(x), std::fabs(y));
}

// ---------------------------------------------------------------- what the open and showing change

// The changes that opening a project and showing its cases are made to make; each takes a
// difference and tells whether it is one of them.
struct Exception {
    const char* reason;
    std::function<bool(const Difference&, const xml::Document& saved)> holds;
};

double numberAt(const xml::Node& row, const char* field) {
    const xml::Node element = row ? row.firstChildElement(field) : xml::Node();
    return element ? drev::test::fileNumber(element.text()).value_or(0.0) : 0.0;
}

bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)); }

std::vector<xml::Node> rowsOf(const xml::Node& parent, const char* name) {
    std::vector<xml::Node> rows;
    if (!parent) return rows;
    for (const xml::Node& child : parent.childElements())
        if (child.isElementNamed(name)) rows.push_back(child);
    return rows;
}

// The element product, membrane fouling factor and membrane type the configuration's
// element data give a product name.
struct ElementData {
    std::string product, membraneType;
    double foulingFactor = 0;
};
ElementData elementDataOf(const std::string& product) {
    auto element = std::make_shared<model::cElement>();
    element->ProdName(product);
    storage::AssignElementDataQuietly(element);
    return {element->ProdName(), element->Membrane()->MType(), element->Membrane()->fouling_factor()};
}

// The solute numbers of the carbonate that blending several feed waters splits again.
std::set<double> carbonateSolutes() {
    auto water = std::make_shared<model::cWater>();
    storage::cDREVMain().GetWaterImpurityDataXML(water, *storage::state().CfgDoc);
    std::set<double> numbers;
    for (const auto& solute : *water->Impurities())
        if (solute->Component()->Short_Name() == "H2CO3" || solute->Component()->Short_Name() == "CO3")
            numbers.insert(solute->Component()->ID());
    return numbers;
}

const std::vector<Exception>& exceptions() {
    static const std::vector<Exception> list = {
        {"a case's optional elements, missing or holding no value, are read with their defaults "
         "(permeate-tube pressure drop on, no blending, a blend flow of 0, no calculation recorded)",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVCases") return false;
             const bool nothing = d.before == "(none)" || d.before.empty();
             if (d.field == "EnablePWTdP") return nothing && d.after == "true";
             if (d.field == "BlendPermeate") return nothing && d.after == "false";
             if (d.field == "BlendPermeateFlow") return nothing && d.afterNumber == 0.0;
             if (d.field == "Rsults_Calc") return d.before == "(none)" && d.after.empty();
             return false;
         }},
        {"a concentration unit below 1 is read as 1",
         [](const Difference& d, const xml::Document&) {
             return d.field == "Conc_Unit_Index" && d.beforeNumber && *d.beforeNumber < 1 && d.afterNumber == 1.0;
         }},
        {"a pass without a water type has water type 1",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVSysPasses" && d.field == "Water_Type" && d.before.empty() &&
                    d.after == storage::cDREVMain().GetDescName(storage::state().WaterTypeList, 1);
         }},
        {"a stage's pump efficiency that holds no value is 80 %; a booster option missing or empty is "
         "\"Calc\"",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVSysStages") return false;
             if (d.field == "PumpEfficiency") return d.before.empty() && d.afterNumber == 0.8;
             return d.field == "BoosterPumpOption" && (d.before == "(none)" || d.before.empty()) && d.after == "Calc";
         }},
        {"a stored count of 0 vessels or of 0 elements in a vessel is read as 1",
         [](const Difference& d, const xml::Document&) {
             return (d.field == "Num_PV" || d.field == "Num_Ele_In_PV") && d.beforeNumber == 0.0 && d.afterNumber == 1.0;
         }},
        {"a stage's element product, membrane type and fouling factor are those of the configuration's "
         "element data for its product (an empty product the first of the product list), the fouling factor the "
         "pass's where the pass has one",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVSysStages") return false;
             const ElementData data = elementDataOf(d.row.firstChildElement("Ele_ProdName").text());
             if (d.field == "Ele_ProdName") {
                 const auto products = storage::state().ProductList;
                 const std::string first = products && products->Count() > 0 ? products->Item(1)->RName() : "";
                 return d.after == (d.before.empty() ? first : elementDataOf(d.before).product);
             }
             if (d.field == "M_Type") return d.after == data.membraneType;
             if (d.field == "Fouling_Factor") {
                 const double pass = numberAt(d.row.parent(), "fouling_factor");
                 return d.afterNumber == (pass > 0 ? pass : data.foulingFactor);
             }
             return false;
         }},
        {"a pass's side feed fields that hold no value leave the pass's own (none)",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVSysPasses" && d.before.empty() && d.afterNumber == 0.0 &&
                    (d.field == "SideFeedpH" || d.field == "SideFeedAmt" || d.field == "DegasificationAmt" ||
                     d.field == "DegasificationType");
         }},
        {"a concentration missing or holding no value is 0 (and takes the floor of the chemistry, "
         "below)",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVCaseFeedConc" && (d.before == "(none)" || d.before.empty()) && d.afterNumber &&
                    *d.afterNumber <= 1e-6;
         }},
        {"the temperature of a case of several feed waters is their blend's, by shares held as singles",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVCases" && d.field == "Temperature" &&
                    rowsOf(d.caseRow, "tblDREVCaseFeed").size() > 1 && d.beforeNumber && d.afterNumber &&
                    near(*d.beforeNumber, *d.afterNumber, kSingleShares);
         }},
        {"blending several feed waters splits each feed's carbonate again at its pH",
         [](const Difference& d, const xml::Document&) {
             static const std::set<double> carbonate = carbonateSolutes();
             return d.table == "tblDREVCaseFeedConc" && rowsOf(d.caseRow, "tblDREVCaseFeed").size() > 1 &&
                    carbonate.count(numberAt(d.row, "Solute_ID"));
         }},
        {"the system's feed flow is pass 1's feed with the blend of a single pass, less the pass "
         "recycle, once a pass is shown",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVCases" || d.field != "Feed_Flow" || !d.afterNumber) return false;
             const auto passes = rowsOf(d.caseRow, "tblDREVSysPasses");
             if (passes.empty()) return false;
             const xml::Node first = passes.front();
             const double blend = passes.size() == 1 && d.caseRow.firstChildElement("BlendPermeate").text() == "true"
                                      ? numberAt(d.caseRow, "BlendPermeateFlow")
                                      : 0.0;
             const double recycle = numberAt(first, "RecircOption") == 2 ? numberAt(first, "SideStream") : 0.0;
             return near(*d.afterNumber, numberAt(first, "Feed_Flow") + blend - recycle, kSameValue);
         }},
        {"the system recovery is 0 while the system's feed flow is none above 0",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVCases" && d.field == "Recovery" && numberAt(d.caseRow, "Feed_Flow") <= 0 &&
                    d.afterNumber == 0.0;
         }},
        {"the case's scaling recovery is pass 1's recovery once the case is shown",
         [](const Difference& d, const xml::Document&) {
             const auto passes = rowsOf(d.caseRow, "tblDREVSysPasses");
             return d.table == "tblDREVCases" && d.field == "Scaling_Recovry" && !passes.empty() &&
                    d.afterNumber == numberAt(passes.front(), "Recovery");
         }},
        {"a case whose pH is not adjusted is dosed with nothing once its Scaling tab is shown",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVCases" && d.field == "Dosing_Chem_Added" &&
                    numberAt(d.caseRow, "Scaling_Type") != 1 && d.afterNumber == 0.0;
         }},
        {"a case with no chemicals added calculates its scaling on its original feed once its Scaling "
         "tab is shown",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVCases" && d.field == "Scaling_Feed_Acid" &&
                    numberAt(d.caseRow, "Scaling_Type") == 0 && d.after == "false";
         }},
        {"the total dissolved solids of a case whose feed is entered as ions are the sum of its feed's solutes, once "
         "the case is shown",
         [](const Difference& d, const xml::Document&) {
             const xml::Node ions = d.caseRow ? d.caseRow.firstChildElement("EnterIons") : xml::Node();
             return d.table == "tblDREVCases" && d.field == "TDS" && ions && numberAt(d.caseRow, "EnterIons") != 0;
         }},
        {"a pass's stage recycle is switched on when its first stage is shown with a recycle "
         "flow",
         [](const Difference& d, const xml::Document&) {
             const auto stages = rowsOf(d.row, "tblDREVSysStages");
             return d.field == "StageRecirc" && d.after == "true" && !stages.empty() &&
                    numberAt(stages.front(), "RecStream") > 0;
         }},
        {"showing a stage after the first clears its recycle",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVSysStages" && numberAt(d.row, "Stage_Num") > 1 && d.afterNumber == 0.0 &&
                    (d.field == "RecFrom" || d.field == "RecRatio" || d.field == "RecStream");
         }},
        {"the pass list names an unnamed pass \"Pass n\", n its number: the Configuration tab finds a pass by its "
         "name",
         [](const Difference& d, const xml::Document&) {
             return d.field == "Pass_Name" && d.before.empty() &&
                    d.after == "Pass " + std::to_string(static_cast<int>(numberAt(d.row, "Pass_Num")));
         }},
        {"what showing a case derives again from what the engineer entered (derived_on_showing.h: the total "
         "dissolved solids summed from the solutes, a concentration's floor, the membrane area summed from the "
         "elements, the system recovery, the adjusted pH and dosing chemical of a case without pH adjustment, a "
         "stage recycle switched off without a recycle)",
         [](const Difference& d, const xml::Document& saved) {
             return drev::test::DerivedOnShowing({d.path, d.before, d.after}, saved);
         }},
    };
    return list;
}

// ---------------------------------------------------------------- comparing the two documents

class Comparison {
public:
    Comparison(const storage::ProjectFieldTypes& types, const xml::Document& saved) : types_(types), saved_(saved) {}

    // Every difference the exceptions do not hold, as text.
    std::vector<std::string> unexplained;

    void rows(const xml::Node& before, const xml::Node& after, const std::string& path, const xml::Node& caseRow) {
        const std::string table = after.name();
        for (const std::string& field : fieldsOf(before, after)) compareField(before, after, table, field, path, caseRow);
        for (const char* child : {"tblDREVCases", "tblDREVCaseFeed", "tblDREVSysPasses", "tblDREVSysStages"}) {
            const auto left = rowsOf(before, child), right = rowsOf(after, child);
            if (left.size() != right.size()) {
                unexplained.push_back(path + ": " + std::to_string(left.size()) + " " + child + " -> " +
                                      std::to_string(right.size()));
                continue;
            }
            for (std::size_t k = 0; k < left.size(); ++k) {
                const std::string here = path + "/" + child + "[" + std::to_string(k + 1) + "]";
                rows(left[k], right[k], here, std::string(child) == "tblDREVCases" ? right[k] : caseRow);
            }
        }
        if (table == "tblDREVCaseFeed") concentrations(before, after, path, caseRow);
    }

private:
    std::vector<std::string> fieldsOf(const xml::Node& before, const xml::Node& after) const {
        std::vector<std::string> fields;
        const std::string table = after.name();
        for (const xml::Node& row : {before, after})
            for (const xml::Node& child : row.childElements()) {
                const std::string name = child.name();
                if (types_.Has(table, name) && readByTheReader(name) &&
                    std::find(fields.begin(), fields.end(), name) == fields.end())
                    fields.push_back(name);
            }
        return fields;
    }

    void compareField(const xml::Node& before, const xml::Node& after, const std::string& table,
                      const std::string& field, const std::string& path, const xml::Node& caseRow) {
        const xml::Node a = before.firstChildElement(field), b = after.firstChildElement(field);
        if (sameField(types_, table, field, a, b)) return;
        report({table, field, after, caseRow, textOf(table, field, a), textOf(table, field, b), numberOf(types_, a),
                numberOf(types_, b), path + "/" + field});
    }

    // A field's text as the reader reads it: a truth value as "true" or "false".
    std::string textOf(const std::string& table, const std::string& field, const xml::Node& element) const {
        if (!element) return "(none)";
        const std::string text = trim(element.text());
        const bool truth = types_.KindOf(table, field) == storage::FieldKind::Boolean || readAsTruth(table, field);
        if (!truth || text.empty()) return text;
        try {
            return types_.Read(element).AsBoolean() ? "true" : "false";
        } catch (const Error&) {
            return text;
        }
    }

    // The reader finds a concentration by its solute's number; one it does not hold is 0.
    void concentrations(const xml::Node& before, const xml::Node& after, const std::string& path,
                        const xml::Node& caseRow) {
        std::map<double, xml::Node> held;
        for (const xml::Node& row : rowsOf(before, "tblDREVCaseFeedConc"))
            if (const auto id = numberOf(types_, row.firstChildElement("Solute_ID"))) held.emplace(*id, row);
        for (const xml::Node& row : rowsOf(after, "tblDREVCaseFeedConc")) {
            const auto id = numberOf(types_, row.firstChildElement("Solute_ID"));
            if (!id) continue;
            const auto found = held.find(*id);
            const xml::Node a = found == held.end() ? xml::Node() : found->second.firstChildElement("Concentration");
            const xml::Node b = row.firstChildElement("Concentration");
            if (a && sameField(types_, "tblDREVCaseFeedConc", "Concentration", a, b)) continue;
            report({"tblDREVCaseFeedConc", "Concentration", row, caseRow, a ? trim(a.text()) : "(none)",
                    trim(b.text()), numberOf(types_, a), numberOf(types_, b),
                    path + "/tblDREVCaseFeedConc[" + std::to_string(static_cast<int>(*id)) + "]/Concentration"});
        }
    }

    void report(const Difference& d) {
        for (const Exception& exception : exceptions())
            if (exception.holds(d, saved_)) return;
        unexplained.push_back(d.path + ": " + d.before + " -> " + d.after);
    }

    const storage::ProjectFieldTypes& types_;
    const xml::Document& saved_;
};

// ---------------------------------------------------------------- the program

xml::Document documentOf(const fs::path& file) {
    xml::Document document;
    storage::ZipFile(storage::state().DataFolder).LoadProject(document, file);
    return document;
}

// A message that tells a fault of the program instead of the engineer's values.
bool namesAFault(const std::string& text) {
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

    // The entry form as the engineer looks through it: every case chosen in the case list,
    // on it every tab, on the Configuration tab every pass and every stage; each shown when
    // chosen. Then File > Save.
    void lookThroughAndSave(const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome& outcome) {
        form::frmEntry form;
        form.CurrentProject = project;
        form.caseEditing().links.saveCurrentProject = [this](const std::shared_ptr<model::cDREVProject>& shown) {
            window->SaveCurrentProject(shown);
        };
        form.caseEditing().Form_Load();
        outcome.Shown = form.FormLoaded;
        if (!form.FormLoaded) return;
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
        state.userClicked({"mnuFileSave", -1});
        outcome.CurrentProject = form.CurrentProject;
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
        } catch (const xml::ParseError&) {
            valid = false;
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
            if (message.text.rfind("Error in GetProject() routine loading the project file: ", 0) == 0) {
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
        const xml::Document after = documentOf(file);
        Comparison comparison(types_, after);
        const xml::Node a = before.selectSingleNode("/dataroot/tblDREVProject");
        xml::Node b = after.selectSingleNode("/dataroot/tblDREVProject");
        // The converter writes a project whose cases were all left out without
        // a case; it opens with the case of a new project, and the user is told so.
        if (rowsOf(a, "tblDREVCases").empty()) {
            if (rowsOf(b, "tblDREVCases").size() != 1) outcome_.problems.push_back("no case of a new project");
            const std::vector<std::string> told = prompts.texts();
            if (std::count(told.begin(), told.end(),
                           "The project holds no case: it opens with the case of a new project.") != 1)
                outcome_.problems.push_back("the case of a new project was not told");
            for (xml::Node item : rowsOf(b, "tblDREVCases")) item.remove();
            b.firstChildElement("Temp_Unit_Idx").setText(a.firstChildElement("Temp_Unit_Idx").text());
        }
        comparison.rows(a, b, "tblDREVProject", xml::Node());
        for (const std::string& difference : comparison.unexplained) outcome_.problems.push_back(difference);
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
};

std::string describe(const Outcome& outcome) {
    std::string text;
    for (const std::string& problem : outcome.problems) text += "\n  " + problem;
    return text;
}

// ---------------------------------------------------------------- every project file the sources hold

// The project files of the samples, the test fixtures and the fuzzing corpus; a document
// of the corpus that is no archive is the one entry of one.
std::vector<fs::path> projectFilesOfTheSources() {
    std::vector<fs::path> files;
    const fs::path source(DREV_SOURCE_DIR);
    for (const char* folder : {"data/samples", "app/storage/tests/fixtures", "app/program/journeys/fixtures",
                               "app/program/tests/fixtures", "fuzz/corpus/project_file_fuzz"})
        for (const auto& entry : fs::recursive_directory_iterator(source / folder))
            if (entry.is_regular_file() && (entry.path().extension() == ".drev" || entry.path().extension() == ".xml"))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(ProjectRoundTripTest, EveryProjectFileOfTheSourcesIsSavedAsItWasOpenedOrRefused) {
    int accepted = 0;
    for (const fs::path& source : projectFilesOfTheSources()) {
        // The fuzzing corpus's documents and the fixtures' configurations are not all projects.
        fs::path file = folder.path() / "source.drev";
        if (source.extension() == ".xml") {
            try {
                const xml::Document document = xml::Document::parseFile(source);
                if (!document.root().isElementNamed("dataroot") ||
                    !document.root().firstChildElement("tblDREVProject"))
                    continue;
                file = projectFile(document, "source.drev");
            } catch (const std::exception&) {
                continue;   // a document that does not parse is the parser's to refuse
            }
        } else {
            fs::copy_file(source, file, fs::copy_options::overwrite_existing);
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            try {
                documentOf(file);
            } catch (const std::exception&) {
                continue;   // an archive or document the reader refuses before any value
            }
        }
        const Outcome outcome = openAndSave(file);
        if (!outcome.refused) ++accepted;
        EXPECT_TRUE(outcome.problems.empty()) << source.lexically_relative(DREV_SOURCE_DIR) << describe(outcome);
    }
    EXPECT_GE(accepted, 25) << "the samples and fixtures that the program holds";
}

// ---------------------------------------------------------------- one change each to a sample

// What the open does with a variant: keeps it (and the save writes it back), or refuses
// it as a damaged file (against the project schema) or as a sound one holding a value the
// program cannot hold.
enum class Expect { Kept, RefusedAsDamaged, RefusedAsNotHeld };

struct OneChange {
    std::string name;
    std::function<void(xml::Document&)> change;
    // The fields a refusal may name (table, field): the one changed, by default.
    std::vector<std::pair<std::string, std::string>> named;
    Expect expected = Expect::Kept;
};

// What the program holds of a field of the sample given `value` (nullptr: the field left
// out), as its entry form shows it, its calculation reads it and its converter writes it.
Expect expectedOf(std::string_view field, storage::FieldKind kind, const char* value) {
    using Kind = storage::FieldKind;
    // Fields that files of earlier versions lack or leave empty: read with their defaults.
    static const std::set<std::string_view> mayLack = {"EnablePWTdP", "BlendPermeate", "BlendPermeateFlow",
                                                       "BoosterPumpOption"};
    static const std::set<std::string_view> mayBeEmpty = {"EnablePWTdP", "BlendPermeate", "BlendPermeateFlow",
                                                          "PumpEfficiency", "SideFeedpH", "SideFeedAmt",
                                                          "DegasificationAmt", "DegasificationType", "Concentration"};
    // The whole numbers that name no entry of their list, or not the row's place: 0, -1
    // and 99 of the generated values, as far as each field refuses them (a temperature unit
    // of 0 is °C, a concentration unit below 1 is mg/l, a dosing chemical of 0 is none, a
    // case numbered 99 is one of many; the vessels of a stage are at least 0, read as 1).
    static const std::map<std::string_view, std::set<std::string_view>> wholesNotHeld = {
        {"Flow_Unit_Idx", {"0", "-1", "99"}}, {"Press_Unit_Idx", {"0", "-1", "99"}}, {"Temp_Unit_Idx", {"-1", "99"}},
        {"Case_Num", {"0", "-1"}},            {"Dosing_Chem_Idx", {"-1", "99"}},     {"Balance_Chem_Idx", {"0", "-1", "99"}},
        {"Scaling_Type", {"-1", "99"}},       {"Scaling_Membrane", {"-1", "99"}},    {"Conc_Unit_Index", {"99"}},
        {"Water_Type_ID", {"0", "-1", "99"}}, {"Solute_ID", {"0", "-1", "99"}},     {"Pass_Num", {"0", "-1", "99"}},
        {"Pass_ID", {"0", "-1", "99"}},       {"Stage_Num", {"0", "-1", "99"}},     {"RecircOption", {"-1", "99"}},
        {"DegasificationType", {"-1", "99"}}, {"Num_PV", {"-1"}},
    };
    // The schema's own bounds: a project file holds every field but those read with a
    // default, a date where a date stands, and at most 16 elements in a vessel.
    if (!value) return mayLack.count(field) ? Expect::Kept : Expect::RefusedAsDamaged;
    const std::string_view text(value);
    if (field == "Num_Ele_In_PV") return text == "0" ? Expect::Kept : Expect::RefusedAsDamaged;
    if (kind == Kind::DateTime) return text.empty() ? Expect::Kept : Expect::RefusedAsDamaged;
    if (kind == Kind::Text) return Expect::Kept;
    if (text.empty()) return mayBeEmpty.count(field) ? Expect::Kept : Expect::RefusedAsNotHeld;
    if (const auto list = wholesNotHeld.find(field); list != wholesNotHeld.end())
        return list->second.count(text) ? Expect::RefusedAsNotHeld : Expect::Kept;
    // The only feed water of a case has the whole share; a system of one pass recycles
    // nothing of a second.
    if (field == "Fraction" || (field == "SideStream" && text != "0")) return Expect::RefusedAsNotHeld;
    return Expect::Kept;
}

// Passes appended up to `count`, each a copy of the last, numbered and named by its place.
void passesUpTo(xml::Document& document, int count) {
    for (int n = static_cast<int>(document.selectNodes("//tblDREVSysPasses").size()) + 1; n <= count; ++n) {
        xml::Node pass = CopyRowAfter(document.selectNodes("//tblDREVSysPasses").back());
        pass.firstChildElement("Pass_Num").setText(std::to_string(n));
        pass.firstChildElement("Pass_ID").setText(std::to_string(n));
        pass.firstChildElement("Pass_Name").setText("Pass " + std::to_string(n));
    }
}

// For each field of the sample (the concentration of its first solute): 0, a negative
// value, a whole number beyond any list and count, no value and the field missing (a field
// twice the schema refuses); each row twice; and the counts beyond what a system holds.
std::vector<OneChange> variantsOf(const xml::Document& sample, const storage::ProjectFieldTypes& types) {
    std::vector<OneChange> variants;
    std::function<void(const xml::Node&, const std::string&)> walk = [&](const xml::Node& node, const std::string& path) {
        std::map<std::string, int> seen;
        for (const xml::Node& child : node.childElements()) {
            const std::string name = child.name();
            const int n = ++seen[name];
            const std::string here = path + "/" + name + "[" + std::to_string(n) + "]";
            if (name.rfind("tbl", 0) == 0) {
                if (name == "tblDREVCaseFeedConc" && n > 1) continue;
                // A row twice repeats its number, which names one row.
                static const std::map<std::string, std::string> numbers = {
                    {"tblDREVCases", "Case_Num"}, {"tblDREVCaseFeed", "Water_ID"}, {"tblDREVCaseFeedConc", "Solute_ID"},
                    {"tblDREVSysPasses", "Pass_Num"}, {"tblDREVSysStages", "Stage_Num"}};
                if (const auto number = numbers.find(name); number != numbers.end())
                    variants.push_back({here + " twice", [here](xml::Document& d) { CopyRowAfter(d.selectSingleNode(here)); },
                                        {{name, number->second}}, Expect::RefusedAsNotHeld});
                walk(child, here);
                continue;
            }
            const std::pair<std::string, std::string> field{node.name(), name};
            // A text holds any text: only its value missing counts. Lists and counts are of
            // whole numbers: only those go beyond them.
            const storage::FieldKind kind = types.KindOf(node.name(), name);
            const bool text = kind == storage::FieldKind::Text;
            const bool whole = kind == storage::FieldKind::Int16 || kind == storage::FieldKind::Int32;
            for (const char* value : {"0", "-1", "99", ""})
                if (text ? !*value : whole || std::string_view(value) != "99")
                    variants.push_back({here + " = \"" + value + "\"",
                                        [here, value](xml::Document& d) { d.selectSingleNode(here).setText(value); },
                                        {field}, expectedOf(name, kind, value)});
            variants.push_back({here + " missing", [here](xml::Document& d) { d.selectSingleNode(here).remove(); }, {field},
                                expectedOf(name, kind, nullptr)});
        }
    };
    walk(sample.root(), "/dataroot");
    variants.push_back({"three passes", [](xml::Document& d) { passesUpTo(d, 3); }, {}, Expect::RefusedAsNotHeld});
    variants.push_back({"nine passes", [](xml::Document& d) { passesUpTo(d, 9); }, {}, Expect::RefusedAsNotHeld});
    variants.push_back({"no case", [](xml::Document& d) { d.selectSingleNode("//tblDREVCases").remove(); }, {}});
    // Names that read as numbers beyond a list's numbers (choosing them said "Err # 6").
    variants.push_back({"a pass named 40000", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVSysPasses/Pass_Name").setText("40000");
                        }, {}});
    variants.push_back({"a stage named 1e20", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVSysStages/SName").setText("1e20");
                        }, {}});
    // A single pass whose recycle of a second pass's concentrate is switched on without a
    // flow: held (showing it switched the recycle off).
    variants.push_back({"one pass whose recycle is switched on without a flow", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVSysPasses/RecircOption").setText("2");
                        }, {}});
    // A recycle of pass 2's concentrate in a system of one pass, switched on and off.
    for (const char* option : {"0", "2"})
        variants.push_back({std::string("one pass recycling 20 with option ") + option,
                            [option](xml::Document& d) {
                                xml::Node pass = d.selectSingleNode("//tblDREVSysPasses");
                                pass.firstChildElement("RecircOption").setText(option);
                                pass.firstChildElement("SideStream").setText("20");
                            },
                            {{"tblDREVSysPasses", "SideStream"}}, Expect::RefusedAsNotHeld});
    // Two feed waters whose shares make the whole as the calculation takes them (within a
    // tenth of a percent), or not.
    for (const auto& shares : {std::pair{"0.4995", Expect::Kept}, std::pair{"0.5005", Expect::Kept},
                               std::pair{"0.4985", Expect::RefusedAsNotHeld}, std::pair{"0.5015", Expect::RefusedAsNotHeld}})
        variants.push_back({std::string("two feed waters of shares 0.5 and ") + shares.first,
                            [second = shares.first](xml::Document& d) {
                                xml::Node first = d.selectSingleNode("//tblDREVCaseFeed");
                                first.firstChildElement("Fraction").setText("0.5");
                                xml::Node other = CopyRowAfter(first);
                                other.firstChildElement("Water_ID").setText("2");
                                other.firstChildElement("Fraction").setText(second);
                            },
                            {}, shares.second});
    return variants;
}

// The changes of the sample of two passes that a sample of one pass cannot show: the pass
// recycle of every option, blending, a small commercial system.
std::vector<OneChange> twoPassVariants() {
    std::vector<OneChange> variants;
    for (const char* option : {"0", "1", "2", "3"})
        variants.push_back({std::string("pass 1 recycles 20 with option ") + option,
                            [option](xml::Document& d) {
                                xml::Node first = d.selectSingleNode("//tblDREVSysPasses");
                                first.firstChildElement("RecircOption").setText(option);
                                first.firstChildElement("SideStream").setText("20");
                            },
                            {}});
    variants.push_back({"pass 2 recycles 2 with option 1", [](xml::Document& d) {
                            xml::Node second = d.selectNodes("//tblDREVSysPasses")[1];
                            second.firstChildElement("RecircOption").setText("1");
                            second.firstChildElement("SideStream").setText("2");
                        }, {}});
    variants.push_back({"a small commercial system of large elements", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVCases/SmallCommercial").setText("1");
                        }, {}});
    variants.push_back({"three passes", [](xml::Document& d) { passesUpTo(d, 3); }, {}, Expect::RefusedAsNotHeld});
    // Names as the pass list shows them: an unnamed pass n is "Pass n", the name by which
    // the Configuration tab finds it.
    const auto named = [](const char* first, const char* second) {
        return [first, second](xml::Document& d) {
            d.selectNodes("//tblDREVSysPasses/Pass_Name")[0].setText(first);
            d.selectNodes("//tblDREVSysPasses/Pass_Name")[1].setText(second);
        };
    };
    variants.push_back({"two unnamed passes", named("", ""), {}});
    variants.push_back({"an unnamed pass and a pass named \"Pass 1\"", named("", "Pass 1"),
                        {{"tblDREVSysPasses", "Pass_Name"}}, Expect::RefusedAsNotHeld});
    variants.push_back({"a pass named \"pass 2\" and an unnamed pass", named("pass 2", " "),
                        {{"tblDREVSysPasses", "Pass_Name"}}, Expect::RefusedAsNotHeld});
    return variants;
}

// A refusal opens with the line of its kind and names one of the fields.
void expectRefusalNames(const Outcome& outcome, const OneChange& variant) {
    const std::size_t opening = outcome.refusal.find("\r\n\r\n");
    ASSERT_NE(opening, std::string::npos) << outcome.refusal;
    const std::string line = variant.expected == Expect::RefusedAsDamaged ? kDamaged : kNotHeld;
    EXPECT_EQ(outcome.refusal.substr(opening + 4, line.size()), line) << variant.name << "\n" << outcome.refusal;
    if (variant.named.empty()) return;
    bool named = false;
    for (const auto& [table, field] : variant.named) {
        // A concentration is named with its solute ("the concentration of Ca").
        const std::string label = field == "Concentration" ? "the concentration" : storage::ProjectFieldLabel(table, field);
        named = named || outcome.refusal.find(label) != std::string::npos;
    }
    EXPECT_TRUE(named) << outcome.refusal;
}

void holdForEvery(ProjectRoundTripTest& test, const std::vector<OneChange>& variants, const xml::Document& sample,
                  int& refused) {
    for (const OneChange& variant : variants) {
        xml::Document document = sample.clone();
        variant.change(document);
        const Outcome outcome = test.openAndSave(test.projectFile(document));
        EXPECT_EQ(outcome.refused, variant.expected != Expect::Kept)
            << variant.name << (outcome.refused ? " was refused: " + outcome.refusal : std::string(" was kept"));
        if (outcome.refused) {
            ++refused;
            if (variant.expected != Expect::Kept) expectRefusalNames(outcome, variant);
        }
        EXPECT_TRUE(outcome.problems.empty()) << variant.name << describe(outcome);
    }
}

TEST_F(ProjectRoundTripTest, EveryOneChangeOfASampleIsSavedAsItWasOpenedOrRefused) {
    const xml::Document onePass = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    const std::vector<OneChange> variants = variantsOf(onePass, types_);
    int refused = 0;
    holdForEvery(*this, variants, onePass, refused);
    // Both kinds are met: values held and values refused.
    EXPECT_GT(refused, 100);
    EXPECT_LT(refused, static_cast<int>(variants.size()) - 100);

    const xml::Document twoPasses = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/two_pass_blending.drev");
    int refusedOfTwo = 0;
    holdForEvery(*this, twoPassVariants(), twoPasses, refusedOfTwo);
    EXPECT_EQ(refusedOfTwo, 3) << "three passes, and two passes the pass list shows by one name";
}

}  // namespace
}  // namespace drev::rules::testing
