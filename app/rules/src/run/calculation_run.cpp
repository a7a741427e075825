// The calculate command's run: its phases in order and its one error handler.
#include "drev/rules/run/calculation_run.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/base/number_text.h"
#include "drev/engine/pump_controller.h"
#include "drev/rules/checks/input_checks.h"
#include "drev/rules/checks/design_checks_support.h"
#include "drev/model/model.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_ids.h"
#include "drev/runtime/sys_calc.h"
#include "drev/storage/formatting.h"
#include "drev/storage/numbers.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

// Tells the window that the run is busy, and that it is ready again once: at the latest
// when the run ends.
class BusyWindow {
public:
    explicit BusyWindow(const std::function<void(bool)>& busy) : busy_(busy) {
        if (busy_) busy_(true);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow() { ready(); }
    void ready() {
        if (busy_ && !ready_) busy_(false);
        ready_ = true;
    }

private:
    const std::function<void(bool)>& busy_;
    bool ready_ = false;
};

// How near a pass's permeate flow comes to its pump's set point when the run reaches it:
// |set point − flow| / (set point + flow), the engine's test of the "tolerance" of 0.01 %.
constexpr double kSetPointTolerance = 0.0001;

// What the engineer entered of the passes that the engine phase writes over: the flows and
// recovery of each pass (its flow specification), its feed pump's pressure and each
// stage's booster pressure, in the user's units. A run that fails after the engine phase
// began puts them back, so that the next run starts from the design, not from the failed
// run's results (a feed pump that missed its set point left a permeate flow of 0, which
// the next run refused). A run that completes keeps the permeate flow entered of each pass
// whose feed pump missed its set point: the flow the pump gave is the reports' (a whole
// feed of 200 gpm given for a recovery of 99.5 % left a permeate flow equal to the feed,
// which the next run, and the saved file opened again, refused).
class EnteredPasses {
public:
    explicit EnteredPasses(model::cDREVProjItem& item) {
        for (const auto& pass : *item.System()->Passes()) {
            Pass kept{pass, pass->feed_stream()->Flow()->Value(), pass->permeate_stream()->Flow()->Value(),
                      pass->Recovery(), pass->Pump()->Pressure()->Value(), {}};
            for (const auto& stage : *pass->Stages()) kept.boosters.push_back(stage->BoosterPump()->Pressure()->Value());
            passes_.push_back(std::move(kept));
        }
    }
    void restore() const {
        for (const Pass& kept : passes_) {
            auto& pass = *kept.pass;
            pass.feed_stream()->Flow()->Value(kept.feed);
            pass.permeate_stream()->Flow()->Value(kept.permeate);
            pass.Recovery(kept.recovery);
            pass.Pump()->Pressure()->Value(kept.pumpPressure);
            auto stages = pass.Stages();
            for (std::size_t s = 0; s < kept.boosters.size() && static_cast<std::int32_t>(s) < stages->Count(); ++s)
                stages->Item(static_cast<std::int32_t>(s) + 1)->BoosterPump()->Pressure()->Value(kept.boosters[s]);
        }
    }
    // The permeate flow entered of the passes `missed` (numbered from 1), the partner of
    // their recovery that their feed pumps' set points aim at, and with it their concentrate
    // flow, the rest of their feed (as a project file read gives it). Their pump pressure
    // stays the run's, as every pass's does, and their set point was never moved by the run.
    void keepEnteredPermeate(const std::vector<std::int16_t>& missed) const {
        for (const std::int16_t number : missed)
            if (number >= 1 && static_cast<std::size_t>(number) <= passes_.size()) {
                const Pass& kept = passes_[static_cast<std::size_t>(number) - 1];
                kept.pass->permeate_stream()->Flow()->Value(kept.permeate);
                kept.pass->Concentrate_Stream()->Flow()->Value(kept.pass->feed_stream()->Flow()->Value() - kept.permeate);
            }
    }

private:
    struct Pass {
        std::shared_ptr<model::cSystemPass> pass;
        double feed, permeate, recovery, pumpPressure;
        std::vector<double> boosters;
    };
    std::vector<Pass> passes_;
};

// Flows and pressures in the project's units, the numbers as the "Configuration" tab shows
// them; the values in the engine's units (gpm, psig).
class ShownInProjectUnits {
public:
    explicit ShownInProjectUnits(const model::cDREVProject& project)
        : flowUnit_(project.Flow_Unit_Idx()),
          pressureUnit_(project.Press_Unit_Idx() == storage::puBar ? storage::puBar : storage::puPsig) {
        if (flowUnit_ < storage::fuGpm || flowUnit_ > storage::fuM3d) flowUnit_ = storage::fuGpm;
    }
    double flowValue(double gpm) const {
        return units_.ConvertUnit(flowUnit_, storage::ucFlowRate, gpm, storage::fuGpm);
    }
    std::string flow(double gpm) const { return storage::FormatByMagnitude(flowValue(gpm)) + " " + flowUnit(); }
    std::string pressure(double psig) const {
        return storage::FormatByMagnitude(units_.ConvertUnit(pressureUnit_, storage::ucPressure, psig, storage::puPsig)) +
               " " + storage::GetUnitNameByIndex(pressureUnit_, storage::state().PressUnits);
    }
    std::string flowUnit() const { return storage::GetUnitNameByIndex(flowUnit_, storage::state().FlowUnits); }

private:
    storage::cDREVMain& units_ = detail::drevMain();
    std::int16_t flowUnit_;
    std::int16_t pressureUnit_;
};

std::string highestPressure(const ShownInProjectUnits& shown) {
    return "its highest pressure, " + shown.pressure(engine::Pump::MaximumPressure);
}

// The decimals of a number as the tab shows it.
int decimalsShown(const std::string& text) {
    const auto separator = text.find(storage::state().NumberLocale.decimalSeparator);
    int digits = 0;
    if (separator != std::string::npos)
        for (std::size_t k = separator + 1; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k)
            ++digits;
    return digits;
}

// Flows the message compares, shown as the tab shows them; when two that differ would read
// alike (a step of a thousandth of the set point), all with as many more decimals as part
// them, up to the most a field shows.
std::vector<std::string> flowsApart(const ShownInProjectUnits& shown, const std::vector<double>& gpm) {
    constexpr int kMostDecimals = 5;   // a field's value below 0.001
    std::vector<double> values;
    std::vector<std::string> texts;
    int decimals = 0;
    for (double flow : gpm) {
        values.push_back(shown.flowValue(flow));
        texts.push_back(storage::FormatByMagnitude(values.back()));
        decimals = std::max(decimals, decimalsShown(texts.back()));
    }
    auto apart = [&values](const std::vector<std::string>& candidate) {
        for (std::size_t i = 0; i < values.size(); ++i)
            for (std::size_t j = i + 1; j < values.size(); ++j)
                if (values[i] != values[j] && candidate[i] == candidate[j]) return false;
        return true;
    };
    for (int finer = decimals + 1; finer <= kMostDecimals && !apart(texts); ++finer)
        for (std::size_t i = 0; i < values.size(); ++i)
            texts[i] = storage::ShowNumber(values[i], storage::NumberPattern::fixed(finer, true));
    for (std::string& text : texts) text += " " + shown.flowUnit();
    return texts;
}

// A share of a feed in percent to the decimals the "Recovery" field shows, rounded away
// from the share in the direction given: a recovery beyond it lies beyond the share itself.
double recoveryBeyond(double share, bool above) {
    const double percent = share * 100;
    const double scale = std::pow(10.0, decimalsShown(storage::FormatByMagnitude(percent)));
    return (above ? std::ceil(percent * scale) : std::floor(percent * scale)) / scale;
}
std::string percentText(double percent) { return storage::FormatByMagnitude(percent) + " %"; }

// A later stage of the pass has a booster pump of its own.
bool laterStagesBoosted(model::cSystemPass& pass) {
    auto stages = pass.Stages();
    for (std::int32_t s = 2; s <= stages->Count(); ++s)
        if (stages->Item(s)->BoosterPump()->Pressure()->Value() > 0) return true;
    return false;
}

}  // namespace

