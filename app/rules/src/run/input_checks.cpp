// The check of a case before its run: values that no plant can have.
#include "drev/rules/run/input_checks.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/units.h"

namespace drev::entry {
namespace input_checks {

// Limits beyond which a number has no meaning for a membrane plant, in the engine's units.
// Flows: a hundred times the largest plants built (about 180,000 gpm of permeate).
constexpr double kMostFlowGpm = 1.0e7;
// Pressures: eight times the highest rating of any spiral-wound element (1,200 psig).
constexpr double kMostPressurePsig = 1.0e4;
// Dissolved solids: a litre of water holds less than a kilogram of them.
constexpr double kMostDissolvedMgL = 1.0e6;
// Water is liquid from 0 °C up to, not including, 100 °C, as the engine calculates it.
constexpr double kLowestTemperatureC = 0.0;
constexpr double kTemperatureBoundC = 100.0;
constexpr double kHighestPH = 14.0;
// The shares of the feed waters add up to 1 within this (they are single-precision).
constexpr double kShareTotalTolerance = 1.0e-3;

// A range of a value: its ends, each included or not; an infinite end is open.
struct Range {
    double low;
    bool lowIncluded;
    double high;
    bool highIncluded;

    bool holds(double value) const {
        if (!std::isfinite(value)) return false;
        const bool aboveLow = lowIncluded ? value >= low : value > low;
        const bool belowHigh = highIncluded ? value <= high : value < high;
        return aboveLow && belowHigh;
    }
};

// A value as the message names it: in the plain form of the user's region; a value that
// is not finite by its kind.
std::string shown(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return storage::ShowPlainNumber(value);
}

// "above 0 and at most 1", "at least 0 psig and at most 10000 psig".
std::string rangeText(const Range& range, const std::string& unit) {
    std::string text;
    if (std::isfinite(range.low)) text = (range.lowIncluded ? "at least " : "above ") + shown(range.low) + unit;
    if (std::isfinite(range.high)) {
        if (!text.empty()) text += " and ";
        text += (range.highIncluded ? "at most " : "below ") + shown(range.high) + unit;
    }
    return text;
}

// The problems found, each on a line of its own that names the case.
class Findings {
public:
    explicit Findings(std::string caseName) : caseName_(std::move(caseName)) {}

    void add(const std::string& where, const std::string& text) { lines_.push_back(caseName_ + where + ": " + text); }
    // A value outside its range; `unit` with its leading blank ("" for none).
    void outside(const std::string& where, const std::string& field, double value, const Range& range,
                 const std::string& unit = {}) {
        if (range.holds(value)) return;
        const std::string what = std::isnan(value) ? " is not a number" : " lies outside its range";
        add(where, "the " + field + " " + shown(value) + (std::isnan(value) ? "" : unit) + what + "; it must be " +
                       rangeText(range, unit) + ".");
    }
    std::vector<std::string> lines() && { return std::move(lines_); }

private:
    std::string caseName_;
    std::vector<std::string> lines_;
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
    Range flowAboveZero() const { return {0.0, false, flow(kMostFlowGpm), true}; }
    Range flowAtLeastZero() const { return {0.0, true, flow(kMostFlowGpm), true}; }
    Range pressureAtLeastZero() const { return {0.0, true, pressure(kMostPressurePsig), true}; }
    Range liquidWater() const {
        return {temperature(kLowestTemperatureC), true, temperature(kTemperatureBoundC), false};
    }

private:
    static double convert(std::int16_t to, storage::UnitCategory category, double value, std::int16_t from) {
        if (entry::state().DrevMain) return entry::state().DrevMain->ConvertUnit(to, category, value, from);
        return storage::cDREVMain().ConvertUnit(to, category, value, from);
    }

