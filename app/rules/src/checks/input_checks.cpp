// The check of a case before its run: values that no plant can have.
#include "drev/rules/checks/input_checks.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/plant_limits.h"
#include "drev/base/text.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/runtime/network_parts.h"
#include "drev/runtime/stream_map.h"
#include "drev/runtime/sys_calc.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/feed_shares.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace input_checks {

using plant_limits::Span;
using Range = Span;

// A number the message computes or converts (a limit in the project's units, a sum, a
// default converted into the project's units) is shown with at most this many significant
// digits; a value out of its range with at most kOutsideDecimals decimals (shownOutside).
constexpr int kShownDigits = 4;

// A value as the message names it: as it was entered (the plain form of the user's
// region); a value that is not finite by its kind.
std::string shown(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return storage::ShowPlainNumber(value);
}

// A value out of its range as the message names it: at most kOutsideDecimals decimals (a
// flow derived from a typed flux has every digit of the division), rounded away from the
// range, so that it never reads as inside it; a value too large for decimals as it is.
constexpr int kOutsideDecimals = 4;
std::string shownOutside(double value, const Range& range) {
    const double scale = std::pow(10.0, kOutsideDecimals);
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return shown(value);
    const double scaled = value * scale;
    double rounded = std::round(scaled);
    if (value > range.highest || (value == range.highest && !range.highestIncluded)) rounded = std::ceil(scaled);
    else if (value < range.lowest || (value == range.lowest && !range.lowestIncluded)) rounded = std::floor(scaled);
    return storage::ShowPlainNumber(rounded / scale);
}

