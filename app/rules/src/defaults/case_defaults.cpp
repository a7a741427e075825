// A new case from defaults: the project's unit set and analyst from the settings, the
// case's waters, one system of default passes, stages, vessels and elements, appended to
// the project only when every step succeeded.
#include "drev/rules/defaults/case_defaults.h"

#include <cmath>
#include <exception>
#include <string>

#include "default_case_build.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/ole_date.h"
#include "drev/base/text.h"
#include "drev/rules/defaults/default_feed_water.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/case_numbers.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/pass_names.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

constexpr const char* kSource = "InitProjectFromDefaults";
// A pass pump without a default pressure: a pressure just above 0 marks it as controlled.
constexpr double kControlledPumpPressure = 0.000001;
// A new stage's plumbing pressure drop, psig.
constexpr double kPlumbingPressureDropPsig = 5.0;

// An element product of the defaults that the configuration's element-type table lacks.
struct DefaultElementMissing {};

// The members of the project that a new case sets, gathered first and written only once
// the case is complete.
struct ProjectHeader {
    std::int16_t unitSet = 0;
    std::string unitSetName;
    std::int16_t flowIndex = 0;
    std::int16_t pressureIndex = 0;
    // 0 stands for a project without a temperature unit; buildDefaultCase then looks up Celsius.
    std::int16_t temperatureIndex = 0;
    std::string company;
    std::string person;
};

// A default stage or pass number checked against the ranges of the default data.
void requireWithin(int value, int limit, const char* what) {
    // The limit itself is allowed. This runs before the loops, whose counters index the default
    // tables, so a count that is too large stops the build before a read past their end. A count
    // below 1 passes, and the loop then does not run.
    if (value > limit)
        raise(err::SubscriptOutOfRange,
              std::string("The default data hold more ") + what + " than " + std::to_string(limit) + ".", kSource);
}

// Fills the one vessel of a stage. The default tables are indexed by stage first and pass second,
// both counted from 1.
void buildElements(model::cSystemPass& pass, model::cPV& vessel, int s, int p, const detail::DefaultCaseUnits& units) {
    const auto& d = rules::state().Defaults;
    auto elements = vessel.Elements();
    // The product name is kept in two parts, each trimmed before joining: " AB " and "C " give
    // "ABC". An empty second part leaves the first unchanged.
    const std::string product = trim(d.DefProdName[s][p]) + trim(d.DefProdNameAlt[s][p]);
    for (int e = 1; e <= d.DefNumElements[s][p]; ++e) {
        elements->Element(nullptr);
        auto element = elements->Element();
        element->ID(static_cast<std::int16_t>(e));
        element->ProdName(product);
        auto membrane = element->Membrane();
        membrane->ID(ToInteger16(d.DefMembraneID[s][p]));
        membrane->A_value()->Unit(units.aValueText);
        membrane->A_value()->Unit_Index(units.aValueIndex);
        membrane->MType(d.DefMType[s][p]);
        // The product's data are assigned once, for the first element, and the others are copied
        // from it. That works because the first element is added at the end of its own round,
        // before the second asks for Item(1).
        if (e == 1)
            storage::AssignElementData(element);
        else
            storage::CopyElement(elements->Item(1), element, true);
        // Fetched again after the assignment or copy, so that the fouling factor goes to the
        // membrane the element holds now.
        membrane = element->Membrane();
        // The pass's factor takes precedence over the one that came with the product, so
        // buildPasses must set it before it builds the stages.
        if (pass.fouling_factor() > 0 && pass.fouling_factor() != membrane->fouling_factor())
            membrane->fouling_factor(pass.fouling_factor());
        // An element still without a type after the assignment ends the whole build.
        // InitProjectFromDefaults catches this apart from other errors and shows its own text.
        if (trim(element->Ele_Type()).empty()) throw DefaultElementMissing{};
        elements->Add(element);
    }
}

