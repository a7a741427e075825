// The sample projects shipped in data/samples/: each opens through the project reader,
// calculates from the entry form's Calculate button with the real engine, and gets the
// warnings its water and design call for and no other. With DREV_WRITE_SAMPLES=1 in the
// environment the test writes the samples again from their designs first (run it so after
// a change of a design or of the project file format, and commit the files).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/test/calculation_laws.h"
#include "drev/test/guide_text.h"
#include "drev/test/replaced_files.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/run/calculation_commands.h"
#include "case_tab_test_support.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using namespace drev::integration;

fs::path samplePath(const std::string& file) { return fs::path(DREV_SOURCE_DIR) / "data" / "samples" / file; }

// The shipped one-pass brackish sample, its balance chemical split into its ions.
std::shared_ptr<cDREVProject> brackishOnePass() { return brackishOnePassSample(projectOf); }

// The same well water in m3/h and bar through 4:2 vessels of six BW8-4000LE at 75 %; its
// permeate, less 4.5 m3/h blended into the product, through a second pass of 2:1
// vessels of six BW8-4000XLE at 85 %.
std::shared_ptr<cDREVProject> twoPassBlending() {
    CaseDesign design = brackishDesign(storage::usM3hBar);
    design.name = "Two-pass brackish water with permeate blending";
    design.product = "BW8-4000LE";
    auto project = projectOf(design);
    describeSample(*project,
                   "Sample project: boiler feed make-up from a brackish well water in two passes; 4.5 m3/h of "
                   "the first pass's permeate bypass the second pass and are blended into the product.",
                   "Second pass without dosing.");
    constexpr double kSecondPassRecovery = 0.85;
    addPass(*project, design,
            PassLayout{.product = "BW8-4000XLE", .stages = {{2, 6}, {1, 6}}, .recovery = kSecondPassRecovery});
    constexpr double kBlendGpm = 4.5 / 0.2271247;   // 4.5 m3/h
    addPermeateBlending(*project, kBlendGpm);
    // The second pass is fed what the blend leaves of the first pass's permeate.
    auto second = project->Proj_Cases()->Item(1)->System()->Passes()->Item(2);
    const double feed = second->feed_stream()->Flow()->Value() - 4.5;
    second->feed_stream()->Flow()->Value(feed);
    second->permeate_stream()->Flow()->Value(feed * kSecondPassRecovery);
    second->Concentrate_Stream()->Flow()->Value(feed * (1 - kSecondPassRecovery));
    second->CalcPumpSetPoint();
    return project;
}

// Standard seawater from an open intake through one stage of eight vessels of six
// SW8-4000HR: 250 gpm of feed at 45 % recovery.
std::shared_ptr<cDREVProject> seawater() {
    CaseDesign design = seawaterDesign();
    design.name = "Seawater, open intake";
    auto project = projectOf(design);
    describeSample(*project,
                   "Sample project: seawater of 35 g/kg (boron 4.5 mg/l) through one stage of eight vessels of "
                   "six SW8-4000HR elements, 250 gpm of feed at 45 % recovery.",
                   "Open intake, SDI < 5.");
    return project;
}

// A moderately hard surface water softened by nanofiltration: one stage of three vessels
// of six NFX8-4000, 100 gpm of feed at 50 % recovery.
std::shared_ptr<cDREVProject> nanofiltration() {
    CaseDesign design = brackishDesign(storage::usGpmPsig);
    design.name = "Nanofiltration softening";
    design.analysis = {{"Ca", 40}, {"Mg", 10}, {"Na", 30}, {"K", 3}, {"HCO3", 120}, {"SO4", 40}, {"Cl", 50}, {"SiO2", 6}};
    design.feedPH = 7.0;
    design.waterType = 2;   // surface water, membrane pretreatment
    design.feedFlow = 100;
    design.recovery = 0.5;
    design.pumpPressure = 80;
    design.product = "NFX8-4000";
    design.stages = {{3, 6}};
    auto project = projectOf(design);
    describeSample(*project,
                   "Sample project: softening of a surface water of about 300 mg/l by nanofiltration, one stage "
                   "of three vessels of six NFX8-4000 elements, 100 gpm of feed at 50 % recovery.",
                   "Surface water after ultrafiltration, SDI < 3.");
    return project;
}