std::string MissedSetpointNotice(const model::cDREVProject& project, model::cSystemPass& pass,
                                 const runtime::MissedSetpoint& missed) {
    const ShownInProjectUnits shown(project);
    const std::string head = "Pass " + std::to_string(pass.ID()) + ": the feed pump cannot bring the permeate flow ";
    const double setpoint = pass.Pump()->Set_Point()->Value();
    const double given = pass.permeate_stream()->Flow()->Value();
    if (!missed.above.measured)
        return head + "up to its set point of " + shown.flow(setpoint) + ": at " + highestPressure(shown) +
               ", the pass gives " + shown.flow(given) + ".";
    // The flow steps past the set point between two pressures: the flows on either side of
    // the step are reached, at a recovery of the same feed off the step.
    const double feed = pass.feed_stream()->Flow()->Value();
    const std::vector<std::string> flows = flowsApart(shown, {setpoint, missed.below.flow, missed.above.flow, given});
    const bool fromNothing = !missed.below.measured || missed.below.flow == 0;
    std::string text = head + "to its set point of " + flows[0] + ": near " + shown.pressure(missed.above.pressure) +
                       " the flow steps past it, from " + (fromNothing ? "no permeate" : flows[1]) + " to " +
                       flows[2] + ", and no pump pressure gives a flow in between; the pass gives " + flows[3] +
                       " of its feed of " + shown.flow(feed) + ".";
    // Recoveries of the same feed off the step; none above it where the step ends in the
    // whole feed.
    std::vector<std::string> off;
    if (feed > 0 && !fromNothing) off.push_back("below " + percentText(recoveryBeyond(missed.below.flow / feed, false)));
    if (feed > 0 && recoveryBeyond(missed.above.flow / feed, true) < 100)
        off.push_back("above " + percentText(recoveryBeyond(missed.above.flow / feed, true)));
    if (!off.empty())
        text += " Enter a recovery " + off[0] + (off.size() > 1 ? " or " + off[1] : "") +
                " (\"Recovery\", Configuration tab).";
    return text;
}