void buildStages(model::cSystemPass& pass, int p, const detail::DefaultCaseUnits& units) {
    const auto& d = rules::state().Defaults;
    requireWithin(d.DefNumStages[p], storage::LegacyDefaults::kStages, "stages in a pass");
    const storage::cDREVMain main;
    auto stages = pass.Stages();
    for (int s = 1; s <= d.DefNumStages[p]; ++s) {
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        stage->ID(static_cast<std::int16_t>(s));
        stage->Stage_Name("Stage " + std::to_string(s));
        stage->Num_PVs(static_cast<std::int16_t>(d.DefNumPVs[s][p]));
        auto vessel = stage->PressureVessels()->PV();
        vessel->ID(1);
        vessel->PV_Name("Pressure Vessel");
        vessel->Num_Elements(static_cast<std::int16_t>(d.DefNumElements[s][p]));

        auto pressureDrop = stage->PressDropInPlumbing();
        pressureDrop->Unit_Index(units.pressureIndex);
        // The constant is in psig, so it is converted whenever the project's pressure unit is
        // another one; stored as it stands, 5 would be read as 5 of that unit.
        pressureDrop->Value(units.pressureIndex == storage::puPsig
                                ? kPlumbingPressureDropPsig
                                : main.ConvertUnit(units.pressureIndex, storage::ucPressure, kPlumbingPressureDropPsig,
                                                   storage::puPsig));

        buildElements(pass, *vessel, s, p, units);

        // The one default stage pressure goes either to the booster pump or to the back pressure.
        // The test is a bitwise AND: flags 1 and 1 give 1 and select the back pressure, while 1
        // and 0, or 1 and 2, give 0 and select the booster.
        if ((d.DefStagePressFlag1[p] & d.DefStagePressFlag2[p]) == 0)
            stage->BoosterPump()->Pressure()->Value(d.DefStagePress[s][p]);
        else
            stage->BackPressure()->Value(d.DefStagePress[s][p]);
        stage->RecircleStream()->Flow()->Value(units.flow(d.DefRecircFlow[s][p]));
        stage->RecircleRatio(d.DefRecircRatio[s][p]);
        stage->RecircleFrom(static_cast<std::int16_t>(d.DefRecircFrom[s][p]));
        // One stage with a recycle source is enough to switch the pass on; later stages without a
        // source do not switch it off.
        if (stage->RecircleFrom() > 0) pass.StageRecirc(true);
        stages->Add(stage, std::to_string(s));
    }
}

// Each pass is filled in a fixed order: its fouling factor before its stages, which read it, and
// its streams and pump before the set point is calculated. The pass joins the system only at the
// end.
void buildPasses(model::cDREVProjItem& item, const detail::DefaultCaseUnits& units) {
    const auto& d = rules::state().Defaults;
    requireWithin(d.DefNumPasses, storage::LegacyDefaults::kPasses, "passes");
    const storage::cDREVMain main;
    auto system = item.System();
    auto passes = system->Passes();
    auto fed = item.WaterFed();
    for (int p = 1; p <= d.DefNumPasses; ++p) {
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        pass->ID(static_cast<std::int16_t>(p));
        pass->PassNum(static_cast<std::int16_t>(p));
        pass->Pass_Name(model::Variant(storage::PassNameOf(static_cast<std::int16_t>(p))));
        auto feed = pass->feed_stream();
        // The first pass is fed by the case's own water, so the fed water must be in place before
        // the passes are built. Later passes start with ID 1 and the matching water type.
        if (p == 1) {
            feed->ID(fed->ID());
            feed->Water_Type(fed->Water_Type());
        } else {
            feed->ID(1);
            feed->Water_Type(main.GetDescName(storage::state().WaterTypeList, 1));
        }
        pass->TotalArea()->Value(d.DefPassArea[p]);
        pass->TotalArea()->Unit_Index(units.areaIndex);
        pass->TotalArea()->Unit(units.areaText);
        // The defaults hold a percentage and the pass a fraction: 75 becomes 0.75.
        pass->Recovery(d.DefPassRecovery[p] / 100);

        // The system's feed is that of the first pass, and its permeate, set below, that of the
        // last. With a single pass both come from the same one.
        if (p == 1) system->feed_stream()->Flow()->Value(units.flow(d.DefFeedFlow[1]));
        feed->Flow()->Value(units.flow(d.DefFeedFlow[p]));
        feed->TDS()->Value(d.DefFeedTDS[p]);
        pass->permeate_stream()->Flow()->Value(units.flow(d.DefPermFlow[p]));
        // The concentrate is what is left of the feed: 100 in and 75 permeate leave 25. Both flows
        // must be set before this line.
        pass->Concentrate_Stream()->Flow()->Value(feed->Flow()->Value() - pass->permeate_stream()->Flow()->Value());
        if (p == d.DefNumPasses) system->permeate_stream()->Flow()->Value(units.flow(d.DefPermFlow[p]));

        auto pump = pass->Pump();
        // Only whether the default ID is zero counts, not its number: in pass 2 an ID of 7 becomes
        // 2, and 0 stays 0. The exit pressure ID below follows the same rule.
        pump->ID(static_cast<std::int16_t>(d.DefPumpID[p] != 0 ? p : 0));
        pump->Pressure()->Value(d.DefFeedPressure[p] > 0 ? d.DefFeedPressure[p] : kControlledPumpPressure);
        pump->Set_Point()->Value(units.flow(d.DefPermFlow[p]));
        pass->ExitPressure()->ID(d.DefExitPressID[p] != 0 ? p : 0);
        pass->ExitPressure()->Value(d.DefExitPress[p]);
        const double fouling = d.DefFoulingFactor[p];
        // Only factors above 0 and up to 1 are taken: 0.85 is kept, while 0 or 1.2 becomes 1.
        pass->fouling_factor(fouling > 0 && fouling <= 1 ? fouling : 1.0);

        buildStages(*pass, p, units);

        pass->SideStream(d.DefSideStream[pass->PassNum()]);
        pass->Conc_Ratio(d.DefConcRatio[pass->PassNum()]);
        pass->RecircOption(static_cast<std::int16_t>(d.DefRecircOption));
        pass->CalcPumpSetPoint();
        passes->Add(pass, std::to_string(p));
    }
}