struct Sample {
    const char* file;
    std::shared_ptr<cDREVProject> (*design)();
    std::size_t passes;
    // Per pass, the solubility warnings of its concentrate.
    std::vector<std::vector<std::string>> concentrateWarnings;
    bool refinementQuestion;   // the engine asks whether to refine (nanofiltration)
};

const std::vector<std::string> kCarbonateScale = {"LangelierHigh", "StiffDavisHigh", "AntiscalantsRequired"};

// Why each warning is due:
//   brackish: 140 mg/L Ca and 280 mg/L HCO3 at pH 7.6 concentrated four times without
//     acid is supersaturated with calcium carbonate (LSI about +1.9).
//   two passes: the same in the first pass; the second pass's concentrate is RO permeate
//     concentrated, far from any saturation.
//   seawater: its concentrate at 45 % recovery has a positive LSI and S&DSI, and 1.3 mg/L
//     of fluoride with 412 mg/L of calcium, concentrated 1.8 times, exceed the solubility
//     of calcium fluoride as the saturation is computed.
//   nanofiltration: the S&DSI of the concentrate is positive (+0.2) though its LSI is not.
const std::vector<Sample> kSamples = {
    {"brackish_one_pass.drev", brackishOnePass, 1, {kCarbonateScale}, false},
    {"two_pass_blending.drev", twoPassBlending, 2, {kCarbonateScale, {}}, false},
    {"seawater.drev", seawater, 1, {{"LangelierHigh", "StiffDavisHigh", "SaturatedChem|CaF2", "AntiscalantsRequired"}}, false},
    {"nanofiltration.drev", nanofiltration, 1, {{"StiffDavisHigh", "AntiscalantsRequired"}}, true},
};

class SampleProjects : public CalculationFormTest {
protected:
    // Each feed of the project entered once more as on the "Feed" tab, as a feed typed ion
    // by ion is stored: its bicarbonate typed (carbon dioxide and carbonate derived from
    // it), then its pH entered (carbonate and boron split at that pH, the water balanced).
    // Returns the largest change of a concentration, relative to its size.
    double enterAsOnTheFeedTab(const std::shared_ptr<cDREVProject>& project) {
        auto feeds = project->Proj_Cases()->Item(1)->WaterFeeds();
        std::vector<std::vector<double>> before;
        for (const auto& feed : *feeds) {
            before.emplace_back();
            for (const auto& solute : *feed->Impurities()) before.back().push_back(solute->Concentration()->Value());
        }
        form = std::make_unique<frmEntry>();
        load(project);
        double largest = 0;
        for (std::int32_t f = 1; f <= feeds->Count(); ++f) {
            auto feed = feeds->Item(f);
            feed->BalanceCarbonates();
            EXPECT_TRUE(form->feed().feedPH().SetWaterPH(feed, feed->pH()));
            for (std::int32_t k = 1; k <= feed->Impurities()->Count(); ++k) {
                const double was = before[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(k - 1)];
                const double is = feed->Impurities()->Item(k)->Concentration()->Value();
                if (is != was) largest = std::max(largest, std::fabs(is - was) / std::max(std::fabs(was), 1e-3));
            }
        }
        form.reset();
        return largest;
    }
};