// A number the message computes, rounded to kShownDigits significant digits; `inward`
// rounds an end of a range towards its inside (up for a lowest value, down for a highest),
// so that a value shown inside the range is never refused.
std::string computed(double value, int inward = 0) {
    if (!std::isfinite(value) || value == 0.0) return shown(value);
    const double scale = std::pow(10.0, kShownDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    const double scaled = value * scale;
    double rounded = std::round(scaled);
    if (inward > 0) rounded = std::ceil(scaled - 1e-9);
    if (inward < 0) rounded = std::floor(scaled + 1e-9);
    return storage::ShowPlainNumber(rounded / scale);
}

// "above 0 and at most 2", "at least -14.7 psig and at most 10000 psig".
std::string rangeText(const Range& range, const std::string& unit) {
    std::string text;
    if (std::isfinite(range.lowest))
        text = (range.lowestIncluded ? "at least " : "above ") + computed(range.lowest, 1) + unit;
    if (std::isfinite(range.highest)) {
        if (!text.empty()) text += " and ";
        text += (range.highestIncluded ? "at most " : "below ") + computed(range.highest, -1) + unit;
    }
    return text;
}

// The problems found, each on a line of its own that names the case. A value refused in
// several stages of a pass (one back pressure for all stages, one booster pressure copied)
// is named once, with the stages it stands in.
class Findings {
public:
    explicit Findings(std::string caseName) : caseName_(std::move(caseName)) {}

    void add(const std::string& where, const std::string& text) { lines_.push_back({caseName_ + where, text, {}}); }
    // A value outside its range; `unit` with its leading blank ("" for none).
    void outside(const std::string& where, const std::string& field, double value, const Range& range,
                 const std::string& unit = {}) {
        if (range.holds(value)) return;
        add(where, refusal(field, value, range, unit));
    }
    // The same for a value of a stage of a pass.
    void outsideInStage(std::int32_t pass, std::int32_t stage, const std::string& field, double value,
                        const Range& range, const std::string& unit = {}) {
        if (range.holds(value)) return;
        addInStage(pass, stage, refusal(field, value, range, unit));
    }
    // A problem of a stage of a pass; the same problem of several stages is one line.
    void addInStage(std::int32_t pass, std::int32_t stage, const std::string& text) {
        const std::string where = ", pass " + std::to_string(pass);
        for (Line& line : lines_)
            if (line.place == caseName_ + where && !line.stages.empty() && line.text == text) {
                line.stages.push_back(stage);
                return;
            }
        lines_.push_back({caseName_ + where, text, {stage}});
    }
    std::vector<std::string> lines() && {
        std::vector<std::string> texts;
        for (const Line& line : lines_) texts.push_back(line.place + stagesText(line.stages) + ": " + line.text);
        return texts;
    }

private:
    struct Line {
        std::string place;
        std::string text;
        std::vector<std::int32_t> stages;   // of a stage value; empty otherwise
    };
    static std::string refusal(const std::string& field, double value, const Range& range, const std::string& unit) {
        const std::string what = std::isnan(value) ? " is not a number" : " lies outside its range";
        return "the " + field + " " + shownOutside(value, range) + (std::isnan(value) ? "" : unit) + what +
               "; it must be " +
               rangeText(range, unit) + ".";
    }
    // ", stage 2", ", stages 1 and 2", ", stages 1, 2 and 3".
    static std::string stagesText(const std::vector<std::int32_t>& stages) {
        if (stages.empty()) return {};
        std::string text = stages.size() == 1 ? ", stage " : ", stages ";
        for (std::size_t k = 0; k < stages.size(); ++k) {
            if (k > 0) text += k + 1 == stages.size() ? " and " : ", ";
            text += std::to_string(stages[k]);
        }
        return text;
    }

    std::string caseName_;
    std::vector<Line> lines_;
};

// Quantities in the project's units, their limits converted from the engine's.
class ProjectUnits {
public:
    explicit ProjectUnits(const model::cDREVProject& project)
        : flow_(project.Flow_Unit_Idx()), pressure_(project.Press_Unit_Idx()), temperature_(project.Temperature_Unit()) {
        if (flow_ < storage::fuGpm || flow_ > storage::fuM3d) flow_ = storage::fuGpm;
        if (pressure_ != storage::puBar) pressure_ = storage::puPsig;
        if (temperature_ != storage::tuFahrenheit) temperature_ = storage::tuCelsius;
    }
    std::string flowUnit() const { return " " + storage::GetUnitNameByIndex(flow_, storage::state().FlowUnits); }
    std::string pressureUnit() const { return " " + storage::GetUnitNameByIndex(pressure_, storage::state().PressUnits); }
    std::string temperatureUnit() const { return temperature_ == storage::tuFahrenheit ? " °F" : " °C"; }

    // The engine's limit in the project's unit.
    double flow(double gpm) const { return convert(flow_, storage::ucFlowRate, gpm, storage::fuGpm); }
    double pressure(double psig) const { return convert(pressure_, storage::ucPressure, psig, storage::puPsig); }
    double temperature(double celsius) const {
        return convert(temperature_, storage::ucTemperature, celsius, storage::tuCelsius);
    }

    // Ranges of a flow, a pressure and a temperature in the project's units.
    Range flowAboveZero() const { return {0.0, false, flow(plant_limits::MostFlowGpm), true}; }
    Range flowAtLeastZero() const { return {0.0, true, flow(plant_limits::MostFlowGpm), true}; }
    Range pressureAtLeastZero() const { return inPressureUnit(plant_limits::PressurePsig); }
    Range backPressure() const { return inPressureUnit(plant_limits::BackPressurePsig); }
    Range liquidWater() const {
        const Span& water = plant_limits::WaterTemperatureC;
        return {temperature(water.lowest), water.lowestIncluded, temperature(water.highest), water.highestIncluded};
    }

private:
    Range inPressureUnit(const Span& psig) const {
        return {pressure(psig.lowest), psig.lowestIncluded, pressure(psig.highest), psig.highestIncluded};
    }
    static double convert(std::int16_t to, storage::UnitCategory category, double value, std::int16_t from) {
        if (rules::state().DrevMain) return rules::state().DrevMain->ConvertUnit(to, category, value, from);
        return storage::cDREVMain().ConvertUnit(to, category, value, from);
    }

    std::int16_t flow_;
    std::int16_t pressure_;
    std::int16_t temperature_;
};

constexpr Range kEfficiency{0.0, false, 1.0, true};        // a pump's, above 0, at most 1
constexpr Range kShare = storage::ShareSpan;   // a feed water's share
constexpr Range kRecoveryPercent{0.0, false, 100.0, false};   // above 0 %, below 100 %
// The scaling recovery: at 100 % no concentrate would be left to judge.
constexpr Range kScalingRecoveryPercent = plant_limits::ScalingRecoveryPercent;
constexpr Range kPH = plant_limits::WaterPH;
constexpr Range kNotNegative{0.0, true, std::numeric_limits<double>::infinity(), false};
constexpr Range kDissolved = plant_limits::ConcentrationMgL;
constexpr Range kFoulingFactor = plant_limits::FoulingFactor;

std::string passText(std::int32_t pass) { return ", pass " + std::to_string(pass); }
std::string stageText(std::int32_t pass, std::int32_t stage) {
    return passText(pass) + ", stage " + std::to_string(stage);
}

void checkFeedWaters(model::cDREVProjItem& item, const ProjectUnits& units, Findings& found) {
    auto fed = item.WaterFed();
    found.outside("", "feed temperature", fed->Temperature()->Value(), units.liquidWater(), units.temperatureUnit());
    const double adjustedPH = item.Fed_Adjusted()->pH();
    if (adjustedPH != 0.0) found.outside("", "adjusted feed pH", adjustedPH, kPH);
    // The adjusted feed's temperature is the feed's unless it was set apart (0, or the mark
    // of a new case: not yet).
    const double adjustedTemperature = item.Fed_Adjusted()->Temperature()->Value();
    if (adjustedTemperature != 0.0 && adjustedTemperature != kScalingNotRunMark &&
        !(adjustedTemperature == fed->Temperature()->Value()))
        found.outside("", "adjusted feed temperature", adjustedTemperature, units.liquidWater(),
                      units.temperatureUnit());
    auto feeds = item.WaterFeeds();
    // The shares weigh the feeds' temperatures in either entry mode, their solutes too when
    // the feed is entered as ions: in either mode each lies in its range and together they
    // make the whole, as the open holds them (drev/storage/feed_shares.h).
    const auto shareInRange = [&](std::int32_t k) {
        found.outside(", feed water " + std::to_string(k), "share of the blend", feeds->Item(k)->Feeding_Fraction(),
                      kShare);
    };
    const auto checkShares = [&] {
        double shares = 0.0;
        for (const auto& water : *feeds) shares += water->Feeding_Fraction();
        if (feeds->Count() > 0 && std::isfinite(shares) && !storage::SharesMakeTheWhole(shares))
            found.add("", "the shares of the feed waters add up to " + storage::ShareSumText(shares) + "; " +
                              storage::ShareSumRule() + ".");
    };
    if (!item.EnterIons()) {
        found.outside("", "feed TDS", fed->TDS()->Value(), kDissolved, " " + fed->TDS()->Unit());
        for (std::int32_t k = 1; k <= feeds->Count(); ++k) shareInRange(k);
        checkShares();
        return;
    }
    for (std::int32_t k = 1; k <= feeds->Count(); ++k) {
        auto water = feeds->Item(k);
        const std::string where = ", feed water " + std::to_string(k);
        found.outside(where, "pH", water->pH(), kPH);
        shareInRange(k);
        double dissolved = 0.0;
        bool eachInRange = true;
        for (const auto& solute : *water->Impurities()) {
            const double mgL = solute->Concentration()->Value();
            found.outside(where, "concentration of " + solute->Component()->Short_Name(), mgL, kDissolved, " mg/L");
            eachInRange = eachInRange && kDissolved.holds(mgL);
            if (std::isfinite(mgL) && mgL > 0.0) dissolved += mgL;
        }
        if (eachInRange && dissolved > plant_limits::MostDissolvedMgL)
            found.add(where, "the concentrations add up to " + computed(dissolved) +
                                 " mg/L; all together they must be at most " + computed(kDissolved.highest) + " mg/L.");
    }
    checkShares();
}

void checkBalanceChemical(model::cDREVProjItem& item, Findings& found) {
    const std::int32_t id = item.Balance_Chem()->ID();
    if (!storage::state().BalanceChemList) return;
    std::string known;
    for (const auto& chemical : *storage::state().BalanceChemList) {
        if (chemical->ID() == id) return;
        known += (known.empty() ? "" : ", ") + trim(chemical->RName());
    }
    found.add("", "the balance chemical is none that the configuration offers; choose one of " + known +
                      " on the Project Info tab.");
}

// A stage with a pump of fixed pressure ahead of it: the back pressure and the drop in the
// plumbing must leave some of that pressure to drive permeate through the membranes.
void checkDrivingPressure(std::int32_t passNumber, std::int32_t stageNumber, double available, model::cStage& stage,
                          const ProjectUnits& units, Findings& found) {
    const double back = stage.BackPressure()->Value();
    const double drop = stage.PressDropInPlumbing()->Value();
    if (!(available > 0.0) || !std::isfinite(back + drop) || back + drop < available) return;
    found.add(stageText(passNumber, stageNumber),
              "the back pressure " + computed(back) + units.pressureUnit() + " and the pressure drop in the plumbing " +
                  computed(drop) + units.pressureUnit() + " leave nothing of the " + computed(available) +
                  units.pressureUnit() + " that the pumps give the stage to drive permeate through its membranes.");
}

void checkStages(model::cSystemPass& pass, std::int32_t passNumber, const ProjectUnits& units, Findings& found) {
    auto stages = pass.Stages();
    if (stages->Count() == 0) {
        found.add(passText(passNumber), "the pass has no stage.");
        return;
    }
    // The pressure the pumps give each stage at most, when every pump of the pass has a
    // fixed pressure: a pass pump pressure above 0 is controlled to the permeate flow
    // instead, and no pressure is known before the run.
    const double passPressure = pass.Pump()->Pressure()->Value();
    // The pass pump's efficiency is that of its first stage.
    // An efficiency of 0 is none entered: the engine takes its usual pump efficiency.
    if (passPressure > 0.0 && pass.Pump()->Efficiency() != 0.0)
        found.outside(passText(passNumber), "feed pump efficiency", pass.Pump()->Efficiency(), kEfficiency);
    const double firstBoost = stages->Item(1)->BoosterPump()->Pressure()->Value();
    // A booster of the first stage replaces the pass pump (the run sets its pressure to 0).
    const bool fixedPumps = !(passPressure > 0.0) || firstBoost > 0.0;
    double available = 0.0;
    for (std::int32_t s = 1; s <= stages->Count(); ++s) {
        auto stage = stages->Item(s);
        if (stage->Num_PVs() < 1)
            found.addInStage(passNumber, s, "the stage has " + std::to_string(stage->Num_PVs()) +
                                                " pressure vessels; it needs one at least.");
        auto vessel = stage->PressureVessels()->PV();
        if (vessel->Num_Elements() < 1)
            found.addInStage(passNumber, s, "the vessels hold " + std::to_string(vessel->Num_Elements()) +
                                                " elements; each needs one at least.");
        auto elements = vessel->Elements();
        if (elements->Count() >= 1) {
            auto element = elements->Item(1);
            if (trim(element->ProdName()).empty())
                found.addInStage(passNumber, s, "no element product is chosen; choose one in " +
                                                    storage::ProjectFieldLabel("tblDREVSysStages", "Ele_ProdName") +
                                                    ".");
            else if (!(element->Effective_Surface_Area()->Value() > 0.0) || !(element->Membrane()->A_value()->Value() > 0.0))
                found.addInStage(passNumber, s, "the element product " + QuotedValue(element->ProdName()) +
                                                    " is not one the configuration describes; choose a product of "
                                                    "the list.");
            // The pass's fouling factor is copied into every element: a stage's is named
            // only where it differs from the pass's.
            const double fouling = element->Membrane()->fouling_factor();
            if (!(fouling == pass.fouling_factor()) && !(std::isnan(fouling) && std::isnan(pass.fouling_factor())))
                found.outsideInStage(passNumber, s, "fouling factor", fouling, kFoulingFactor);
        }
        auto booster = stage->BoosterPump();
        found.outsideInStage(passNumber, s, "booster pressure", booster->Pressure()->Value(),
                             units.pressureAtLeastZero(), units.pressureUnit());
        if (booster->Pressure()->Value() > 0.0 && booster->Efficiency() != 0.0)
            found.outsideInStage(passNumber, s, "booster pump efficiency", booster->Efficiency(), kEfficiency);
        found.outsideInStage(passNumber, s, "back pressure", stage->BackPressure()->Value(), units.backPressure(),
                             units.pressureUnit());
        found.outsideInStage(passNumber, s, "pressure drop in the plumbing", stage->PressDropInPlumbing()->Value(),
                             units.pressureAtLeastZero(), units.pressureUnit());
        found.outsideInStage(passNumber, s, "recycle flow", stage->RecircleStream()->Flow()->Value(),
                             units.flowAtLeastZero(), units.flowUnit());
        found.outsideInStage(passNumber, s, "recycle ratio", stage->RecircleRatio(), kNotNegative);

        const double boost = booster->Pressure()->Value();
        if (fixedPumps && std::isfinite(boost) && boost > 0.0) available += boost;
        if (fixedPumps) checkDrivingPressure(passNumber, s, available, *stage, units, found);
    }
    // A stage that takes a recycle (a flow above 0) takes it from the concentrate of the last
    // stage: the pass's streams show the recycle as a branch of that concentrate. No source
    // given, or one past the last stage, is the last stage (runtime::StageRecycleSource).
    const std::int32_t last = stages->Count();
    bool recycled = false;
    for (std::int32_t s = 1; s <= last; ++s) {
        auto stage = stages->Item(s);
        if (!runtime::TakesStageRecycle(*stage)) continue;
        recycled = true;
        const std::int32_t from = runtime::StageRecycleSource(*stage, last);
        if (from < last)
            found.add(stageText(passNumber, s), "the recycle comes from the concentrate of stage " + std::to_string(from) +
                                                    "; a stage recycle can only take the concentrate of the last stage "
                                                    "(stage " +
                                                    std::to_string(last) + ").");
    }
    // A stage recycle switched on needs a stage that takes one.
    if (pass.StageRecirc() && !recycled)
        found.add(passText(passNumber), "the stage recycle (\"Pass " + std::to_string(passNumber) + " Conc. to Pass " +
                                            std::to_string(passNumber) +
                                            " Feed\") is switched on, but no stage takes a recycle; enter its "
                                            "\"Recycle Flow\" above 0 or switch the recycle off.");
    // Without a pump ahead of the first stage the feed reaches the membranes at no pressure.
    if (std::isfinite(passPressure) && passPressure == 0.0 && !(firstBoost > 0.0))
        found.add(passText(passNumber), "no pump drives the pass: its feed pressure is 0" + units.pressureUnit() +
                                            " and its first stage has no booster pressure, so no permeate can flow.");
}

// The degasification of the water ahead of a pass, as its field shows it: a share of the
// carbon removed in percent, or a partial pressure of carbon dioxide in atm.
void checkDegasification(model::cSystemPass& pass, const std::string& where, Findings& found) {
    if (!runtime::HasFeedAdjustment(pass)) return;
    auto side = pass.SideFeed();
    const Span& degas = plant_limits::Degasification;
    if (side->DegasOption() == 1)
        found.outside(where, "carbon removal of the degasification", side->DegasData() * 100,
                      {degas.lowest * 100, degas.lowestIncluded, degas.highest * 100, degas.highestIncluded}, " %");
    else if (side->DegasOption() == 2)
        found.outside(where, "CO2 pressure of the degasification", side->DegasData(), degas, " atm");
}

// The pass gives a concentrate: its permeate flow below its feed flow.
void checkGivesConcentrate(model::cSystemPass& pass, const std::string& where, const ProjectUnits& units,
                           Findings& found) {
    const double feed = pass.feed_stream()->Flow()->Value();
    const double permeate = pass.permeate_stream()->Flow()->Value();
    if (std::isfinite(feed) && std::isfinite(permeate) && feed > 0.0 && permeate >= feed)
        found.add(where, "the permeate flow " + computed(permeate) + units.flowUnit() + " is not below the feed flow " +
                             computed(feed) + units.flowUnit() + ": some water must leave as concentrate.");
}

void checkPasses(model::cDREVProjItem& item, const ProjectUnits& units, Findings& found) {
    auto system = item.System();
    auto passes = system->Passes();
    if (passes->Count() == 0) found.add("", runtime::NoPassText);
    for (std::int32_t p = 1; p <= passes->Count(); ++p) {
        auto pass = passes->Item(p);
        const std::string where = passText(p);
        // The recovery as the tab shows it, in percent.
        found.outside(where, "recovery", pass->Recovery() * 100.0, kRecoveryPercent, " %");
        const double feed = pass->feed_stream()->Flow()->Value();
        const double permeate = pass->permeate_stream()->Flow()->Value();
        found.outside(where, "feed flow", feed, units.flowAboveZero(), units.flowUnit());
        found.outside(where, "permeate flow", permeate, units.flowAboveZero(), units.flowUnit());
        checkGivesConcentrate(*pass, where, units, found);
        found.outside(where, "fouling factor", pass->fouling_factor(), kFoulingFactor);
        found.outside(where, "feed pressure", pass->Pump()->Pressure()->Value(), units.pressureAtLeastZero(),
                      units.pressureUnit());
        found.outside(where, "recycle ratio", pass->Conc_Ratio(), kNotNegative);
        checkDegasification(*pass, where, found);
        checkStages(*pass, p, units, found);
    }
    // The pass recycle switched on (its box, shown with pass 1) with its flow as the
    // calculation takes it (held to what pass 2's concentrate gives): a negative flow is
    // outside its range, and 0 makes nothing. A recycle flow of a pass without the box
    // ticked makes nothing and is not shown: it is not judged.
    if (runtime::PassRecycleSwitchedOnIn(*system)) {
        const double recycle = runtime::PassRecycleFlow(*system);
        found.outside(passText(1), "recycle flow", recycle, units.flowAtLeastZero(), units.flowUnit());
        if (recycle == 0)
            found.add(passText(1), "the pass recycle (\"Pass " + std::to_string(passes->Count()) +
                                       " Conc. to Pass 1 Feed\") is switched on, but its \"Recycle Flow\" is 0; enter a "
                                       "flow above 0 (Max gives the largest) or switch the recycle off.");
    }
    if (system->BlendPermeate()) {
        // Blended permeate is taken from the feed of a single pass, or from the permeate of
        // the pass before the last: below that flow, as the flow network splits it, so that
        // some of it goes on through the last pass.
        const std::int32_t n = passes->Count();
        const double source = n > 1 ? passes->Item(n - 1)->permeate_stream()->Flow()->Value()
                                    : item.WaterFed()->Flow()->Value();
        const bool known = std::isfinite(source) && source > 0.0;
        const Range blend{0.0, false, known ? source : units.flow(plant_limits::MostFlowGpm), !known};
        found.outside("", "permeate blend flow", system->BlendPermeateFlow()->Value(), blend, units.flowUnit());
    }
}

void checkScaling(model::cDREVProjItem& item, const ScalingInput& scaling, const ProjectUnits& units,
                  Findings& found) {
    if (scaling.temperature && !(*scaling.temperature == item.WaterFed()->Temperature()->Value()))
        found.outside("", "scaling temperature", *scaling.temperature, units.liquidWater(), units.temperatureUnit());
    if (scaling.recovery)
        found.outside("", "scaling recovery", *scaling.recovery * 100.0, kScalingRecoveryPercent, " %");
}

}  // namespace input_checks