// The new case, built completely; the project is only read.
std::shared_ptr<model::cDREVProjItem> buildDefaultCase(model::cDREVProject& project, std::int16_t unitSet,
                                                       ProjectHeader& header) {
    // Results for the project go into header instead of the project, so an exception at any step
    // leaves the project as it was.
    const storage::cDREVMain main;
    auto item = std::make_shared<model::cDREVProjItem>();

    // Settings, unit set and analyst.
    header.unitSet = unitSet;
    header.temperatureIndex = project.Temperature_Unit();
    header.company = rules::state().CompanyName;
    header.person = rules::state().UserName;
    // An OLE date counts days, with the time of day as the fraction; floor keeps the date alone.
    item->DateLastUpdated(std::floor(oleDateNow()));
    item->SmallCommercial(0);
    item->System()->EnablePWTdP(true);
    // An ID of 0 is written even when it equals the setting. The name is looked up afterwards,
    // from the ID the case ends up with.
    if (item->Balance_Chem()->ID() != rules::state().BalanceChem || item->Balance_Chem()->ID() == 0)
        item->Balance_Chem()->ID(rules::state().BalanceChem);
    item->Balance_Chem()->RName(
        main.GetDescName(storage::state().BalanceChemList, static_cast<std::int16_t>(item->Balance_Chem()->ID())));
    header.unitSetName = main.GetDescName(storage::state().UnitSetList, header.unitSet);
    header.flowIndex = storage::FlowUnitOfUnitSet(header.unitSet);
    header.pressureIndex = storage::PressureUnitOfUnitSet(header.unitSet);
    if (header.temperatureIndex == 0)
        header.temperatureIndex = storage::FindUnitIndexByName("Celsius", storage::state().TempUnits);

    // Flow, pressure and temperature go from index to name. Concentration, area and A value go the
    // other way: their names are already in the structure and the index is looked up.
    detail::DefaultCaseUnits units;
    units.flowIndex = header.flowIndex;
    units.pressureIndex = header.pressureIndex;
    units.temperatureIndex = header.temperatureIndex;
    units.flowText = storage::GetUnitNameByIndex(header.flowIndex, storage::state().FlowUnits);
    units.pressureText = storage::GetUnitNameByIndex(header.pressureIndex, storage::state().PressUnits);
    units.temperatureText = storage::GetUnitNameByIndex(header.temperatureIndex, storage::state().TempUnits);
    units.concentrationIndex = storage::FindUnitIndexByName(units.concentrationText, storage::state().ConcUnits);
    units.areaIndex = storage::FindUnitIndexByName(units.areaText, storage::state().AreaUnits);
    units.aValueIndex = storage::FindUnitIndexByName(units.aValueText, storage::state().AValueUnits);

    // The waters and the case header.
    detail::DefaultFeedSums sums;
    detail::BuildCaseFeedFrame(*item, units);
    // The dosing chemical by name and, as the project file keeps it, by identifier.
    item->Dosing_Chem()->RName(rules::state().Defaults.DefDosingChem != 0 ? "HCl" : "H2SO4");
    item->Dosing_Chem()->ID(main.GetDescID(storage::state().DosingChemList, item->Dosing_Chem()->RName()));
    item->AcidAdded()->Value(rules::state().Defaults.DefAcidDose);
    const auto number = storage::NewCaseNumber(project);
    // No free case number ends the build with a message instead of reusing a number.
    if (!number) raise(err::Overflow, storage::NoCaseNumberLeftText, kSource);
    item->ItemNum(*number);
    item->System()->ID(1);
    item->System()->SName("User System");
    detail::BuildCaseFeedAnalysis(*item, units, sums);
    detail::BuildFeedWaters(*item, units, sums);
    // Replaces the 0 set above, now from the design-guideline set of the first default water type.
    item->SmallCommercial(FindWaterTypeId(static_cast<std::int16_t>(rules::state().Defaults.DefWaterType[1])));
    detail::SetEntryModeAndBlend(*item, sums);
    InitCaseFeedWater(item);
    // Markers of a scaling calculation not yet run; not temperatures.
    item->Fed_Adjusted()->Temperature()->Value(kScalingNotRunMark);
    item->Fed_Rejected()->Temperature()->Value(kScalingNotRunMark);

    // The system.
    buildPasses(*item, units);
    auto system = item->System();
    // CalcSystemRecovery gives a percentage and the system keeps a fraction. It reads the flows of
    // the first and last pass, so the passes must be built first.
    system->Recovery(CalcSystemRecovery(system->Passes()) / 100);
    item->ScalingRecovery(system->Recovery());
    main.AssignStreamUnit2Proj(item, item->WaterFed());
    return item;
}

