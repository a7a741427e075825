// Every calculation obeys its balances, whatever the engineer changed since the one
// before: over each sample, a sequence of settings drawn from a seed (permeate blending
// switched on and its flow changed, a pass or stage recycle and its flow, a second feed
// water and the shares of the two, the unit set, the temperature, the recovery, the
// nanofiltration's refinement answered either way), each calculated from the entry form
// as the user does; the reports and the case held to the laws of a calculation
// (drev/test/calculation_laws.h); and the figures the same as those of the same design
// opened fresh from its saved file and calculated with the same feed, balance ions and
// answer. Likewise every GO of the "Scaling" tab after those settings and the tab's own
// (its recovery and temperature at their limits, each scaling option): what it shows held
// to the laws of what GO shows, again with nothing changed and opened fresh.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/feed/several_feeds_panel.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/run/calculation_commands.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/runtime/network_parts.h"
#include "drev/storage/formatting.h"
#include "drev/storage/numbers.h"
#include "drev/test/calculation_laws.h"
#include "drev/test/error_texts.h"
#include "drev/test/scaling_form.h"
#include "case_tab_test_support.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

namespace ct = form::configuration_tab;
namespace laws = test::laws;
namespace st = form::scaling_tab;
using test::figures::Report;

fs::path sampleFile(const std::string& file) { return fs::path(DREV_SOURCE_DIR) / "data" / "samples" / file; }

// A reproducible stream of numbers in [0, 1) (SplitMix64).
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    double next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
    int below(int n) { return static_cast<int>(next() * n); }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }

private:
    std::uint64_t state_;
};

// The seed and the number of steps of a table's draws: the committed ones, or those of
// DREV_BALANCES_SEED and DREV_BALANCES_STEPS to replay a sequence found with others.
std::uint64_t drawnSeed(std::uint64_t committed) {
    const char* given = std::getenv("DREV_BALANCES_SEED");
    return given && *given ? std::strtoull(given, nullptr, 10) : committed;
}
int drawnSteps(int committed) {
    const char* given = std::getenv("DREV_BALANCES_STEPS");
    return given && *given ? std::atoi(given) : committed;
}
// Whether a sample is drawn: every one, or only the one DREV_BALANCES_SAMPLE names.
bool drawnSample(const std::string& sample) {
    const char* given = std::getenv("DREV_BALANCES_SAMPLE");
    return !given || !*given || sample == given;
}

class Balances : public CalculationFormTest {
protected:
    // The project shown in a fresh entry form (the program makes one each time it shows
    // the form), at a tab.
    void show(const std::shared_ptr<cDREVProject>& project, int tab = form::TabConfiguration) {
        form = std::make_unique<frmEntry>();
        load(project);
        state().userSetValue(form::ControlId{"SSTab1", -1}, tab);
    }
    void choosePass(int pass) { state().userSelected(ct::PassList, pass - 1); }
    void chooseStage(int stage) { state().userSelected(ct::StageList, stage - 1); }
    void type(const form::NamedControl& field, const std::string& text) {
        state().userFocuses(field);
        state().userTyped(field, text);
        state().userLeaves(field);
    }
    void tick(const form::ControlId& box, bool on) {
        if ((state().at(box).value != 0) != on) state().userSetValue(box, on ? 1 : 0);
    }
    std::string shown(double value) { return storage::FormatByMagnitude(value); }

    // How a calculation starts: "Perform Calculations" on the "Configuration" tab, the
    // button it shows (of the adjusted feed for a feed entered ion by ion), or Calculation >
    // Run on the form as it stands (the feed its tab chose: the raw feed from the "Feed" tab).
    enum class Start { Button, Menu };

    // Calculates (the nanofiltration's refinement answered `refine`), holds the reports and
    // the case to the laws, and returns what the detailed report shows.
    Report calculate(const std::shared_ptr<cDREVProject>& project, bool refine, const std::string& what,
                     bool lookAtTheForm = true, Start start = Start::Button) {
        SCOPED_TRACE(what);
        if (start == Start::Button) show(project);
        prompts.messages.clear();
        if (asksToRefine(*project)) prompts.answer(refine ? MsgResult::Yes : MsgResult::No);
        if (start == Start::Menu) {
            state().userClicked(form::ControlId{"mnuCalRun", -1});
        } else {
            for (const auto& button : ct::CalculateButtons)
                if (state().at(button).visible) {
                    state().userClicked(button);
                    break;
                }
        }
        EXPECT_TRUE(prompts.scriptUsed()) << what << ": the refinement question did not come";
        EXPECT_TRUE(form->CalcDone) << what << ": " << (prompts.messages.empty() ? "" : prompts.messages.back().text);
        if (!form->CalcDone) return {};
        const std::string base = project->Proj_Cases()->Item(1)->ResultFileName();
        const test::figures::ShownCase reports = test::figures::readReports(base + ".html", base + "Overview.html");
        // The passes whose feed pump the run told missed its set point keep what was entered.
        std::set<int> missed;
        for (const auto& message : prompts.messages)
            if (const std::optional<int> pass = laws::passMissingItsSetPoint(message.text)) missed.insert(*pass);
        for (const std::string& breach : laws::reportBreaches(reports)) ADD_FAILURE() << what << ": " << breach;
        for (const std::string& breach : laws::caseBreaches(*project->Proj_Cases()->Item(1), missed))
            ADD_FAILURE() << what << ": " << breach;
        // What the "Configuration" tab shows of each pass afterwards.
        for (int pass = 1; lookAtTheForm && pass <= static_cast<int>(reports.detailed.passes.size()); ++pass) {
            show(project);
            choosePass(pass);
            std::map<std::string, std::string> fields, toolTips;
            for (int k = 0; k <= 29; ++k)
                if (state().at("txtSysCfg", k).visible) fields["txtSysCfg_" + std::to_string(k)] = text("txtSysCfg", k);
            for (const char* label : {"LabelFeed", "LabelBlend"}) toolTips[label] = state().at(label).toolTip;
            for (const std::string& breach :
                 laws::formBreaches(reports.detailed, pass, fields, toolTips, storage::state().NumberLocale.decimalSeparator,
                                    missed.count(pass) > 0))
                ADD_FAILURE() << what << ", pass " << pass << " shown: " << breach;
        }
        return reports.detailed;
    }

    static bool asksToRefine(cDREVProject& project) {
        for (const auto& pass : *project.Proj_Cases()->Item(1)->System()->Passes())
            for (const auto& stage : *pass->Stages())
                if (stage->PressureVessels()->PV()->Elements()->Item(1)->ProdName().rfind("NF", 0) == 0) return true;
        return false;
    }

    // The same design saved, opened fresh and calculated with the same feed and answer
    // (Calculation > Run from the tab `menuFrom`, else the "Configuration" tab's button):
    // the same figures.
    void expectSameAsFresh(const std::shared_ptr<cDREVProject>& project, const Report& figures, bool refine,
                           const std::string& what, std::optional<int> menuFrom = std::nullopt) {
        const std::string file = (projects() / "fresh.drev").string();
        ASSERT_TRUE(storage::cDREVMain().SaveProject(project, file));
        auto fresh = openProject(file);
        ASSERT_TRUE(fresh);
        if (menuFrom) show(fresh, *menuFrom);
        const Report again =
            calculate(fresh, refine, what + ", opened fresh", false, menuFrom ? Start::Menu : Start::Button);
        for (const std::string& differing : laws::differingFigures(figures, again))
            ADD_FAILURE() << what << ": after the changes | opened fresh: " << differing;
    }
};