TEST_F(SampleProjects, EachCalculatesFromTheFormWithTheWarningsItsDesignCallsFor) {
    const bool rewrite = std::getenv("DREV_WRITE_SAMPLES") != nullptr;
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        if (rewrite) {
            // Entered until entering again changes nothing: the split depends a little on
            // the balance it leaves, and each entry moves the figures some 10^4 times less.
            auto designed = sample.design();
            for (int entry = 0; entry < 10 && enterAsOnTheFeedTab(designed) > 1e-14; ++entry) {
            }
            ASSERT_TRUE(storage::cDREVMain().SaveProject(designed, samplePath(sample.file).string()));
        }
        auto project = openProject(samplePath(sample.file).string());
        ASSERT_TRUE(project);
        ASSERT_EQ(project->Proj_Cases()->Count(), 1);
        auto system = project->Proj_Cases()->Item(1)->System();
        ASSERT_EQ(system->Passes()->Count(), static_cast<std::int32_t>(sample.passes));

        form = std::make_unique<frmEntry>();
        load(project);
        prompts.messages.clear();
        int hidden = 0;
        editing().links.unload = [&hidden] { ++hidden; };
        if (sample.refinementQuestion) prompts.answer(MsgResult::Yes);
        state().userClicked(form::configuration_tab::CalculateWithRawFeed);

        ASSERT_TRUE(form->CalcDone) << (prompts.messages.empty() ? "" : prompts.messages.back().text);
        EXPECT_EQ(hidden, 1);
        if (sample.refinementQuestion) {
            ASSERT_EQ(prompts.messages.size(), 1U);
            EXPECT_NE(prompts.messages[0].text.find("rough calculation"), std::string::npos);
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
        }
        // Flow and every conserved species balance over the system and each pass; not the
        // total carbonate: the chemistry after the run has set each product stream's
        // carbonate equilibrium with the air again.
        using namespace test::conservation;
        expectBalance(*system->feed_stream(), *system->permeate_stream(), *system->Concentrate_Stream(), "system",
                      ThroughDocument, Carbonate::ReEquilibrated);
        for (const auto& pass : *system->Passes())
            expectBalance(*pass->feed_stream(), *pass->permeate_stream(), *pass->Concentrate_Stream(),
                          "pass " + std::to_string(pass->PassNum()), ThroughDocument, Carbonate::ReEquilibrated);
        if (sample.refinementQuestion) {
            // Nanofiltration keeps the hardness back and lets much of the sodium chloride pass.
            const auto passage = [&](const char* ion) {
                auto mgL = [ion](cWater& water) {
                    return water.Impurities()->Item(water.fdSoluteIndex(ion))->Concentration()->Value();
                };
                return mgL(*system->permeate_stream()) / mgL(*system->feed_stream());
            };
            EXPECT_LT(passage("Ca"), passage("Na"));
            EXPECT_GT(rejection(*system), 0.3);
        } else {
            EXPECT_GT(rejection(*system), 0.95);
        }
        for (std::size_t k = 0; k < sample.passes; ++k) {
            auto pass = system->Passes()->Item(static_cast<int>(k + 1));
            EXPECT_TRUE(texts(pass->DesignInfo()).empty()) << "pass " << k + 1 << ": " << texts(pass->DesignInfo()).front();
            EXPECT_EQ(texts(pass->Concentrate_Stream()->Warnings()), sample.concentrateWarnings[k]) << "pass " << k + 1;
        }
        // Every number of the calculated case as stored (testing/data/results/).
        test::stored::expectStoredResults(calculatedPlaces(*system, true),
                                          fs::path(sample.file).replace_extension(".xml").string(),
                                          std::string("data/samples/") + sample.file);
        const std::string base = project->Proj_Cases()->Item(1)->ResultFileName();
        EXPECT_EQ(fs::path(base).parent_path(), projects());
        EXPECT_TRUE(fs::exists(base + ".html"));
        EXPECT_TRUE(fs::exists(base + "Overview.html"));
        // The laws of a calculation, on its reports and on the case (drev/test/calculation_laws.h).
        for (const std::string& breach : test::laws::reportBreaches(base + ".html", base + "Overview.html"))
            ADD_FAILURE() << breach;
        for (const std::string& breach : test::laws::caseBreaches(*project->Proj_Cases()->Item(1))) ADD_FAILURE() << breach;
    }
}

