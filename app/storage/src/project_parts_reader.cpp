// The parts of a case in a project file: its feed waters with their solute
// concentrations, and its passes with their stages, the stage's vessel and its elements.
// Every part is read from below its own parent element, so cases, feeds, passes and
// stages are matched by the element they stand in, never by a number that another
// element might repeat.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/deep_copy.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/water_lists.h"
#include "project_io.h"

namespace drev::storage {
namespace {

// Booster and feed pumps without a stored efficiency are taken at 80 percent.
constexpr double kDefaultPumpEfficiency = 0.8;
constexpr const char* kDefaultBoosterOption = "Calc";

std::vector<xml::Node> childrenNamed(const xml::Node& parent, std::string_view name) {
    std::vector<xml::Node> found;
    for (xml::Node child = parent.firstChild(); child; child = child.nextSibling())
        if (child.isElementNamed(name)) found.push_back(child);
    return found;
}

// A stored count of vessels or elements: 0 means one (the open refuses fewer).
std::int16_t atLeastOne(std::int16_t count) { return count == 0 ? std::int16_t{1} : count; }

// What the open tells of a stage that names no element product, as of one whose product the
// configuration does not describe: its element is filled alike, and the calculation refuses
// it until the engineer chooses a product.
std::string noElementProductText() {
    return "The file names no element product for the stage. The element cannot be calculated until a product is "
           "chosen in " +
           ProjectFieldLabel("tblDREVSysStages", "Ele_ProdName") + ".";
}

}  // namespace

void cDREVMain::LoadFeeds(const std::shared_ptr<model::cDREVProjItem>& Case, const xml::Node& CaseElement) const {
    auto archive = detail::CurrentProjectArchive();
    const ProjectFieldTypes& types = archive->Types;
    auto feeds = Case->WaterFeeds();
    auto waterFed = Case->WaterFed();
    const std::vector<xml::Node> feedElements = childrenNamed(CaseElement, "tblDREVCaseFeed");
    for (const xml::Node& feedElement : feedElements) {
        auto field = [&](std::string_view name) { return detail::ReadField(types, feedElement, name); };
        // Every feed starts as a copy of the case's blended feed.
        feeds->Stream(nullptr);
        auto water = feeds->Stream();
        Case->CpWaterData(waterFed, water, false);
        water->FeedNum(field("Water_ID").AsInt16());
        water->ID(field("Water_Type_ID").AsInt16());
        water->Feeding_Fraction(field("Fraction").AsSingle());
        water->pH(field("PH").AsDouble());
        feeds->Add(water);
    }

    std::string cation;
    std::string anion;
    GetChemicalIons(Case->Balance_Chem(), cation, anion);
    for (std::size_t k = 0; k < feedElements.size(); ++k) {
        auto water = feeds->Item(static_cast<std::int32_t>(k) + 1);
        LoadFeedConc(water, feedElements[k]);
        water->CalBalancedConc(model::CalBase::IonicConc, cation, anion);
    }
}

void cDREVMain::LoadFeedConc(const std::shared_ptr<model::cWater>& Water, const xml::Node& FeedElement) const {
    auto archive = detail::CurrentProjectArchive();
    const ProjectFieldTypes& types = archive->Types;
    // The stored concentration of each solute identifier: the first element of an
    // identifier counts; one without a value, or without its Concentration, gives 0.
    std::map<std::int16_t, double> stored;
    for (const xml::Node& conc : childrenNamed(FeedElement, "tblDREVCaseFeedConc")) {
        const TypedValue id = detail::ReadField(types, conc, "Solute_ID");
        if (id.IsNull()) continue;
        const xml::Node valueElement = conc.firstChildElement("Concentration");
        double value = 0.0;
        if (valueElement) {
            const TypedValue concentration = types.Read(valueElement);
            if (!concentration.IsNull()) value = concentration.AsDouble();
        }
        stored.emplace(id.AsInt16(), value);
    }
    for (const auto& solute : *Water->Impurities()) {
        auto found = stored.find(solute->Component()->ID());
        solute->Concentration()->Value(found == stored.end() ? 0.0 : found->second);
    }
}

void cDREVMain::LoadPasses(const std::shared_ptr<model::cDREVProjItem>& Case, const xml::Node& CaseElement) const {
    auto archive = detail::CurrentProjectArchive();
    const ProjectFieldTypes& types = archive->Types;
    auto passes = Case->System()->Passes();
    for (const xml::Node& passElement : childrenNamed(CaseElement, "tblDREVSysPasses")) {
        auto field = [&](std::string_view name) { return detail::ReadField(types, passElement, name); };
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        pass->PassNum(field("Pass_Num").AsInt16());
        pass->Pump()->Pressure()->Value(field("Feed_Pressure").AsDouble());
        pass->ExitPressure()->Value(field("Exit_Pressure").AsDouble());
        pass->Pump()->Set_Point()->Value(field("Set_Value").AsDouble());
        pass->Conc_Ratio(field("Conc_Ratio").AsDouble());
        pass->fouling_factor(field("fouling_factor").AsDouble());
        pass->Pass_Name(model::Variant(field("Pass_Name").AsText()));
        pass->ID(field("Pass_ID").AsInt16());
        pass->RecircOption(field("RecircOption").AsInt16());
        pass->Recovery(field("Recovery").AsDouble());
        pass->SideStream(field("SideStream").AsDouble());
        pass->StageRecirc(field("StageRecirc").AsBoolean());

        // The pass's feed water type by name; a name the list lacks is added to it.
        auto feed = pass->feed_stream();
        const std::string waterType = field("Water_Type").AsText();
        if (!waterType.empty()) {
            feed->Water_Type(waterType);
            feed->ID(ToInteger16(GetDescID(storage::state().WaterTypeList, waterType)));
        } else {
            feed->ID(1);
            feed->Water_Type(GetDescName(storage::state().WaterTypeList, 1));
        }

        pass->TotalArea()->Value(field("TotalArea").AsDouble());
        feed->Flow()->Value(field("Feed_Flow").AsDouble());
        pass->permeate_stream()->Flow()->Value(field("Perm_Flow").AsDouble());
        // The concentrate flow is not stored: feed less permeate.
        pass->Concentrate_Stream()->Flow()->Value(
            chk::finite(feed->Flow()->Value() - pass->permeate_stream()->Flow()->Value(), "concentrate flow of a pass"));

        // The side feed's fields are present but may hold nothing: then the pass keeps
        // its own defaults.
        auto sideFeed = pass->SideFeed();
        if (const TypedValue v = field("SideFeedpH"); !v.IsNull()) sideFeed->pH(v.AsDouble());
        if (const TypedValue v = field("SideFeedChem"); !v.AsText().empty()) sideFeed->Dosing_Chem()->RName(v.AsText());
        if (const TypedValue v = field("SideFeedAmt"); !v.IsNull()) sideFeed->Dosing_Amt()->Value(v.AsDouble());
        if (const TypedValue v = field("DegasificationAmt"); !v.IsNull()) sideFeed->DegasData(v.AsDouble());
        if (const TypedValue v = field("DegasificationType"); !v.IsNull()) sideFeed->DegasOption(v.AsInt16());

        LoadStages(pass, passElement);
        passes->Add(pass);
    }
}

void cDREVMain::LoadStages(const std::shared_ptr<model::cSystemPass>& Pass, const xml::Node& PassElement) const {
    auto archive = detail::CurrentProjectArchive();
    const ProjectFieldTypes& types = archive->Types;
    auto stages = Pass->Stages();
    for (const xml::Node& stageElement : childrenNamed(PassElement, "tblDREVSysStages")) {
        auto field = [&](std::string_view name) { return detail::ReadField(types, stageElement, name); };
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        stage->ID(field("Stage_Num").AsInt16());
        stage->Stage_Name(field("SName").AsText());
        stage->BackPressure()->Value(field("Back_Pressure").AsDouble());
        stage->BoosterPump()->Pressure()->Value(field("PumpPressure").AsDouble());

        const TypedValue storedEfficiency = field("PumpEfficiency");
        const double efficiency = storedEfficiency.IsNull() ? kDefaultPumpEfficiency : storedEfficiency.AsDouble();
        stage->BoosterPump()->Efficiency(efficiency);
        // The pass's feed pump has no efficiency of its own in the file: stage 1's.
        if (stage->ID() == 1) Pass->Pump()->Efficiency(efficiency);

        std::string option =
            GetNodeValue(types, stageElement, "BoosterPumpOption", TypedValue::OfText(kDefaultBoosterOption)).AsText();
        stage->BoosterPumpOption(option.empty() ? std::string(kDefaultBoosterOption) : option);

        stage->PressDropInPlumbing()->Value(field("PDropPlumbing").AsDouble());
        stage->RecircleFrom(field("RecFrom").AsInt16());
        stage->RecircleRatio(field("RecRatio").AsDouble());
        stage->RecircleStream()->Flow()->Value(field("RecStream").AsDouble());
        stage->Num_PVs(atLeastOne(field("Num_PV").AsInt16()));

        // One vessel stands for all vessels of the stage.
        auto vessel = stage->PressureVessels()->PV();
        vessel->ID(1);
        vessel->PV_Name(field("PV_Name").AsText());
        const std::int16_t elementCount = atLeastOne(field("Num_Ele_In_PV").AsInt16());
        vessel->Num_Elements(elementCount);

        // A stage without a product keeps none: it is told, and calculated once the engineer
        // has chosen one (no product of the list is taken for it unseen).
        const std::string product = field("Ele_ProdName").AsText();
        const double foulingFactor = field("Fouling_Factor").AsDouble();
        const std::string membraneType = field("M_Type").AsText();

        auto elements = vessel->Elements();
        std::shared_ptr<model::cElement> first;
        for (std::int16_t k = 1; k <= elementCount; ++k) {
            elements->Element(nullptr);
            auto element = elements->Element();
            element->ProdName(product);
            element->Membrane()->fouling_factor(foulingFactor);
            element->Membrane()->MType(membraneType);
            if (k == 1) {
                // The product's data from the configuration; the pass's fouling factor,
                // when it has one, rules the membrane's. A product the configuration does
                // not describe is told once for the whole project, with its stages.
                std::string problem = AssignElementDataQuietly(element);
                if (trim(product).empty()) problem = noElementProductText();
                if (problem.empty()) {
                } else if (auto* problems = detail::StageProblems::current()) {
                    problems->add(problem, Pass->ID(), stage->ID());
                } else {
                    ShowStorageMessage(problem);
                }
                auto membrane = element->Membrane();
                if (Pass->fouling_factor() > 0 && Pass->fouling_factor() != membrane->fouling_factor())
                    membrane->fouling_factor(Pass->fouling_factor());
                first = element;
            } else {
                // The first element's streams are as new (a file holds no element streams):
                // each element keeps its own new streams instead of copies of them.
                CopyElement(first, element, false);
            }
            elements->Add(element);
        }
        stages->Add(stage);
    }
}

namespace detail {
namespace {
thread_local StageProblems* currentProblems = nullptr;
}  // namespace

StageProblems::StageProblems() : outer_(currentProblems) { currentProblems = this; }
StageProblems::~StageProblems() { currentProblems = outer_; }
StageProblems* StageProblems::current() { return currentProblems; }

void StageProblems::add(const std::string& description, std::int16_t pass, std::int16_t stage) {
    Problem* problem = nullptr;
    for (Problem& known : problems_)
        if (known.description == description) problem = &known;
    if (!problem) problem = &problems_.emplace_back(Problem{description, {}});
    if (!problem->places.empty() && problem->places.back().caseNumber == caseNumber && problem->places.back().pass == pass)
        problem->places.back().stages.push_back(stage);
    else
        problem->places.push_back({caseNumber, pass, {stage}});
}

std::string StageProblems::text() const {
    std::string text;
    for (const Problem& problem : problems_) {
        if (!text.empty()) text += "\r\n\r\n";
        for (std::size_t k = 0; k < problem.places.size(); ++k) {
            const Place& place = problem.places[k];
            if (k > 0) text += "; ";
            text += (k == 0 ? "Case " : "case ") + std::to_string(place.caseNumber) + ", pass " +
                    std::to_string(place.pass) + (place.stages.size() == 1 ? ", stage " : ", stages ");
            for (std::size_t s = 0; s < place.stages.size(); ++s) {
                if (s > 0) text += s + 1 == place.stages.size() ? " and " : ", ";
                text += std::to_string(place.stages[s]);
            }
        }
        // The description as the rest of the sentence.
        std::string description = problem.description;
        if (description.starts_with("The ")) description[0] = 't';
        text += ": " + description;
    }
    return text;
}

}  // namespace detail

}  // namespace drev::storage