// The settings the reports depend on, each as a user changes it on the entry form.
class BalancesTable : public Balances {
public:
    cDREVProjItem& item(const std::shared_ptr<cDREVProject>& p) { return *p->Proj_Cases()->Item(1); }
    int passCount(const std::shared_ptr<cDREVProject>& p) { return item(p).System()->Passes()->Count(); }

    // Permeate blending: off, or on with a flow of 5 to 30 % of the water it is taken from.
    bool blend(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        const int n = passCount(p);
        show(p);
        choosePass(n);
        const form::ControlId box{"chkBlendingPermeate", -1};
        auto system = item(p).System();
        const double source = n == 1 ? system->feed_stream()->Flow()->Value()
                                     : system->Passes()->Item(n - 1)->permeate_stream()->Flow()->Value();
        const double share = u < 0.25 ? 0.0 : 0.05 + 0.25 * (u - 0.25) / 0.75;
        if (share == 0.0) {
            tick(box, false);
            what = "blending off";
            return true;
        }
        tick(box, true);
        const std::string flow = shown(std::round(share * source * 10) / 10);
        type(ct::BlendFlow, flow);
        what = "blend flow " + flow;
        return true;
    }
    // The stage recycle into the last stage of pass 1: off, or 5 to 40 % of its feed.
    bool stageRecycle(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        show(p);
        choosePass(1);
        auto pass = item(p).System()->Passes()->Item(1);
        const int last = pass->Stages()->Count();
        chooseStage(last);
        if (u < 0.2) {
            tick(ct::StageRecycleBox, false);
            what = "stage recycle off";
            return true;
        }
        tick(ct::StageRecycleBox, true);
        const double feed = pass->Stages()->Item(last)->feed_stream()->Flow()->Value();
        const std::string flow = shown(std::round((0.05 + 0.35 * (u - 0.2) / 0.8) * feed * 10) / 10);
        type(ct::StageRecycleFlow, flow);
        what = "stage recycle " + flow;
        return true;
    }
    // The recycle of pass 2's concentrate to pass 1's feed: off, or 10 to 100 % of the most.
    bool passRecycle(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        if (passCount(p) != 2) return false;
        show(p);
        choosePass(1);
        if (u < 0.2) {
            tick(ct::PassRecycleBox, false);
            what = "pass recycle off";
            return true;
        }
        tick(ct::PassRecycleBox, true);
        auto second = item(p).System()->Passes()->Item(2);
        const double most = second->feed_stream()->Flow()->Value() - second->permeate_stream()->Flow()->Value();
        const std::string flow = shown(std::round((0.1 + 0.9 * (u - 0.2) / 0.8) * most * 100) / 100);
        type(ct::PassRecycle, flow);
        what = "pass recycle " + flow;
        return true;
    }
    // A second feed water (without the first one's ions) of 10 to 60 %, or another share of it.
    bool feedShares(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        if (!item(p).EnterIons()) return false;
        show(p, form::TabFeed);
        const std::string percent = shown(std::round(10 + 50 * u));
        if (item(p).WaterFeeds()->Count() == 1) {
            prompts.answer(MsgResult::Yes).answerText(percent).answer(MsgResult::No);
            form->feed().severalFeeds().FeedCountStep(+1);   // the feed count's up arrow
            what = "a second feed water of " + percent + " %";
        } else {
            state().userSelected(form::feed_tab::FeedWater, 1);
            type(form::feed_tab::FeedPercent, percent);
            what = "the second feed water's share " + percent + " %";
        }
        return item(p).WaterFeeds()->Count() == 2;
    }
    // Another unit set.
    bool units(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        show(p, form::TabProjectInfo);
        const auto entries = items(form::project_info_tab::UnitSet);
        if (entries.size() < 2) return false;
        const int chosen = static_cast<int>(u * static_cast<double>(entries.size()));
        prompts.acceptAll(true);
        state().userSelected(form::project_info_tab::UnitSet, chosen);
        prompts.acceptAll(false);
        what = "unit set " + entries[static_cast<std::size_t>(chosen)];
        return true;
    }
    // The operating temperature, 5 to 40 °C, in the unit the field shows.
    bool temperature(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        show(p);
        const double celsius = std::round(5 + 35 * u);
        const double value = p->Temperature_Unit() == storage::tuFahrenheit ? celsius * 9 / 5 + 32 : celsius;
        prompts.acceptAll(true);
        type(ct::OperatingTemperature, shown(value));
        prompts.acceptAll(false);
        what = "temperature " + shown(value);
        return true;
    }
    // Pass 1's recovery 5 points lower or higher than it is.
    bool recovery(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        show(p);
        choosePass(1);
        const double now = item(p).System()->Passes()->Item(1)->Recovery() * 100;
        const double wanted = std::clamp(std::round(now + (u < 0.5 ? -5 : 5)), 40.0, 85.0);
        type(ct::Recovery, shown(wanted));
        what = "pass 1 recovery " + shown(wanted) + " %";
        return true;
    }

    // A booster pump of a later stage of pass 1: none, or a boost of 20 to 120 psi in the
    // unit the field shows.
    bool booster(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        auto pass = item(p).System()->Passes()->Item(1);
        if (pass->Stages()->Count() < 2) return false;
        show(p);
        choosePass(1);
        chooseStage(pass->Stages()->Count());
        if (u < 0.3) {
            type(ct::FeedPressure, "0");
            what = "no booster";
            return true;
        }
        const double psi = std::round(20 + 100 * (u - 0.3) / 0.7);
        const double value = p->Press_Unit_Idx() == storage::puBar ? std::round(psi / 14.5038 * 10) / 10 : psi;
        prompts.acceptAll(true);
        type(ct::FeedPressure, shown(value));
        prompts.acceptAll(false);
        what = "a booster of " + shown(value);
        return true;
    }
    // The second pass's feed dosed to a pH of 6 to 9 with the first dosing chemical, or not.
    bool dosing(const std::shared_ptr<cDREVProject>& p, double u, std::string& what) {
        if (passCount(p) != 2) return false;
        show(p);
        choosePass(2);
        const auto chemicals = items(ct::SideFeedChemical);
        if (chemicals.size() < 2) return false;
        if (u < 0.3) {
            state().userSelected(ct::SideFeedChemical, 0);
            what = "no dosing of pass 2";
            return true;
        }
        state().userSelected(ct::SideFeedChemical, 1);
        const double pH = std::round((6 + 3 * (u - 0.3) / 0.7) * 10) / 10;
        prompts.acceptAll(true);
        type(ct::AdjustedPH, shown(pH));
        prompts.acceptAll(false);
        what = "pass 2 dosed with " + chemicals[1] + " to pH " + shown(pH);
        return true;
    }