std::string SetpointBelowRestLine(const model::cDREVProject& project, const model::cDREVProjItem& item,
                                  model::cSystemPass& pass, const runtime::MissedSetpoint& missed) {
    const ShownInProjectUnits shown(project);
    const double feed = pass.feed_stream()->Flow()->Value();
    const std::vector<std::string> flows = flowsApart(shown, {pass.Pump()->Set_Point()->Value(), missed.above.flow});
    const bool boosted = laterStagesBoosted(pass);
    // What can lift the set point above the flow at rest: a larger share of the feed, while
    // one below 100 % lies above it; less pressure from the later stages' boosters.
    std::vector<std::string> remedies;
    if (feed > 0) {
        const double recovery = recoveryBeyond(missed.above.flow / feed, true);
        if (recovery < 100) remedies.push_back("enter a recovery above " + percentText(recovery) + " (\"Recovery\")");
    }
    if (boosted) remedies.push_back("give the later stages less \"Boost Pressure\"");
    std::string text = "Case " + std::to_string(item.ItemNum()) + ", pass " + std::to_string(pass.ID()) +
                       ": the permeate flow of " + flows[0] + " is less than the pass gives with its feed pump at rest: " +
                       flows[1] + " of its feed of " + shown.flow(feed) +
                       (boosted ? ", driven by the boost pressure of its later stages"
                                : ", driven by the pressure its feed arrives with") +
                       ". The feed pump can only raise the permeate flow from there, up to what it gives at " +
                       highestPressure(shown) + (remedies.empty() ? "." : ": ");
    for (std::size_t k = 0; k < remedies.size(); ++k) text += (k == 0 ? "" : ", or ") + remedies[k];
    if (!remedies.empty()) text += " (Configuration tab).";
    return text;
}