void showFailure(const std::string& text) { prompts().message(text, MsgButtons::OK, MsgIcon::None, storage::state().AppTitle); }

}  // namespace

// Returns true only when the case was added. A missing project or a false FromSettings is raised
// inside the try block, so it ends like any other failure: a message to the user and false.
bool InitProjectFromDefaults(const std::shared_ptr<model::cDREVProject>& Project, bool FromSettings, bool NewProject) {
    // Done outside the try block, so the setting stays at 1 even when the case cannot be built.
    if (rules::state().UnitIndex == 0) rules::state().UnitIndex = 1;
    try {
        if (!Project) raise(err::ObjectNotSet, "There is no project to add the case to.", kSource);
        if (!FromSettings)
            raise(err::InvalidArgument, "A new case takes its analyst and units from the settings only.", kSource);
        // A new project takes the unit set of the settings; an open project keeps its own.
        const auto unitSet = static_cast<std::int16_t>(NewProject ? rules::state().UnitIndex : Project->Unit()->ID());
        ProjectHeader header;
        auto item = buildDefaultCase(*Project, unitSet, header);

        // Only now, with the case complete, does the project change.
        if (NewProject) Project->Unit()->ID(header.unitSet);
        Project->Unit()->RName(header.unitSetName);
        Project->Flow_Unit_Idx(header.flowIndex);
        Project->Press_Unit_Idx(header.pressureIndex);
        Project->Temperature_Unit(header.temperatureIndex);
        Project->Analyzer()->Company(header.company);
        Project->Analyzer()->PersonName(header.person);
        Project->Proj_Cases()->Add(item);
        return true;
    } catch (const DefaultElementMissing&) {
        // DefaultElementMissing does not derive from std::exception, so the handler below would
        // not catch it.
        showFailure(kDefaultElementMissingText);
    } catch (const std::exception& error) {
        showFailure(error.what());
    }
    return false;
}

// A percentage: the last pass's permeate over the first pass's feed, so 60 out of 100 gives 60.
// Callers that need a fraction divide by 100.
double CalcSystemRecovery(const std::shared_ptr<model::colSysPasses>& Passes) {
    if (!Passes || Passes->Count() == 0) return 0;
    const double feedFlow = Passes->Item(1)->feed_stream()->Flow()->Value();
    // Written as a negation so that a feed flow that is not a number also gives 0, as zero and
    // negative flows do.
    if (!(feedFlow > 0)) return 0;
    const double permeateFlow = Passes->Item(Passes->Count())->permeate_stream()->Flow()->Value();
    return chk::div(100 * permeateFlow, feedFlow, "system recovery");
}

// Returns 1 for small commercial only and 0 otherwise. A missing list, an unknown code, and an
// entry without a readable number all give 0 too.
std::int16_t FindWaterTypeId(std::int16_t Code) {
    if (!storage::state().WaterTypeList) return 0;
    for (const auto& entry : *storage::state().WaterTypeList) {
        if (!entry || entry->ID() != Code) continue;
        auto texts = entry->Descs();
        if (!texts || texts->Count() == 0) return 0;
        // The first description is the water type's design-guideline set: 0 both sets,
        // 1 standard systems only, 2 small commercial systems only.
        const auto number = storage::ReadNumber(texts->Item(1), storage::StoredNumberLocale());
        if (!number) return 0;
        const double whole = std::nearbyint(*number);
        // The number is rounded first: 0 and 1 give 0, while 2, or 1.6 rounded to 2, gives 1.
        return static_cast<std::int16_t>(whole != 0 && whole != 1 ? 1 : 0);
    }
    return 0;
}

// The mapping cannot be reversed, since codes 1 and 2 share a result. Codes outside 1 to 7 give 0.
std::int32_t MapDefaultUnitCode(std::int16_t Code) {
    switch (Code) {
    case 1: return 1;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 6;
    case 7: return 8;
    default: return 0;
    }
}

}  // namespace drev::rules