    struct Row {
        const char* name;
        bool (BalancesTable::*change)(const std::shared_ptr<cDREVProject>&, double, std::string&);
    };
    std::vector<Row> rows() {
        return {{"blend", &BalancesTable::blend},         {"stage recycle", &BalancesTable::stageRecycle},
                {"pass recycle", &BalancesTable::passRecycle}, {"feed shares", &BalancesTable::feedShares},
                {"units", &BalancesTable::units},         {"temperature", &BalancesTable::temperature},
                {"recovery", &BalancesTable::recovery},   {"booster", &BalancesTable::booster},
                {"dosing", &BalancesTable::dosing}};
    }
};

// Per sample, a calculation as opened, then a sequence of changes, each followed by a
// calculation: the blend flow 10 % → 20 % of the water it is taken from → blending off
// (the user's guide's 0 → 20 → 40 → 0 gpm of the brackish sample), then settings drawn
// from the table. Each calculation obeys the laws; each after a change gives the figures
// of the same design opened fresh.
TEST_F(BalancesTable, EveryCalculationAfterAnyChangeObeysItsLawsAndForgetsWhatCameBefore) {
    const char* samples[] = {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev", "nanofiltration.drev"};
    const double blendSteps[] = {0.4, 0.7, 0.0};   // 10 %, 20 %, off (BalancesTable::blend)
    const int kDrawnChanges = drawnSteps(2);
    for (std::uint64_t s = 0; s < std::size(samples); ++s) {
        const std::string sample = samples[s];
        if (!drawnSample(sample)) continue;
        SCOPED_TRACE(sample);
        auto project = openProject(sampleFile(sample).string());
        ASSERT_TRUE(project);
        Draws draws(drawnSeed(92000) + s);
        bool refine = draws.next() < 0.5;
        calculate(project, refine, sample + " as opened");
        const std::vector<Row> table = rows();
        const int steps = static_cast<int>(std::size(blendSteps)) + kDrawnChanges;
        for (int step = 0; step < steps; ++step) {
            std::string what;
            bool changed = false;
            if (step < static_cast<int>(std::size(blendSteps))) {
                changed = blend(project, blendSteps[step], what);
            } else {
                for (int attempt = 0; attempt < 10 && !changed; ++attempt) {
                    const Row& row = table[static_cast<std::size_t>(draws.below(static_cast<int>(table.size())))];
                    changed = (this->*row.change)(project, draws.next(), what);
                }
            }
            ASSERT_TRUE(changed);
            refine = draws.next() < 0.5;
            const std::string after = sample + ", after " + what + (asksToRefine(*project) ? (refine ? ", refined" : ", rough") : "");
            const Report figures = calculate(project, refine, after);
            if (HasFailure()) return;
            // The blend flow's steps differ only in the blend: the same design opened fresh
            // once blending is off again, and after every drawn change.
            if (step + 1 < static_cast<int>(std::size(blendSteps))) continue;
            expectSameAsFresh(project, figures, refine, after);
            if (HasFailure()) return;
        }
    }
}

// The two-pass sample, which blends, calculated as opened and then again after one change
// each: the product is the blend of this calculation whatever changed (the recovery 5
// points lower, the temperature 15 °C, a stage or a pass recycle switched on). The
// brackish sample's booster taken out draws no power: the figures of the same design
// opened fresh. (Blending switched on after an unblended calculation: the first step of
// EveryCalculationAfterAnyChangeObeysItsLawsAndForgetsWhatCameBefore.)
TEST_F(BalancesTable, EachSampleAfterOneChangeEachObeysItsLaws) {
    struct Audit {
        const char* sample;
        bool (BalancesTable::*change)(const std::shared_ptr<cDREVProject>&, double, std::string&);
        double u;
    };
    const Audit audits[] = {
        {"two_pass_blending.drev", &BalancesTable::recovery, 0.2},            // 5 points lower
        {"two_pass_blending.drev", &BalancesTable::temperature, 10.0 / 35},   // 15 °C
        {"two_pass_blending.drev", &BalancesTable::stageRecycle, 0.6},
        {"two_pass_blending.drev", &BalancesTable::passRecycle, 1.0},
        {"brackish_one_pass.drev", &BalancesTable::booster, 0.0},             // taken out after 80 psi
    };
    for (const Audit& audit : audits) {
        auto project = openProject(sampleFile(audit.sample).string());
        ASSERT_TRUE(project);
        std::string what;
        const bool boosterOut = audit.change == &BalancesTable::booster;
        if (boosterOut) booster(project, 0.65, what);
        calculate(project, true, std::string(audit.sample) + " before");
        ASSERT_TRUE((this->*audit.change)(project, audit.u, what)) << audit.sample;
        const std::string after = std::string(audit.sample) + ", after " + what;
        const Report figures = calculate(project, true, after);
        if (boosterOut) expectSameAsFresh(project, figures, true, after);
        if (HasFailure()) return;
    }
}

// The user's guide's blending on the brackish sample: 20 gpm proposed, then 40 gpm typed,
// each calculated. The second report shows the product of that blend: (150 × 25.34 + 40 ×
// 2015.69) / 190 = 444.36 mg/L, the sum of its solutes, not the 259.61 mg/L of the blend
// of 20 gpm.
TEST_F(BalancesTable, ABlendFlowChangedShowsTheProductOfTheNewBlend) {
    auto project = openProject(sampleFile("brackish_one_pass.drev").string());
    ASSERT_TRUE(project);
    show(project);
    tick(form::ControlId{"chkBlendingPermeate", -1}, true);
    EXPECT_EQ(storage::ReadNumber(text(ct::BlendFlow)).value_or(0), 20.0) << "the blend flow proposed";
    const Report first = calculate(project, false, "blend 20 gpm");
    ASSERT_FALSE(first.passes.empty());
    const auto* product = first.passes[0].stream(test::figures::Role::Product);
    ASSERT_TRUE(product);
    EXPECT_NEAR(*product->tds, 259.6, 0.5);

    show(project);
    type(ct::BlendFlow, "40");
    const Report second = calculate(project, false, "blend 40 gpm");
    ASSERT_FALSE(second.passes.empty());
    product = second.passes[0].stream(test::figures::Role::Product);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->flow.text, "190.00");
    EXPECT_NEAR(*product->tds, 444.4, 0.5);
}

// A pass run at a recovery so high that its first stage takes all the water: the stages
// after it receive none, and their vessels and elements show none either (not the flows
// an earlier round of the feed pump's search left in them). Recoveries from where the
// last stage still takes water up to where the concentrate still holds its solids, each
// calculated after the one before. From 99.5 % the pump misses its set point (the first
// stage takes the whole feed and the pass recovers 100 %), so the form's recovery is not
// compared.
TEST_F(BalancesTable, StagesThatReceiveNoWaterShowNoneAnywhere) {
    auto project = openProject(sampleFile("brackish_one_pass.drev").string());
    ASSERT_TRUE(project);
    for (const double recovery : {90.0, 97.0, 99.0, 99.5, 99.7}) {
        show(project);
        choosePass(1);
        type(ct::Recovery, shown(recovery));
        const Report figures = calculate(project, false, "pass 1 at " + shown(recovery) + " %", false);
        ASSERT_FALSE(figures.passes.empty());
        for (const auto& stage : figures.passes[0].stages)
            if (stage.feedFlow.known() && *stage.feedFlow == 0)
                for (const auto& element : stage.elements) {
                    EXPECT_EQ(element.feedFlow.text, "0.00") << recovery << " %, stage " << stage.name;
                    EXPECT_EQ(element.permeateFlow.text, "0.00") << recovery << " %, stage " << stage.name;
                }
        if (HasFailure()) return;
    }
}