void CalculateSystem(const std::shared_ptr<model::cDREVProjItem>& item, xml::Document& results, UserHost* host,
                     bool* inEngineUnits) {
    if (!item) raise(err::ObjectNotSet, "There is no case to calculate.", "CalculateSystem");
    // Each pass's feed pump is controlled to its set point, which is shown nowhere: the one
    // an entry gave it (feed flow × recovery) or that a run reached (the permeate flow it
    // left). A set point that a file holds apart from both is none of the program's: the
    // pump is controlled to the permeate flow the Configuration tab shows.
    for (const auto& pass : *item->System()->Passes()) {
        const auto permeate = pass->permeate_stream()->Flow();
        const auto setPoint = pass->Pump()->Set_Point();
        const auto near = [](double a, double b) {
            return std::fabs(a - b) <= kSetPointTolerance * (std::fabs(a) + std::fabs(b));
        };
        const double held = setPoint->Value();
        if (near(held, permeate->Value()) || near(held, pass->feed_stream()->Flow()->Value() * pass->Recovery())) continue;
        setPoint->Value(permeate->Value());
        setPoint->Unit(permeate->Unit());
        setPoint->Unit_Index(permeate->Unit_Index());
        setPoint->CV(permeate->CV());
    }
    storage::ConvertProjectToCalcUnits(item);
    if (inEngineUnits) *inEngineUnits = true;

    // A pass whose first stage has a booster pump of its own runs without a pass pump
    // pressure.
    auto system = item->System();
    for (const auto& pass : *system->Passes())
        if (pass->Stages()->Item(1)->BoosterPump()->Pressure()->Value() > 0) pass->Pump()->Pressure()->Value(0);
    // A pump's power is this calculation's: the bridge writes it for each pump that runs,
    // and a pump that no longer runs (a booster taken out, a pass pump whose first stage
    // now boosts) draws none.
    for (const auto& pass : *system->Passes()) {
        pass->Pump()->PumpPower()->Value(0);
        for (const auto& stage : *pass->Stages()) stage->BoosterPump()->PumpPower()->Value(0);
    }

    runtime::BuildFlowNetwork(item);
    runtime::AssignStreamIds(item);

    std::optional<PromptsHost> programHost;
    if (!host) host = &programHost.emplace(prompts());
    auto bridge = ClassFactory::Create<runtime::DREVSysCalc>(runtime::SysCalcProgId);
    bridge->RunSysCalc(system, results, host);
}

std::vector<std::int16_t> TellMissedSetpoints(const model::cDREVProject& project, model::cDREVProjItem& item,
                                             const xml::Document& results, UserHost* host) {
    std::optional<PromptsHost> programHost;
    if (!host) host = &programHost.emplace(prompts());
    auto passes = item.System()->Passes();
    std::vector<std::string> refused;
    std::vector<std::int16_t> told;
    for (const runtime::MissedSetpoint& missed : runtime::MissedSetpoints(results)) {
        if (missed.pass < 1 || missed.pass > passes->Count()) continue;
        model::cSystemPass& pass = *passes->Item(missed.pass);
        if (missed.above.measured && missed.above.pressure == 0)
            refused.push_back(SetpointBelowRestLine(project, item, pass, missed));
        else {
            host->notify(MissedSetpointNotice(project, pass, missed));
            told.push_back(missed.pass);
        }
    }
    if (!refused.empty()) raise(err::InvalidArgument, RefusalText(kCalculationRefused, refused), "CalculateCase");
    return told;
}

namespace {

// The folder the run writes the reports into is one the user may not write.
bool ReadOnlyReportsFolder() {
    const std::string& folder = rules::state().ProjectDir;
    return !folder.empty() && std::filesystem::is_directory(folder) && ::access(folder.c_str(), W_OK | X_OK) != 0;
}

std::string ReadOnlyReportsFolderAdvice() {
    // The folder of the project file (as File > Open and File > Save leave it): the project
    // moves with Save As; else the folder of User Data, where a new project's runs write.
    const std::string& projectFile = storage::state().ProjectFile;
    std::error_code error;
    const bool besideFile = !projectFile.empty() && std::filesystem::equivalent(std::filesystem::path(projectFile).parent_path(),
                                                                                rules::state().ProjectDir, error);
    return std::string("\r\n\r\n") +
           (besideFile ? "Save the project with File > Save As... into a folder you may write, then calculate again."
                       : "Choose a folder you may write as \"Default Project Directory\" in Options > User Data..., or "
                         "save the project with File > Save As... into one, then calculate again.");
}

}  // namespace

