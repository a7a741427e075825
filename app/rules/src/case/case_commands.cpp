// Adding, removing and renumbering the cases of the project on the entry form, and the
// case buttons' "Update".
//
// A case joins as the last case, numbered by NewCaseNumber (drev/storage/case_numbers.h). An add that
// fails leaves the project, the case pick list, the current case and the changed flag as
// they were.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "drev/rules/form/entry_form_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/case_numbers.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/default_data.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/storage_state.h"

namespace drev::rules::form {
namespace {

// The most cases a project may hold: the setting "MaxNumCase" (default 10). A stored
// value that is not a whole number ("inf", "nan", "3.5", "many") counts as the default.
constexpr int kDefaultMaxCases = 10;

int maxNumberOfCases() {
    const auto value = SettingToNumber(GetRegistryValue(kMainSection, "MaxNumCase", std::to_string(kDefaultMaxCases)));
    if (!value || *value != std::trunc(*value) || *value < -1e9 || *value > 1e9) return kDefaultMaxCases;
    return static_cast<int>(*value);
}

// What an add from the defaults may change in the project's header, to put back when the
// new case cannot be completed.
struct ProjectHeader {
    explicit ProjectHeader(model::cDREVProject& project)
        : unitName(project.Unit()->RName()),
          unitID(project.Unit()->ID()),
          flow(project.Flow_Unit_Idx()),
          pressure(project.Press_Unit_Idx()),
          temperature(project.Temperature_Unit()),
          person(project.Analyzer()->PersonName()),
          company(project.Analyzer()->Company()) {}
    void restore(model::cDREVProject& project) const {
        project.Unit()->RName(unitName);
        project.Unit()->ID(unitID);
        project.Flow_Unit_Idx(flow);
        project.Press_Unit_Idx(pressure);
        project.Temperature_Unit(temperature);
        project.Analyzer()->PersonName(person);
        project.Analyzer()->Company(company);
    }
    std::string unitName;
    std::int32_t unitID;
    std::int16_t flow, pressure, temperature;
    std::string person, company;
};

void copyFlow(model::cQty& target, const model::cQty& source) {
    target.Unit_Index(source.Unit_Index());
    target.Unit(source.Unit());
    target.Value(source.Value());
}

std::chrono::year_month_day today() {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

}  // namespace

void CaseEditing::mnuOptCaseAdd_Click() {
    auto project = form_.CurrentProject;
    auto cases = project->Proj_Cases();
    const int limit = maxNumberOfCases();
    if (cases->Count() >= limit) {
        prompts().message("The maximum number of cases for each project allowed is " + std::to_string(limit) +
                              ".\r\n\r\nYou may need to create another project for calculation.",
                          MsgButtons::OK, MsgIcon::None, storage::state().AppTitle);
        return;
    }
    // A project with every case number taken takes no further case.
    if (!storage::NewCaseNumber(*project)) {
        prompts().message(storage::NoCaseNumberLeftText, MsgButtons::OK, MsgIcon::None, storage::state().AppTitle);
        return;
    }
    const bool carryOver = prompts().message("Carry over all water data?", MsgButtons::YesNo, MsgIcon::None,
                                             "Use Same Water Feeding Data") == MsgResult::Yes;
    const std::int16_t currentBefore = rules::state().CurCase;

    if (carryOver) {
        storage::AddCopyOfCase(project, form_.currentCase());
    } else {
        rules::state().Defaults = storage::InitProgramData(storage::state().DataFolder / "Drev.bin", today());
        rules::state().IncludeIon = 1;
        rules::state().IncludeScaling = 1;
        const ProjectHeader header(*project);
        // A failed build has told the user why and left the project as it was.
        if (!InitProjectFromDefaults(project, true, false)) return;
        const long count = cases->Count();
        try {
            if (count > 1) {
                // The new case keeps the previous case's system and feed flow.
                auto previous = cases->Item(count - 1);
                auto added = cases->Item(count);
                auto system = added->System();
                storage::CopySystem(previous->System(), system, false);
                added->System(system);
                copyFlow(*added->WaterFed()->Flow(), *previous->System()->feed_stream()->Flow());
                if (added->WaterFeeds()->Count() > 0) {
                    auto firstFeed = added->WaterFeeds()->Item(1);
                    copyFlow(*firstFeed->Flow(), *added->System()->feed_stream()->Flow());
                    if (previous->WaterFeeds()->Count() > 0)
                        firstFeed->Temperature()->Unit_Index(
                            previous->WaterFeeds()->Item(1)->Temperature()->Unit_Index());
                }
            }
        } catch (...) {
            cases->Remove(count);
            header.restore(*project);
            rules::state().CurCase = currentBefore;
            throw;
        }
    }

    // The current case is the new one, by its place (the last); the list names it by its number.
    const std::int32_t added = cases->Item(cases->Count())->ItemNum();
    rules::state().CurCase = static_cast<std::int16_t>(cases->Count());
    form_.state.addItem(entry_window::CaseList, std::to_string(added));
    rules::state().ProjChanged = true;
    FormPickList caseList(form_.state, entry_window::CaseList);
    storage::SelectComboItemByIndex(caseList, static_cast<std::int16_t>(added), "");
    if (form_.state.at("SSTab1").value == TabScaling && !form_.currentCase()->EnterIons())
        form_.state.setValue(ControlId{"SSTab1", -1}, TabFeed);
}

void CaseEditing::mnuOptCaseDelete_Click() {
    auto project = form_.CurrentProject;
    auto cases = project->Proj_Cases();
    if (cases->Count() < 2) {
        prompts().message("You need at least one case in the project.", MsgButtons::OK, MsgIcon::None,
                          "This Case Can Not Be Deleted");
        return;
    }
    const std::string chosen = form_.state.text(entry_window::CaseList);
    const auto chosenNumber = detail::entryNumber(chosen);
    if (!chosenNumber) {
        prompts().message("Select a case to delete.", MsgButtons::OK, MsgIcon::None, "Case number not selected");
        return;
    }
    const std::int32_t number = *chosenNumber;
    if (prompts().message("Are you sure you want to delete case #" + std::to_string(number) + "?",
                          MsgButtons::YesNo, MsgIcon::Question, "Delete a Case") != MsgResult::Yes)
        return;

    // Of several cases with the number, the first one goes.
    long removed = 0;
    for (long position = cases->Count(); position >= 1; --position)
        if (cases->Item(position)->ItemNum() == number) removed = position;
    if (removed == 0) return;
    cases->Remove(removed);

    if (number == 1) {
        // The cases numbered after it move up a number, wherever they stand (a file may list
        // case 2 before case 1), so that each keeps a number of its own.
        for (const auto& item : *cases)
            if (item->ItemNum() > number) item->ItemNum(item->ItemNum() - 1);
    } else {
        for (long position = 1; position <= cases->Count(); ++position)
            cases->Item(position)->ItemNum(static_cast<std::int32_t>(position));
    }
    rules::state().ProjChanged = true;

    // The case that followed the removed one is shown; after the last, the new last one.
    // The case is gone whatever happens in showing the next one.
    try {
        FillCaseList();
        std::int32_t shown = number;
        if (!GetCaseByNum(shown)) shown = std::max<std::int32_t>(cases->Count(), project->GetMaxCaseNum());
        FormPickList caseList(form_.state, entry_window::CaseList);
        storage::SelectComboItemByIndex(caseList, static_cast<std::int16_t>(shown), "");
    } catch (const std::exception&) {
    }
    rules::state().ProjChanged = true;
}

void CaseEditing::mnuOptCaseReset_Click() {
    RenumberCases();
    FillCaseList();
}

void CaseEditing::mnuOptImport_Click() {}

void CaseEditing::UpdateCaseSystem() {
    if (form_.state.at("chkSysPass").value >= 1) form_.system().ApplyNumberOfPasses(form_.currentCase()->System());
}

void CaseEditing::SaveProjectInfo() {
    auto project = form_.CurrentProject;
    const FormState& state = form_.state;
    project->Proj_Name(trim(state.text(entry_window::ProjectName)));
    project->Proj_Info(state.text(project_info_tab::ProjectInformation));
    project->Analyzer()->PersonName(trim(state.text(project_info_tab::AnalystName)));
    project->Analyzer()->Company(trim(state.text(project_info_tab::CompanyName)));
    const std::string unitSet = trim(RightOfDelimiter(state.text(project_info_tab::UnitSet), ":"));
    project->Unit()->RName(unitSet);
    project->Unit()->ID(storage::cDREVMain().GetDescID(storage::state().UnitSetList, unitSet));
    form_.system().ApplyPassesIfSystemPass();
}

}  // namespace drev::rules::form