// A pass whose feed pump missed its set point is calculated again alike: the brackish
// sample's pass at a recovery drawn where its feed pump cannot meet it (99.5 to 99.7 %: the
// first stage takes the whole feed, or the flow steps past the set point), calculated,
// calculated again with nothing changed, and saved and opened fresh and calculated. The run
// tells the missed set point each time and none refuses ("the permeate flow 200 gpm is not
// below the feed flow 200 gpm"); each gives the figures of the first; the reports show the
// pass at what the pump gave, while the case keeps the recovery entered and its permeate
// flow (feed × recovery), which the form shows and the file saves.
TEST_F(BalancesTable, APassWhosePumpMissedItsSetPointIsCalculatedAgainAlike) {
    Draws draws(drawnSeed(93506));
    constexpr int kDraws = 3;
    for (int d = 0; d < kDraws; ++d) {
        const double recovery = draws.pick(std::vector<double>{99.5, 99.6, 99.7});
        const std::string what = "brackish_one_pass.drev, pass 1 at " + shown(recovery) + " %";
        SCOPED_TRACE(what);
        auto project = openProject(sampleFile("brackish_one_pass.drev").string());
        ASSERT_TRUE(project);
        show(project);
        choosePass(1);
        type(ct::Recovery, shown(recovery));
        auto told = [&] {
            for (const auto& message : prompts.messages)
                if (laws::passMissingItsSetPoint(message.text) == 1) return true;
            return false;
        };
        const Report first = calculate(project, false, what);
        ASSERT_FALSE(first.passes.empty());
        ASSERT_TRUE(told()) << "the feed pump met its set point";
        // The case keeps the design: the recovery entered and its permeate flow.
        auto pass = item(project).System()->Passes()->Item(1);
        EXPECT_NEAR(pass->Recovery(), recovery / 100, 1e-12);
        const double feed = pass->feed_stream()->Flow()->Value();
        EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), feed * recovery / 100, 1e-9 * feed);
        const Report again = calculate(project, false, what + ", again");
        EXPECT_TRUE(told()) << "again: the feed pump met its set point";
        for (const std::string& differing : laws::differingFigures(first, again))
            ADD_FAILURE() << "first | again: " << differing;
        expectSameAsFresh(project, first, false, what);
        if (HasFailure()) return;
    }
}

// A stage recycle closes its loop when the outflow of its blend point is within 1 % of a
// fresh mix of the feed and the recycle, in flow and in each solute: the larger and the
// more concentrated the recycle, the more of the pass's feed that 1 % of the blend is.
// The samples that feed ion by ion, with a second feed water, each recycle from a small
// one to the largest the table draws, pass 1 at 85 %: each calculation obeys its laws,
// the balances around the loop to what its blend point mixes, and gives the figures of the
// same design opened fresh.
TEST_F(BalancesTable, AStageRecycleClosesItsBalancesToWhatItsLoopMixes) {
    for (const char* sample : {"seawater.drev", "nanofiltration.drev"}) {
        SCOPED_TRACE(sample);
        auto project = openProject(sampleFile(sample).string());
        ASSERT_TRUE(project);
        std::string what;
        ASSERT_TRUE(feedShares(project, 0.86, what));   // 53 %
        show(project);
        choosePass(1);
        type(ct::Recovery, "85");
        for (const double u : {0.3, 0.65, 1.0}) {
            ASSERT_TRUE(stageRecycle(project, u, what));
            const std::string after = std::string(sample) + ", " + what;
            const Report figures = calculate(project, false, after, false);
            // The loop starts from the design alone: the figures of the same design opened
            // fresh, to the last place shown.
            expectSameAsFresh(project, figures, false, after);
            if (HasFailure()) return;
        }
    }
}