bool CalculateCase(const CalculationRequest& request) {
    BusyWindow window(request.busy);
    std::shared_ptr<model::cDREVProjItem> item;
    bool boronRemoved = false;
    // The case is in the engine's units from the engine phase's conversion until the
    // post-run phase's conversion back; only then does a failure convert it back.
    bool inEngineUnits = false;
    std::optional<EnteredPasses> entered;
    std::vector<std::int16_t> missedSetpoints;
    bool engineBegan = false;
    bool reportsBegan = false;
    // What the run is doing, for a fault that has no words of its own.
    const char* doing = "while it checked the case";
    try {
        if (!request.project) raise(err::ObjectNotSet, "There is no project to calculate.", "CalculateCase");
        item = request.project->Proj_Cases()->Item(request.caseNumber);

        // Values that no plant can have are refused before anything of the case changes.
        CheckCalculationInput(request.project, request.caseNumber);
        entered.emplace(*item);
        doing = "while it prepared the feed water";
        PrepareCalculationFeed(request.project, request.caseNumber, request.feedSource, request.ions, boronRemoved);
        {
            // The engine's result document is not read here; it ends with this phase.
            xml::Document results;
            engineBegan = true;
            doing = "while it calculated the plant";
            CalculateSystem(item, results, nullptr, &inEngineUnits);
            missedSetpoints = TellMissedSetpoints(*request.project, *item, results);
        }
        RequirePermeate(*item);
        doing = "while it completed the results";
        CompleteCalculatedCase(request.project, request.caseNumber, request.ions, &inEngineUnits);
        doing = "while it wrote the reports";
        reportsBegan = true;
        try {
            WriteCaseReports(request.project, request.caseNumber);
        } catch (const Error& e) {
            // A folder the user may not write: what to do.
            if (e.Number != err::FileAccess || !ReadOnlyReportsFolder()) throw;
            throw Error(e.Number, e.Description + ReadOnlyReportsFolderAdvice(), e.Source);
        }
        // The reports show what the pumps gave; the case keeps the design.
        entered->keepEnteredPermeate(missedSetpoints);
        if (boronRemoved) ReblendCalculationFeed(item, request.ions);
        window.ready();
        rules::state().ProjChanged = true;
        return true;
    } catch (const std::exception& error) {
        window.ready();
        const std::int32_t number = item ? item->ItemNum() : request.caseNumber;
        // Up to the reports the message is about the case; a report that cannot be written
        // names its file and folder.
        ToldFault fault =
            TellCalculationFault(error, "Case " + std::to_string(number) + " could not be calculated: DREV failed " + doing);
        if (!reportsBegan) fault = NamingTheCase(std::move(fault), number);
        // The case back in the user's units when it is in the engine's (converted back once,
        // never a case that is in the user's units already), and the blend with the boron
        // of its feeds again; neither may hide the error itself.
        try {
            if (inEngineUnits) storage::ConvertProjectToUserUnits(request.project, request.caseNumber, false);
        } catch (const std::exception&) {
        }
        try {
            if (boronRemoved) ReblendCalculationFeed(item, request.ions);
        } catch (const std::exception&) {
        }
        // The passes as the engineer entered them, in the user's units.
        try {
            if (engineBegan && entered) entered->restore();
        } catch (const std::exception&) {
        }
        TellFault(fault, kCalculationLogPrefix);
        return false;
    }
}

ToldFault NamingTheCase(ToldFault fault, std::int32_t caseNumber) {
    const std::string place = "Case " + std::to_string(caseNumber);
    for (std::size_t at = fault.message.find(place); at != std::string::npos; at = fault.message.find(place, at + 1)) {
        const std::size_t after = at + place.size();
        if (after == fault.message.size() || !std::isdigit(static_cast<unsigned char>(fault.message[after]))) return fault;
    }
    fault.message = place + ": " + fault.message;
    fault.logEntry = place + ": " + fault.logEntry;
    return fault;
}

void ReportCalculationError(const std::string& description) { TellFault({description, description}, kCalculationLogPrefix); }

void RequirePermeate(model::cDREVProjItem& item) {
    const double permeate = item.System()->permeate_stream()->Flow()->Value();
    if (permeate > 0.0) return;
    raise(err::InvalidArgument,
          "Case " + std::to_string(item.ItemNum()) +
              " gives no permeate: the pumps cannot overcome the back pressure, the losses in the plumbing and the "
              "osmotic pressure. No report was written.",
          "CalculateCase");
}

}  // namespace drev::rules