// The feeds of every sample are stored as the "Feed" tab stores them: entering them again
// changes no concentration. (On the raw feed's path the calculation takes a feed's split
// as it is stored.)
TEST_F(SampleProjects, FeedsAreStoredSplitAtTheirPHAsTheFeedTabStoresThem) {
    for (const Sample& sample : kSamples) {
        // Changes within the 15 significant digits the file keeps (of 1e-3 mg/L at least).
        auto project = openProject(samplePath(sample.file).string());
        ASSERT_TRUE(project) << sample.file;
        EXPECT_LE(enterAsOnTheFeedTab(project), 1e-13) << sample.file;
    }
    // The seawater's boron: a sixth or so borate at pH 8.1, the total as typed, 25.7 mg/L of
    // boric acid (4.49 mg/L of boron).
    auto seawater = openProject(samplePath("seawater.drev").string())->Proj_Cases()->Item(1)->WaterFeeds()->Item(1);
    const double boricAcid = seawater->Impurities()->Item(seawater->fdSoluteIndex("H3BO3"))->Concentration()->Value();
    const double borate = seawater->Impurities()->Item(seawater->fdSoluteIndex("H2BO3"))->Concentration()->Value();
    EXPECT_NEAR(boricAcid + borate, 25.7, 1e-9);
    EXPECT_GT(borate / (boricAcid + borate), 0.1);
    EXPECT_LT(borate / (boricAcid + borate), 0.3);
}

// The figures that the user's guide quotes of each sample ("200<!-- figure:
// sample.brackish_one_pass.feed-flow --> gpm") are what the entry form shows of it, rounded to
// the guide's places: a change of a sample cannot leave the guide behind.
TEST_F(SampleProjects, TheUsersGuideQuotesEachSampleAsTheEntryFormShowsIt) {
    std::map<std::string, std::vector<test::GuideFigure>> quoted;   // by sample
    for (const test::GuideFigure& figure :
         test::guideFigures(test::fileBytes(std::filesystem::path(DREV_SOURCE_DIR) / "docs/user-guide.md"))) {
        if (figure.key.rfind("sample.", 0) != 0) continue;
        const std::string rest = figure.key.substr(7);
        quoted[rest.substr(0, rest.find('.'))].push_back(figure);
    }
    ASSERT_EQ(quoted.size(), kSamples.size()) << "the guide quotes each sample";
    const auto number = [](const std::string& shown) {
        std::string digits;
        for (char c : shown)
            if (c != ',') digits += c;
        return std::stod(digits);
    };
    for (const Sample& sample : kSamples) {
        const std::string name = fs::path(sample.file).stem().string();
        SCOPED_TRACE(sample.file);
        auto project = openProject(samplePath(sample.file).string());
        ASSERT_TRUE(project);
        form = std::make_unique<frmEntry>();
        load(project);
        // What the form shows, by the quantity's name in the guide.
        std::map<std::string, double> shown;
        state().userSetValue(form::ControlId{"SSTab1", -1}, form::TabFeed);
        shown["feed.tds"] = number(text(form::feed_tab::Tds));
        shown["feed.balance"] = number(text(form::feed_tab::ChargeDifference));
        state().userSetValue(form::ControlId{"SSTab1", -1}, form::TabConfiguration);
        shown["feed-flow"] = number(text(form::configuration_tab::FeedFlow));
        shown["recovery"] = number(text(form::configuration_tab::Recovery));
        if (sample.passes == 2) shown["blend-flow"] = number(text(form::configuration_tab::BlendFlow));
        for (std::size_t pass = 1; pass <= sample.passes; ++pass) {
            state().userSelected(form::configuration_tab::PassList, static_cast<int>(pass - 1));
            const std::size_t stages = items(form::configuration_tab::StageList).size();
            for (std::size_t stage = 1; stage <= stages; ++stage) {
                state().userSelected(form::configuration_tab::StageList, static_cast<int>(stage - 1));
                shown[(pass > 1 ? "pass" + std::to_string(pass) + "." : std::string()) + "stage" + std::to_string(stage) +
                      ".vessels"] = number(text(form::configuration_tab::Vessels));
            }
        }
        form.reset();
        for (const test::GuideFigure& figure : quoted[name]) {
            const std::string quantity = figure.key.substr(7 + name.size() + 1);
            ASSERT_TRUE(shown.count(quantity)) << "docs/user-guide.md:" << figure.line << ": no such figure " << figure.key;
            EXPECT_TRUE(test::figureHolds(figure, shown[quantity]))
                << "docs/user-guide.md:" << figure.line << " gives " << figure.key << " as " << figure.text
                << "; the entry form shows " << shown[quantity];
        }
    }
}

}  // namespace
}  // namespace drev::rules::testing