plant_limits::Span BackPressureRange(const model::cDREVProject& project) {
    return input_checks::ProjectUnits(project).backPressure();
}

std::vector<std::string> FindImpossibleInput(const std::shared_ptr<model::cDREVProject>& project,
                                             std::int16_t caseNumber, const ScalingInput* scaling) {
    using namespace input_checks;
    if (!project) return {};
    auto item = project->Proj_Cases()->Item(caseNumber);
    Findings found("Case " + std::to_string(item->ItemNum()));
    const ProjectUnits units(*project);
    checkFeedWaters(*item, units, found);
    checkBalanceChemical(*item, found);
    if (scaling) checkScaling(*item, *scaling, units, found);
    checkPasses(*item, units, found);
    return std::move(found).lines();
}

std::vector<std::string> FindImpossibleScalingInput(const std::shared_ptr<model::cDREVProject>& project,
                                                    std::int16_t caseNumber, const ScalingInput& scaling) {
    using namespace input_checks;
    if (!project) return {};
    auto item = project->Proj_Cases()->Item(caseNumber);
    Findings found("Case " + std::to_string(item->ItemNum()));
    const ProjectUnits units(*project);
    // The scaling calculation balances with the form's ions, not through the case's chemical.
    checkFeedWaters(*item, units, found);
    checkScaling(*item, scaling, units, found);
    // With the pass recycle the concentration factor is that of pass 1's concentrate (the
    // raw feed over it, drev/rules/water_chemistry/scaling_steps.h): pass 1 must give one.
    auto system = item->System();
    if (runtime::PassRecycleOn(*system)) checkGivesConcentrate(*system->Passes()->Item(1), passText(1), units, found);
    return std::move(found).lines();
}

std::string RefusalText(const char* heading, const std::vector<std::string>& lines) {
    std::string text = heading;
    for (const std::string& line : lines) text += "\r\n" + line;
    return text;
}

void CheckCalculationInput(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber,
                           const ScalingInput* scaling) {
    const std::vector<std::string> lines = FindImpossibleInput(project, caseNumber, scaling);
    if (lines.empty()) return;
    raise(err::InvalidArgument, RefusalText(kCalculationRefused, lines), "CheckCalculationInput");
}

}  // namespace drev::rules