    std::int16_t flow_;
    std::int16_t pressure_;
    std::int16_t temperature_;
};

constexpr Range kFraction{0.0, false, 1.0, true};          // above 0, at most 1
constexpr Range kShare{0.0, true, 1.0, true};              // a feed water's share
constexpr Range kRecovery{0.0, false, 1.0, false};         // above 0, below 1
constexpr Range kPH{0.0, false, kHighestPH, false};        // as the feed fields take it
constexpr Range kNotNegative{0.0, true, std::numeric_limits<double>::infinity(), false};
constexpr Range kDissolved{0.0, true, kMostDissolvedMgL, true};

std::string passText(std::int32_t pass) { return ", pass " + std::to_string(pass); }
std::string stageText(std::int32_t pass, std::int32_t stage) {
    return passText(pass) + ", stage " + std::to_string(stage);
}

void checkFeedWaters(model::cDREVProjItem& item, const ProjectUnits& units, Findings& found) {
    auto fed = item.WaterFed();
    found.outside("", "feed temperature", fed->Temperature()->Value(), units.liquidWater(), units.temperatureUnit());
    const double adjustedPH = item.Fed_Adjusted()->pH();
    if (adjustedPH != 0.0) found.outside("", "adjusted feed pH", adjustedPH, kPH);
    if (!item.EnterIons()) {
        found.outside("", "feed TDS", fed->TDS()->Value(), kDissolved, " " + fed->TDS()->Unit());
        return;
    }
    auto feeds = item.WaterFeeds();
    double shares = 0.0;
    for (std::int32_t k = 1; k <= feeds->Count(); ++k) {
        auto water = feeds->Item(k);
        const std::string where = ", feed water " + std::to_string(k);
        found.outside(where, "pH", water->pH(), kPH);
        const double share = water->Feeding_Fraction();
        found.outside(where, "share of the blend", share, kShare);
        shares += share;
        double dissolved = 0.0;
        bool eachInRange = true;
        for (const auto& solute : *water->Impurities()) {
            const double mgL = solute->Concentration()->Value();
            found.outside(where, "concentration of " + solute->Component()->Short_Name(), mgL, kDissolved, " mg/L");
            eachInRange = eachInRange && kDissolved.holds(mgL);
            if (std::isfinite(mgL) && mgL > 0.0) dissolved += mgL;
        }
        if (eachInRange && dissolved > kMostDissolvedMgL)
            found.outside(where, "sum of the concentrations", dissolved, kDissolved, " mg/L");
    }
    if (feeds->Count() > 0 && std::isfinite(shares) && std::fabs(shares - 1.0) > kShareTotalTolerance)
        found.add("", "the shares of the feed waters add up to " + shown(shares * 100.0) +
                          " %; together they must make 100 %.");
}

void checkBalanceChemical(model::cDREVProjItem& item, Findings& found) {
    const std::int32_t id = item.Balance_Chem()->ID();
    if (!storage::state().BalanceChemList) return;
    std::string known;
    for (const auto& chemical : *storage::state().BalanceChemList) {
        if (chemical->ID() == id) return;
        known += (known.empty() ? "" : ", ") + std::to_string(chemical->ID());
    }
    found.add("", "the balance chemical " + std::to_string(id) + " is none of the configuration's (" + known + ").");
}

// A stage with a pump of fixed pressure ahead of it: the back pressure and the drop in the
// plumbing must leave some of that pressure to drive permeate through the membranes.
void checkDrivingPressure(std::int32_t passNumber, std::int32_t stageNumber, double available, model::cStage& stage,
                          const ProjectUnits& units, Findings& found) {
    const double back = stage.BackPressure()->Value();
    const double drop = stage.PressDropInPlumbing()->Value();
    if (!(available > 0.0) || !std::isfinite(back + drop) || back + drop < available) return;
    found.add(stageText(passNumber, stageNumber),
              "the back pressure " + shown(back) + units.pressureUnit() + " and the pressure drop in the plumbing " +
                  shown(drop) + units.pressureUnit() + " leave nothing of the " + shown(available) +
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
        found.outside(passText(passNumber), "feed pump efficiency", pass.Pump()->Efficiency(), kFraction);
    const double firstBoost = stages->Item(1)->BoosterPump()->Pressure()->Value();
    // A booster of the first stage replaces the pass pump (the run sets its pressure to 0).
    const bool fixedPumps = !(passPressure > 0.0) || firstBoost > 0.0;
    double available = 0.0;
    for (std::int32_t s = 1; s <= stages->Count(); ++s) {
        auto stage = stages->Item(s);
        const std::string where = stageText(passNumber, s);
        if (stage->Num_PVs() < 1)
            found.add(where, "the stage has " + std::to_string(stage->Num_PVs()) + " pressure vessels; it needs one at least.");
        auto vessel = stage->PressureVessels()->PV();
        if (vessel->Num_Elements() < 1)
            found.add(where, "the vessels hold " + std::to_string(vessel->Num_Elements()) +
                                 " elements; each needs one at least.");
        auto elements = vessel->Elements();
        if (elements->Count() >= 1) {
            auto element = elements->Item(1);
            if (!(element->Effective_Surface_Area()->Value() > 0.0) || !(element->Membrane()->A_value()->Value() > 0.0))
                found.add(where, "the element product \"" + element->ProdName() +
                                     "\" is not one the configuration describes; choose a product of the list.");
            found.outside(where, "fouling factor", element->Membrane()->fouling_factor(), kFraction);
        }
        auto booster = stage->BoosterPump();
        found.outside(where, "booster pressure", booster->Pressure()->Value(), units.pressureAtLeastZero(),
                      units.pressureUnit());
        if (booster->Pressure()->Value() > 0.0 && booster->Efficiency() != 0.0)
            found.outside(where, "booster pump efficiency", booster->Efficiency(), kFraction);
        found.outside(where, "back pressure", stage->BackPressure()->Value(), units.pressureAtLeastZero(),
                      units.pressureUnit());
        found.outside(where, "pressure drop in the plumbing", stage->PressDropInPlumbing()->Value(),
                      units.pressureAtLeastZero(), units.pressureUnit());
        found.outside(where, "recycle flow", stage->RecircleStream()->Flow()->Value(), units.flowAtLeastZero(),
                      units.flowUnit());
        found.outside(where, "recycle ratio", stage->RecircleRatio(), kNotNegative);

        const double boost = booster->Pressure()->Value();
        if (fixedPumps && std::isfinite(boost) && boost > 0.0) available += boost;
        if (fixedPumps) checkDrivingPressure(passNumber, s, available, *stage, units, found);
    }
    // A stage recycle switched on needs a stage that takes one (from a stage, a flow above 0),
    // and takes it from the concentrate of the last stage: the pass's streams show the recycle
    // as a branch of that concentrate. A source past the last stage is the last stage.
    if (pass.StageRecirc()) {
        bool recycled = false;
        const std::int32_t last = stages->Count();
        for (std::int32_t s = 1; s <= last; ++s) {
            auto stage = stages->Item(s);
            const std::int32_t from = stage->RecircleFrom();
            if (!(from > 0 && stage->RecircleStream()->Flow()->Value() > 0.0)) continue;
            recycled = true;
            if (from < last)
                found.add(stageText(passNumber, s), "the recycle comes from the concentrate of stage " +
                                                        std::to_string(from) + "; a stage recycle can only take the "
                                                        "concentrate of the last stage (stage " +
                                                        std::to_string(last) + ").");
        }
        if (!recycled)
            found.add(passText(passNumber), "the stage recycle is switched on, but no stage takes a recycle (a recycle "
                                            "flow above 0 from one of the stages); enter one or switch the recycle off.");
    }
    // Without a pump ahead of the first stage the feed reaches the membranes at no pressure.
    if (std::isfinite(passPressure) && passPressure == 0.0 && !(firstBoost > 0.0))
        found.add(passText(passNumber), "no pump drives the pass: its feed pressure is 0" + units.pressureUnit() +
                                            " and its first stage has no booster pressure, so no permeate can flow.");
}

void checkPasses(model::cDREVProjItem& item, const ProjectUnits& units, Findings& found) {
    auto system = item.System();
    auto passes = system->Passes();
    for (std::int32_t p = 1; p <= passes->Count(); ++p) {
        auto pass = passes->Item(p);
        const std::string where = passText(p);
        found.outside(where, "recovery", pass->Recovery(), kRecovery);
        const double feed = pass->feed_stream()->Flow()->Value();
        const double permeate = pass->permeate_stream()->Flow()->Value();
        found.outside(where, "feed flow", feed, units.flowAboveZero(), units.flowUnit());
        found.outside(where, "permeate flow", permeate, units.flowAboveZero(), units.flowUnit());
        if (std::isfinite(feed) && std::isfinite(permeate) && feed > 0.0 && permeate >= feed)
            found.add(where, "the permeate flow " + shown(permeate) + units.flowUnit() + " is not below the feed flow " +
                                 shown(feed) + units.flowUnit() + ": some water must leave as concentrate.");
        found.outside(where, "fouling factor", pass->fouling_factor(), kFraction);
        found.outside(where, "feed pressure", pass->Pump()->Pressure()->Value(), units.pressureAtLeastZero(),
                      units.pressureUnit());
        found.outside(where, "recycle flow", pass->SideStream(), units.flowAtLeastZero(), units.flowUnit());
        found.outside(where, "recycle ratio", pass->Conc_Ratio(), kNotNegative);
        checkStages(*pass, p, units, found);
    }
    if (system->BlendPermeate()) {
        // Blended permeate is taken from the feed of a single pass, or from the permeate of
        // the pass before the last.
        const std::int32_t n = passes->Count();
        const double source = n > 1 ? passes->Item(n - 1)->permeate_stream()->Flow()->Value()
                                    : item.WaterFed()->Flow()->Value();
        const Range blend{0.0, false, std::isfinite(source) && source > 0.0 ? source : units.flow(kMostFlowGpm), true};
        found.outside("", "permeate blend flow", system->BlendPermeateFlow()->Value(), blend, units.flowUnit());
    }
}

}  // namespace input_checks

std::vector<std::string> FindImpossibleInput(const std::shared_ptr<model::cDREVProject>& project,
                                             std::int16_t caseNumber) {
    using namespace input_checks;
    if (!project) return {};
    auto item = project->Proj_Cases()->Item(caseNumber);
    Findings found("Case " + std::to_string(item->ItemNum()));
    const ProjectUnits units(*project);
    checkFeedWaters(*item, units, found);
    checkBalanceChemical(*item, found);
    checkPasses(*item, units, found);
    return std::move(found).lines();
}

void CheckCalculationInput(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    const std::vector<std::string> lines = FindImpossibleInput(project, caseNumber);
    if (lines.empty()) return;
    std::string text = "The case cannot be calculated:";
    for (const std::string& line : lines) text += "\r\n" + line;
    raise(err::InvalidArgument, text, "CheckCalculationInput");
}

}  // namespace drev::entry