// The raw feed the reports show is the blend of the feed waters this calculation made,
// whatever the "Feed" tab was given before it: per draw a sample as it comes or saved and
// opened again (calculated before or not), its feed entered ion by ion or as a total TDS
// (from a hundredth to one and a half of the sample's own), a feed pH and a feed
// temperature typed over the fields' working range and at its ends, now and then a second
// feed water, and the calculation started with the button the "Configuration" tab shows
// or with Calculation > Run from the "Feed" tab. The reports and the case obey their laws
// (the raw feed's TDS is the sum of its solutes; a total entered is kept as typed), and the
// same design opened fresh and calculated alike shows the same figures (of one feed water).
TEST_F(BalancesTable, TheRawFeedIsTheBlendThisCalculationMadeWhateverTheFeedTabWasGiven) {
    namespace ft = form::feed_tab;
    const char* samples[] = {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev", "nanofiltration.drev"};
    const std::vector<double> tdsShares = {0.01, 0.1, 0.5, 1.0, 1.5};
    constexpr int kDraws = 12;
    Draws draws(92200);
    for (int d = 0; d < kDraws; ++d) {
        const std::string sample = samples[d % std::size(samples)];
        auto project = openProject(sampleFile(sample).string());
        ASSERT_TRUE(project);
        std::string what = sample;
        const bool refine = draws.next() < 0.5;
        if (draws.next() < 0.5) {
            calculate(project, refine, what + " as opened", false);
            what += ", calculated";
        }
        if (draws.next() < 0.7) {
            const std::string file = (projects() / "saved.drev").string();
            ASSERT_TRUE(storage::cDREVMain().SaveProject(project, file));
            project = openProject(file);
            ASSERT_TRUE(project);
            what += ", saved and opened again";
        }
        std::string change;
        if (draws.next() < 0.25 && feedShares(project, draws.next(), change)) what += ", " + change;
        show(project, form::TabFeed);
        cDREVProjItem& c = item(project);
        std::optional<double> enteredTds;
        if (draws.next() < 0.3) {
            // A total TDS: a share of the sample's own.
            const double own = c.WaterFed()->TDS()->Value();
            tick(ft::EnterSolutesBox, false);
            enteredTds = std::max(1.0, std::round(own * draws.pick(tdsShares)));
            type(ft::Tds, shown(*enteredTds));
            what += ", a total TDS of " + shown(*enteredTds);
        } else {
            tick(ft::EnterSolutesBox, true);
            if (draws.next() < 0.6) {
                const std::string pH = shown(std::round((5.5 + 3.5 * draws.next()) * 10) / 10);
                type(ft::FeedPH, pH);
                what += ", feed pH " + pH;
            }
        }
        // The feed temperature from 1 to 44.9 °C (the ends of the warnings' range), in the
        // project's unit.
        const double u = draws.next();
        const double celsius = u < 0.1 ? 1.0 : u > 0.9 ? 44.9 : std::round((1 + 43.9 * (u - 0.1) / 0.8) * 10) / 10;
        const std::string temperature = shown(project->Temperature_Unit() == storage::tuFahrenheit ? celsius * 9 / 5 + 32 : celsius);
        prompts.acceptAll(true);
        type(ft::FeedTemperature, temperature);
        prompts.acceptAll(false);
        what += ", feed temperature " + temperature;
        const Start start = draws.next() < 0.5 ? Start::Menu : Start::Button;
        what += start == Start::Menu ? ", Calculation > Run" : ", Perform Calculations";
        const Report figures = calculate(project, refine, what, false, start);
        if (HasFailure()) return;
        ASSERT_FALSE(figures.passes.empty()) << what;
        if (enteredTds) {
            const auto* raw = figures.passes.front().stream(test::figures::Role::RawFeed);
            ASSERT_TRUE(raw && raw->tds.known()) << what;
            EXPECT_NEAR(*raw->tds, *enteredTds, raw->tds.rounding + 1e-9 * *enteredTds) << what << ": the raw feed's TDS";
        }
        // The file holds one temperature per case: feed waters at temperatures of their own
        // come back at the blend's, and are not compared.
        if (c.WaterFeeds()->Count() == 1)
            expectSameAsFresh(project, figures, refine, what, start == Start::Menu ? std::optional<int>(form::TabFeed) : std::nullopt);
        if (HasFailure()) return;
    }
}

// A GO as the user presses it: its button and its words.
struct Go {
    form::NamedControl button;
    std::string what;
};

class ScalingLaws : public BalancesTable {
protected:
    // The project shown in a fresh entry form at the "Scaling" tab.
    void showScaling(const std::shared_ptr<cDREVProject>& project) { show(project, form::TabScaling); }
    void showTab(int tab) { state().userSetValue(form::ControlId{"SSTab1", -1}, tab); }
    void click(const form::NamedControl& control) { state().userClicked(control); }
    // An option button chosen: it is checked, its fellows not.
    void choose(const form::NamedControl& option) {
        for (const form::NamedControl& other : st::ScalingOptions)
            if (!(other == option)) state().at(other).value = 0;
        state().userSetValue(option, 1);
    }
    cDREVProjItem& item() { return *form->currentCase(); }

    // What the tabs show after a GO: the "Scaling" tab, then the "Feed" and the
    // "Configuration" tab shown (pass 1), then the "Scaling" tab again (which calculates
    // again for its option): the figures of both showings of it.
    struct Seen {
        laws::ScalingShown atGo, shownAgain;
        bool refused = false;   // GO reported an error or refused
    };
    laws::ScalingShown scalingTab() { return test::scalingTabShown(*form); }
    Seen look() {
        Seen seen;
        seen.atGo = scalingTab();
        showTab(form::TabFeed);
        for (const form::NamedControl& f : {form::feed_tab::SystemTemperature, form::feed_tab::Tds, form::feed_tab::FeedTemperature,
                                            form::feed_tab::FeedFlow, form::feed_tab::FeedPH, form::feed_tab::BlendedPH})
            if (state().at(f).visible) seen.atGo.fields[std::string(f.objectName)] = text(f);
        showTab(form::TabConfiguration);
        state().userSelected(form::configuration_tab::PassList, 0);
        for (const form::NamedControl& f : {form::configuration_tab::OperatingTemperature, form::configuration_tab::Recovery,
                                            form::configuration_tab::SystemFeedFlow})
            if (state().at(f).visible) seen.atGo.fields[std::string(f.objectName)] = text(f);
        showTab(form::TabScaling);
        seen.shownAgain = scalingTab();
        return seen;
    }

    // GO pressed on the tab as it stands; what it shows held to the laws, the case too.
    Seen go(const Go& g, const std::string& what) {
        prompts.messages.clear();
        // GO does nothing while the tab's gate is closed (a feed without carbonate, or
        // after a failed calculation).
        const bool gated = !form->ScalingFeedOK || !item().EnterIons();
        click(g.button);
        const bool refused = gated || !prompts.messages.empty();
        std::optional<double> factor = scaling_steps::ConcentrationFactor(item());
        if (!refused && factor)
            for (const std::string& breach : laws::scalingCaseBreaches(item(), *factor)) ADD_FAILURE() << what << ": " << breach;
        Seen seen = look();
        seen.refused = refused;
        if (refused) return seen;   // the grid is left as it was
        for (const std::string& breach : laws::scalingBreaches(seen.atGo)) ADD_FAILURE() << what << ": " << breach;
        // The tab shown again: the same figures (a dose to an index: those of the dose to the
        // pH found, its index among them).
        for (const std::string& differing : laws::differingScalingFigures(seen.atGo, seen.shownAgain))
            ADD_FAILURE() << what << ": at GO | shown again: " << differing;
        return seen;
    }

    // A setting of the "Scaling" tab as the user types or clicks it: the recovery or the
    // temperature at or near its limits, a scaling option with its target pH or leakages.
    bool scalingSetting(const std::shared_ptr<cDREVProject>& p, Draws& draws, std::string& what) {
        // The recovery and the temperature at and near their limits (%, °C).
        const std::vector<double> recoveries = {0.5, 1, 25, 50, 75, 90, 95, 99, 99.5};
        const std::vector<double> temperatures = {0.5, 1, 5, 15, 25, 35, 44.9};
        showScaling(p);
        switch (draws.below(5)) {
            case 0: {
                const std::string r = shown(draws.pick(recoveries));
                prompts.acceptAll(true);
                type(st::ScalingRecovery, r);
                prompts.acceptAll(false);
                what = "scaling recovery " + r + " %";
                return true;
            }
            case 1: {
                const double celsius = draws.pick(temperatures);
                const std::string t = shown(p->Temperature_Unit() == storage::tuFahrenheit ? celsius * 9 / 5 + 32 : celsius);
                prompts.acceptAll(true);
                type(st::ScalingTemperature, t);
                prompts.acceptAll(false);
                what = "scaling temperature " + t;
                return true;
            }
            case 2:
                choose(st::NoChemicalsOption);
                what = "no chemicals";
                return true;
            case 3: {
                choose(st::AdjustedPHOption);
                // An acid lowers the pH by up to 2.
                const double pH = std::round((item().WaterFed()->pH() - 2 * draws.next()) * 100) / 100;
                state().setText(st::AdjustedPH, shown(pH));
                what = "a dose to pH " + shown(pH);
                return true;
            }
            default: {
                choose(st::SofteningOption);
                const std::string ca = shown(std::round((0.1 + 5 * draws.next()) * 10) / 10);
                const std::string mg = shown(std::round(5 * draws.next() * 10) / 10);
                state().setText(st::CalciumLeakage, ca);
                state().setText(st::MagnesiumLeakage, mg);
                what = "softening to Ca " + ca + ", Mg " + mg + " mg/L";
                return true;
            }
        }
    }

    // The GO of the option the tab shows: "Scale Calculation", or GO to the target pH or to
    // a target index drawn.
    Go drawnGo(Draws& draws) {
        if (state().at(st::AdjustedPHOption).value == 0) return {st::ScaleCalculationButton, "Scale Calculation"};
        if (draws.next() < 0.5) return {st::DoseToPHButton, "GO to the pH"};
        const std::string target = shown(std::round((-1 + 2 * draws.next()) * 100) / 100);
        state().setText(st::TargetIndex, target);
        return {st::DoseToIndexButton, "GO to the index " + target};
    }
};

// Per sample, the "Scaling" tab as opened, then a sequence of changes drawn from a seed
// (the tab's own settings, and the design's as the table above changes them: blending,
// recycles, a second feed water and the shares, the unit set, the operating temperature,
// pass 1's recovery, a booster, the second pass's dosing), now and then a calculation, each
// change followed by a GO. Each GO obeys the laws of what it shows; a second GO with nothing
// changed, and the same design saved and opened fresh with GO pressed there (the leakages
// and targets, which the file does not hold, typed alike), give the same figures.
TEST_F(ScalingLaws, EveryGoAfterAnyChangeObeysItsLawsAndDependsOnTheCaseAlone) {
    const char* samples[] = {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev", "nanofiltration.drev"};
    const int kSteps = drawnSteps(8);
    const std::vector<Row> table = rows();
    for (std::uint64_t s = 0; s < std::size(samples); ++s) {
        const std::string sample = samples[s];
        if (!drawnSample(sample)) continue;
        SCOPED_TRACE(sample);
        auto project = openProject(sampleFile(sample).string());
        ASSERT_TRUE(project);
        Draws draws(drawnSeed(92100) + s);
        showScaling(project);
        go({st::ScaleCalculationButton, "Scale Calculation"}, sample + " as opened");
        for (int step = 0; step < kSteps; ++step) {
            std::string what;
            bool changed = false;
            for (int attempt = 0; attempt < 10 && !changed; ++attempt) {
                if (draws.next() < 0.5) {
                    changed = scalingSetting(project, draws, what);
                } else {
                    const Row& row = table[static_cast<std::size_t>(draws.below(static_cast<int>(table.size())))];
                    changed = (this->*row.change)(project, draws.next(), what);
                }
            }
            ASSERT_TRUE(changed);
            // Now and then a calculation of the design (the flows a pass recycle's
            // concentration factor is made of are the calculation's), of a pass 1 that a
            // plant can run (the scaling recovery is pass 1's).
            const double passRecovery = project->Proj_Cases()->Item(1)->ScalingRecovery();
            if (draws.next() < 0.25 && passRecovery >= 0.25 && passRecovery <= 0.85) {
                calculate(project, draws.next() < 0.5, sample + ", after " + what, false);
                what += ", calculated";
            }
            showScaling(project);
            const Go g = drawnGo(draws);
            const std::string after = sample + ", after " + what + ", " + g.what;
            const Seen first = go(g, after);
            // GO again with nothing changed.
            const Seen again = go(g, after + ", again");
            const bool fromAnotherStart = g.button == st::DoseToIndexButton;
            if (first.refused) continue;   // the case keeps what the failed calculation wrote
            // GO to an index again starts at the pH the first found, and meets its index.
            for (const std::string& differing : laws::differingScalingFigures(first.atGo, again.atGo))
                ADD_FAILURE() << after << ": first GO | second GO: " << differing;
            // The same design opened fresh from its saved file, GO pressed there.
            const std::string file = (projects() / "fresh.drev").string();
            ASSERT_TRUE(storage::cDREVMain().SaveProject(project, file));
            auto fresh = openProject(file);
            ASSERT_TRUE(fresh);
            auto former = std::move(form);
            showScaling(fresh);
            // What the file does not hold, typed as before: the leakages and the targets.
            for (const form::NamedControl& f : {st::AdjustedPH, st::TargetIndex, st::CalciumLeakage, st::MagnesiumLeakage})
                state().setText(f, former->state.text(f));
            const Seen opened = go(g, after + ", opened fresh");
            for (const std::string& differing : laws::differingScalingFigures(again.atGo, opened.atGo, fromAnotherStart))
                ADD_FAILURE() << after << ": after the changes | opened fresh: " << differing;
            if (HasFailure()) return;
        }
    }
}

// GO to a target index over the samples, unit sets, scaling recoveries, temperatures,
// starting pHs and targets drawn: the index field shows the concentrate index of the dose
// found, within the search's tolerance of the target, and the same figure when the tab is
// shown again and after GO again, which repeats the dose exactly. (A search that judged its
// first trial pH on a feed still carrying the starting pH's dose stopped there and showed
// the target, 0.014 from the index of the dose it kept: nanofiltration at 99 % and 1 °C, an
// S&DSI of 0.58 shown, 0.566 shown again.)
TEST_F(ScalingLaws, AGoToATargetIndexShowsTheIndexOfItsDoseAtGoShownAgainAndAgain) {
    const char* samples[] = {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev", "nanofiltration.drev"};
    const std::vector<double> recoveries = {25, 50, 75, 90, 95, 99};   // %
    const std::vector<double> temperatures = {1, 5, 15, 25, 35, 44.9};  // °C
    constexpr double kSearchTolerance = 0.01, kFieldRounding = 0.0005;
    Draws draws(drawnSeed(92200));
    int searched = 0;
    for (const char* sample : samples) {
        if (!drawnSample(sample)) continue;
        for (int k = 0; k < drawnSteps(4); ++k) {
            auto project = openProject(sampleFile(sample).string());
            ASSERT_TRUE(project);
            std::string what = sample;
            std::string change;
            if (draws.next() < 0.5 && units(project, draws.next(), change)) what += ", " + change;
            showScaling(project);
            const std::string r = shown(draws.pick(recoveries));
            const double celsius = draws.pick(temperatures);
            const std::string t = shown(project->Temperature_Unit() == storage::tuFahrenheit ? celsius * 9 / 5 + 32 : celsius);
            prompts.acceptAll(true);
            type(st::ScalingRecovery, r);
            type(st::ScalingTemperature, t);
            prompts.acceptAll(false);
            choose(st::AdjustedPHOption);
            // The search starts up to 2 below the feed's pH; the target index from -1 to 1.
            const std::string start = shown(std::round((item().WaterFed()->pH() - 2 * draws.next()) * 100) / 100);
            const double target = std::round((-1 + 2 * draws.next()) * 100) / 100;
            state().setText(st::AdjustedPH, start);
            state().setText(st::TargetIndex, shown(target));
            what += ", recovery " + r + " %, temperature " + t + ", from pH " + start + " GO to the index " + shown(target);
            SCOPED_TRACE(what);
            const Go g{st::DoseToIndexButton, "GO to the index"};
            const Seen first = go(g, what);   // at GO and shown again alike
            if (first.refused) continue;
            ++searched;
            const double pH = item().Fed_Adjusted()->pH(), dose = item().AcidAdded()->Value();
            const auto index = laws::fieldNumber(first.atGo.fields.at("txtScale_4"), first.atGo.decimalSeparator);
            ASSERT_TRUE(index);
            EXPECT_NEAR(**index, target, kSearchTolerance + kFieldRounding) << "the index of the dose found";
            const Seen again = go(g, what + ", again");
            ASSERT_FALSE(again.refused);
            EXPECT_EQ(item().Fed_Adjusted()->pH(), pH) << "GO again doses to the pH found";
            EXPECT_EQ(item().AcidAdded()->Value(), dose);
            for (const std::string& differing : laws::differingScalingFigures(first.atGo, again.atGo))
                ADD_FAILURE() << "first GO | second GO: " << differing;
            if (HasFailure()) return;
        }
    }
    if (!std::getenv("DREV_BALANCES_SAMPLE")) EXPECT_GE(searched, 8) << "too few searches ran to judge";
}

// The two-pass sample with pass 2's concentrate recycled and permeate blended, and pass
// 1's recovery typed as the "Scaling" tab's recovery near 100 %, then GO and "Perform
// Calculations". With a blend flow of 10.2 m3/h and 99.5 % the engine's arithmetic met a
// flow without a finite value in stage 1 of pass 1 and the message said "Division:
// argument is not a finite number". Over unit sets, recycles, blend flows and recoveries
// drawn at the recovery's upper edge, every message is in the user's words, and a
// calculation that cannot be made names its case and the place it cannot calculate, never
// the program's fault.
TEST_F(ScalingLaws, ARecoveryTheRecyclesCannotMeetIsToldWhereItCannotBeCalculated) {
    struct Setting {
        double units, recycle, blend;   // the rows' draws (BalancesTable), -1: the sample's own
        std::string recovery;           // percent
    };
    std::vector<Setting> settings = {{-1, 0.6, -1, "99.5"}};   // blend 10.2 m3/h typed below
    Draws draws(93021);
    // Up to the recovery whose concentrate water could still hold (the feed's 2000 mg/L
    // concentrated 500 times); beyond it GO refuses before any calculation.
    const std::vector<std::string> recoveries = {"98.5", "99", "99.3", "99.5", "99.7"};
    for (int k = 0; k < 3; ++k)
        settings.push_back({draws.next(), 0.5 + 0.5 * draws.next(), 0.25 + 0.75 * draws.next(), draws.pick(recoveries)});
    int refused = 0;
    for (const Setting& setting : settings) {
        auto project = openProject(sampleFile("two_pass_blending.drev").string());
        ASSERT_TRUE(project);
        std::string what;
        if (setting.units >= 0) units(project, setting.units, what);
        passRecycle(project, setting.recycle, what);
        std::string change;
        if (setting.blend >= 0) {
            blend(project, setting.blend, change);
        } else {
            show(project);
            choosePass(2);
            type(ct::BlendFlow, "10.2");
            change = "blend flow 10.2";
        }
        what += ", " + change;
        showScaling(project);
        prompts.acceptAll(true);
        type(st::ScalingRecovery, setting.recovery);
        prompts.acceptAll(false);
        what += ", scaling recovery " + setting.recovery + " %";
        SCOPED_TRACE(what);
        prompts.messages.clear();
        click(st::ScaleCalculationButton);
        show(project);
        prompts.acceptAll(true);
        for (const auto& button : ct::CalculateButtons)
            if (state().at(button).visible) {
                state().userClicked(button);
                break;
            }
        prompts.acceptAll(false);
        for (const auto& message : prompts.messages)
            EXPECT_EQ(test::NotInUserWords(message.text, message.title.empty() ? "DREV" : message.title), "") << message.text;
        if (form->CalcDone) continue;
        ++refused;
        ASSERT_FALSE(prompts.messages.empty());
        const std::string& told = prompts.messages.back().text;
        EXPECT_EQ(told.find("The log file keeps its details"), std::string::npos) << "the program's fault: " << told;
        EXPECT_TRUE(told.starts_with("Case 1: ") || told.starts_with("Pass ")) << told;
    }
    EXPECT_GE(refused, 1);
}

// The case's temperature as the three tabs show it after each GO, whichever tab it was typed
// on and in whichever order, on the form as it stands: the feed water's on the "Feed" tab,
// the operating temperature on the "Configuration" tab, the scaling temperature on the
// "Scaling" tab; a feed water's pH typed; or a second feed water added, the unit set changed
// (each on the form shown again). A feed water's temperature or pH splits its carbonate
// again: the grid's feed TDS is the "Feed" tab's, the sum of the solutes GO took. The
// temperature typed last (on the "Configuration" or
// the "Scaling" tab) is the one GO calculates with and every tab shows; the "Feed" tab's
// temperature of one feed water is that temperature; the "System Temp:" of several feed
// waters is the share-weighted mean of their own temperatures, which a temperature typed on
// another tab leaves as they are (the user is told so).
TEST_F(ScalingLaws, TheCaseTemperatureIsOneFigureOnEveryTabWhicheverTabItWasTypedOn) {
    const char* samples[] = {"brackish_one_pass.drev", "two_pass_blending.drev", "seawater.drev", "nanofiltration.drev"};
    const int kSteps = drawnSteps(14);
    for (std::uint64_t s = 0; s < std::size(samples); ++s) {
        const std::string sample = samples[s];
        if (!drawnSample(sample)) continue;
        SCOPED_TRACE(sample);
        auto project = openProject(sampleFile(sample).string());
        ASSERT_TRUE(project);
        Draws draws(drawnSeed(92200) + s);
        const char sep = storage::state().NumberLocale.decimalSeparator;
        auto number = [&](const std::string& text) { return laws::fieldNumber(text, sep); };
        std::string what = sample;
        showScaling(project);
        for (int step = 0; step < kSteps; ++step) {
            const bool fahrenheit = project->Temperature_Unit() == storage::tuFahrenheit;
            // A temperature from 1 to 44.9 °C, in the project's unit.
            const double celsius = std::round((1 + 43.9 * draws.next()) * 10) / 10;
            const std::string t = shown(std::round((fahrenheit ? celsius * 9 / 5 + 32 : celsius) * 10) / 10);
            std::optional<std::string> typed;   // a temperature every tab shows after this step
            std::string change;
            prompts.acceptAll(true);
            const int kind = draws.below(7);
            switch (kind) {
                case 0: {   // the temperature of a feed water, on the "Feed" tab
                    showTab(form::TabFeed);
                    const int feeds = item().WaterFeeds()->Count();
                    const int shownFeed = feeds > 1 ? draws.below(feeds) : 0;
                    if (feeds > 1) state().userSelected(form::feed_tab::FeedWater, shownFeed);
                    type(form::feed_tab::FeedTemperature, t);
                    change = "feed water " + std::to_string(shownFeed + 1) + " at " + t;
                    if (feeds == 1) typed = t;
                    break;
                }
                case 1:
                case 2: {   // the operating temperature, or the scaling temperature
                    const bool operating = kind == 1;
                    showTab(operating ? form::TabConfiguration : form::TabScaling);
                    type(operating ? ct::OperatingTemperature : st::ScalingTemperature, t);
                    change = std::string(operating ? "operating" : "scaling") + " temperature " + t;
                    typed = t;
                    break;
                }
                case 3:
                    prompts.acceptAll(false);
                    if (!feedShares(project, draws.next(), change)) change = "no second feed water";
                    break;
                case 4:
                    prompts.acceptAll(false);
                    if (!units(project, draws.next(), change)) change = "the same units";
                    break;
                case 5: {   // the pH of a feed water, which splits its carbonate again
                    showTab(form::TabFeed);
                    const int feeds = item().WaterFeeds()->Count();
                    const int shownFeed = feeds > 1 ? draws.below(feeds) : 0;
                    if (feeds > 1) state().userSelected(form::feed_tab::FeedWater, shownFeed);
                    const std::string pH = shown(std::round((5 + 4 * draws.next()) * 100) / 100);
                    type(form::feed_tab::FeedPH, pH);
                    change = "feed water " + std::to_string(shownFeed + 1) + " at pH " + pH;
                    break;
                }
                default: {   // the other temperature unit, every temperature re-expressed
                    const bool toFahrenheit = !fahrenheit;
                    show(project, form::TabProjectInfo);
                    state().userSetValue(toFahrenheit ? form::project_info_tab::FahrenheitOption
                                                      : form::project_info_tab::CelsiusOption,
                                         1);
                    change = toFahrenheit ? "in °F" : "in °C";
                    break;
                }
            }
            prompts.acceptAll(false);
            what += ", " + change;
            showTab(form::TabScaling);
            const Seen seen = go({st::ScaleCalculationButton, "Scale Calculation"}, what + ", GO");
            if (seen.refused) continue;
            const auto& fields = seen.atGo.fields;
            auto shownAt = [&](const char* field) -> std::optional<test::figures::Figure> {
                const auto f = fields.find(field);
                return f == fields.end() ? std::nullopt : number(f->second);
            };
            const auto scaling = shownAt("txtScale_1");
            ASSERT_TRUE(scaling) << what << ": the scaling temperature";
            // The temperature typed is what every tab shows and GO calculated with.
            if (typed) {
                const auto value = number(*typed);
                ASSERT_TRUE(value);
                for (const char* field : {"txtScale_1", "txtSysCfg_24"})
                    if (const auto at = shownAt(field))
                        EXPECT_NEAR(**at, **value, at->rounding + value->rounding) << what << ": " << field;
            }
            // Several feed waters: "System Temp:" is their share-weighted mean, each in the
            // project's unit.
            const auto feeds = item().WaterFeeds();
            if (feeds->Count() > 1) {
                double sum = 0, shares = 0;
                for (const auto& feed : *feeds) {
                    double value = feed->Temperature()->Value();
                    const bool feedInFahrenheit = feed->Temperature()->Unit_Index() == storage::tuFahrenheit;
                    if (feedInFahrenheit != (project->Temperature_Unit() == storage::tuFahrenheit))
                        value = feedInFahrenheit ? (value - 32) * 5 / 9 : value * 9 / 5 + 32;
                    sum += feed->Feeding_Fraction() * value;
                    shares += feed->Feeding_Fraction();
                }
                const auto system = shownAt("txtFeed_0");
                ASSERT_TRUE(system) << what << ": \"System Temp:\" of several feed waters";
                EXPECT_NEAR(**system, sum / shares, system->rounding + 1e-6 * std::fabs(sum)) << what << ": \"System Temp:\"";
            }
            if (HasFailure()) return;
        }
    }
}

// A scaling temperature beyond the limits, below the lowest or above the highest, in °C
// and in °F, of one feed water and of several: the field shows the corrected temperature
// ("Wrong Temperature" tells the user), and that temperature is the operating temperature
// on the "Configuration" tab and the one GO calculates with (of one feed water, also the
// feed water's on the "Feed" tab).
TEST_F(ScalingLaws, AScalingTemperatureBeyondTheLimitsIsCorrectedToOneFigureOnEveryTab) {
    Draws draws(drawnSeed(92500));
    for (const bool severalFeeds : {false, true})
        for (const bool fahrenheit : {false, true})
            for (const bool below : {true, false}) {
                auto project = openProject(sampleFile("brackish_one_pass.drev").string());
                ASSERT_TRUE(project);
                std::string what = severalFeeds ? "several feed waters" : "one feed water";
                if (severalFeeds) {
                    std::string change;
                    ASSERT_TRUE(feedShares(project, draws.next(), change));
                    prompts.acceptAll(false);
                    ASSERT_EQ(item().WaterFeeds()->Count(), 2);
                    what += ", " + change;
                }
                if (fahrenheit) {
                    show(project, form::TabProjectInfo);
                    state().userSetValue(form::project_info_tab::FahrenheitOption, 1);
                    what += ", in °F";
                }
                showScaling(project);
                // Beyond the limits by up to 60 °C, in the project's unit (0 and 65 °C; 32 and 149 °F).
                const double lowest = fahrenheit ? 32 : 0, highest = fahrenheit ? 149 : 65;
                const double corrected = below ? lowest : (fahrenheit ? 113 : 45);
                const double beyond = std::round((0.1 + 60 * draws.next()) * 10) / 10 * (fahrenheit ? 1.8 : 1);
                const std::string t = shown(below ? lowest - beyond : highest + beyond);
                what += ", scaling temperature " + t;
                prompts.messages.clear();
                type(st::ScalingTemperature, t);
                ASSERT_FALSE(prompts.messages.empty()) << what;
                EXPECT_EQ(prompts.messages.front().text, "TempBeyondLimit") << what;
                EXPECT_EQ(prompts.messages.front().title, "Wrong Temperature") << what;
                const char sep = storage::state().NumberLocale.decimalSeparator;
                const auto onScaling = laws::fieldNumber(text(st::ScalingTemperature), sep);
                ASSERT_TRUE(onScaling) << what << ": " << text(st::ScalingTemperature);
                EXPECT_NEAR(**onScaling, corrected, 1e-9) << what << ": the field";
                EXPECT_EQ(text(form::configuration_tab::OperatingTemperature), text(st::ScalingTemperature)) << what;
                const Seen seen = go({st::ScaleCalculationButton, "Scale Calculation"}, what + ", GO");
                ASSERT_FALSE(seen.refused) << what;
                // What GO calculated with, in the project's unit.
                const auto adjusted = item().Fed_Adjusted()->Temperature();
                double calculated = adjusted->Value();
                if ((adjusted->Unit_Index() == storage::tuFahrenheit) != fahrenheit)
                    calculated = fahrenheit ? calculated * 9 / 5 + 32 : (calculated - 32) * 5 / 9;
                EXPECT_NEAR(calculated, corrected, 1e-4) << what << ": the temperature GO took";
                const auto& fields = seen.atGo.fields;
                std::vector<const char*> everyTab = {"txtScale_1", "txtSysCfg_24"};
                if (!severalFeeds) everyTab.push_back("txtFeed_2");
                for (const char* field : everyTab) {
                    const auto f = fields.find(field);
                    ASSERT_NE(f, fields.end()) << what << ": " << field;
                    const auto value = laws::fieldNumber(f->second, sep);
                    ASSERT_TRUE(value) << what << ": " << field << " " << f->second;
                    EXPECT_NEAR(**value, corrected, value->rounding) << what << ": " << field;
                }
                if (HasFailure()) return;
            }
}

}  // namespace
}  // namespace drev::rules::testing
