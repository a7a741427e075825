// The property of project files (drev/test/project_property.h) over files the generator
// makes from the samples and the test fixtures (drev/test/project_generator.h): each is
// refused in the user's words, or kept, looked through and saved as it was opened, saved
// the same once more, calculated in both entry modes as the form shows it, and what the
// program writes of it after a change of its pass count opens again. A fixed seed and a
// bounded count here; each input is made from its own seed (the first one's plus its
// place), so that one replays alone:
//   DREV_PROPERTY_SEED=N DREV_PROPERTY_COUNT=1 build/test/bin/rules_tests \
//       --gtest_filter='ProjectPropertyTest.*'
// DREV_PROPERTY_COUNT=K walks K inputs from the seed (longer runs: the fuzz target
// fuzz/project_property_fuzz.cpp), DREV_PROPERTY_KEEP=FOLDER keeps each input there (named
// by its seed) with the bytes that make it in the fuzz target (SEED.choices: its corpus
// holds those of the faults found), DREV_PROPERTY_TRACE=1 prints what each did,
// DREV_PROPERTY_CALCULATE=0 leaves part (c) out. Among the faults it found: a pass recycle of an option
// the form shows switched off calculated, a stage recycle without its source refused as
// having no flow, an entered temperature that drifted at every save, a file of thousands
// of feed waters that the save refused, and an archive's other entry dropped by a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "drev/base/constants.h"
#include "drev/base/plant_limits.h"
#include "drev/base/text.h"
#include "drev/test/carbonate_split.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/file_number.h"
#include "drev/test/project_document_diff.h"
#include "drev/test/project_generator.h"
#include "drev/test/project_property.h"
#include "drev/test/project_rows.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;
using property::ProjectPropertyTest;

// CI's inputs: enough to meet every kind of change the generator makes, in about half a
// minute sanitized (each input half a second on a quiet core).
constexpr std::uint64_t kSeed = 930000;
constexpr int kCount = 40;
// Seeds beyond those that found faults since mended, held besides them: pressures of a file
// in the pressure unit of another unit set than its flow unit's (930624); pass 2 stored
// with another feed flow than pass 1's permeate less the blend, shown while the run fed it
// otherwise (930980, the two-pass sample with a blend of 25.13 m3/h), and with it a pass
// recycle held to a concentrate the run did not have, which a look told as "Error #:103"
// (930639); a pass 1 that gives no concentrate under the pass recycle, told so at a look
// (930008); a file listing case 2 before case 1, whose entry form showed case 1 under the
// case list's entry "2" (959230, the first such file from CI's seed on); a feed water's
// number dropped before the feed water is copied thousands of times, which stopped the
// generator itself (956047); a pass 1 whose file holds a pump set point apart from the
// permeate flow its tab shows, calculated to the set point (940549, the first such file
// from CI's seed on, after 10,550 inputs).
constexpr std::array<std::uint64_t, 7> kFoundSeeds = {930624, 930639, 930980, 930008, 959230, 956047, 940549};

std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

TEST_F(ProjectPropertyTest, EveryGeneratedProjectFileIsRefusedInTheUsersWordsOrKeptAsItIs) {
    const fs::path source(DREV_SOURCE_DIR);
    const drev::test::ProjectGenerator generator(drev::test::ProjectGenerator::SourcesOf(source),
                                                 storage::state().DataFolder, source);
    ASSERT_GE(generator.baseCount(), 20u) << "the samples and the fixtures";
    const std::uint64_t seed = fromEnvironment("DREV_PROPERTY_SEED", kSeed);
    const auto count = static_cast<int>(fromEnvironment("DREV_PROPERTY_COUNT", kCount));
    const bool calculate = fromEnvironment("DREV_PROPERTY_CALCULATE", 1) != 0;
    std::vector<std::uint64_t> seeds;
    for (int k = 0; k < count; ++k) seeds.push_back(seed + static_cast<std::uint64_t>(k));
    if (!std::getenv("DREV_PROPERTY_SEED")) seeds.insert(seeds.end(), kFoundSeeds.begin(), kFoundSeeds.end());
    int kept = 0;
    for (const std::uint64_t each : seeds) {
        drev::test::Choices choices(each);
        const drev::test::GeneratedProject made = generator.generate(choices);
        const fs::path file = folder.path() / "generated.drev";
        ASSERT_TRUE(made.write(file)) << made.description();
        // DREV_PROPERTY_KEEP=FOLDER keeps each input there, named by its seed, and the
        // choices that made it, as the fuzz target's input.
        if (const char* keep = std::getenv("DREV_PROPERTY_KEEP")) {
            const std::string name = std::to_string(each);
            fs::copy_file(file, fs::path(keep) / (name + ".drev"), fs::copy_options::overwrite_existing);
            std::ofstream(fs::path(keep) / (name + ".choices"), std::ios::binary) << choices.drawn();
        }
        const property::Verdict verdict = hold(file, calculate);
        if (!verdict.refused) ++kept;
        EXPECT_TRUE(verdict.problems.empty())
            << "seed " << each << ": " << made.description() << property::describe(verdict);
        if (std::getenv("DREV_PROPERTY_TRACE")) {
            std::string runs;
            for (const std::string& run : verdict.runs) runs += "; " + run;
            // A refusal by its reason, the line after the file and what it is.
            std::string reason = verdict.refusal.substr(std::min(verdict.refusal.find("\r\n\r\n"), verdict.refusal.size()));
            reason = reason.substr(0, 300);
            std::replace(reason.begin(), reason.end(), '\r', ' ');
            std::replace(reason.begin(), reason.end(), '\n', ' ');
            std::fprintf(stderr, "property: seed %llu %s%s%s%s\n", static_cast<unsigned long long>(each),
                         verdict.refused ? "refused" : "kept", verdict.refused ? (":" + reason).c_str() : "",
                         runs.c_str(), property::describe(verdict).c_str());
        }
    }
    // Both kinds are met: files kept, and files refused. Since the open refuses the waters
    // and flows the entry form's fields do not take, about three files in ten are kept over
    // long runs (1500 from CI's seed: 29 to 31 in a hundred).
    if (count >= kCount) {
        EXPECT_GE(kept, count / 5);
        EXPECT_LT(kept, count);
    }
}

// The generator makes a file of every seed, whatever file its earlier changes left to the
// later ones: a field, a row or a feed water's analysis dropped before a change that reads
// or copies it (956047: a feed water's number dropped, then the feed water copied thousands
// of times). A range of seeds around that one; DREV_GENERATOR_SEED and DREV_GENERATOR_COUNT
// walk others without the property.
TEST_F(ProjectPropertyTest, TheGeneratorMakesAFileOfEverySeed) {
    const fs::path source(DREV_SOURCE_DIR);
    const drev::test::ProjectGenerator generator(drev::test::ProjectGenerator::SourcesOf(source),
                                                 storage::state().DataFolder, source);
    ASSERT_GE(generator.baseCount(), 20u) << "the samples and the fixtures";
    const std::uint64_t first = fromEnvironment("DREV_GENERATOR_SEED", 955900);
    const std::uint64_t count = fromEnvironment("DREV_GENERATOR_COUNT", 200);
    const fs::path file = folder.path() / "generated.drev";
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        drev::test::Choices choices(seed);
        drev::test::GeneratedProject made;
        try {
            made = generator.generate(choices);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "seed " << seed << ": the generator failed: " << error.what();
            continue;
        }
        EXPECT_FALSE(made.entries.empty()) << "seed " << seed << ": " << made.description();
        EXPECT_TRUE(made.write(file)) << "seed " << seed << ": " << made.description();
    }
}

// A project's cases listed in any order and numbered with gaps, as another program or a hand
// writes them (the open keeps each case with its own number): every entry of the entry
// form's case list shows the case it names, the File menu names each case by its number and
// opens the entry form on the case chosen there, and a look and a save write the file as it
// came (the property's (a) and (b)). Before, the entry form was first shown with the case
// numbered like the current case's place, under the entry of another case, and the File
// menu named each case by its place.
TEST_F(ProjectPropertyTest, CasesListedInAnyOrderAreEachShownUnderTheirOwnNumber) {
    const xml::Document sample =
        round_trip::documentOf(fs::path(DREV_SOURCE_DIR) / "app/program/journeys/fixtures/calc/ref_case_without_pass.drev");
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
        drev::test::Choices choices(931000 + seed);
        xml::Document document = sample.clone();
        const xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
        std::vector<xml::Node> cases = round_trip::rowsOf(project, "tblDREVCases");
        const std::size_t count = 2 + choices.below(4);
        while (cases.size() < count) cases.push_back(drev::test::CopyRowAfter(choices.of(cases)));
        cases = round_trip::rowsOf(project, "tblDREVCases");

        // Their numbers: 1 … n, or n different numbers from 1 to the largest a case takes.
        std::vector<int> numbers;
        const bool gaps = seed % 2 == 1;
        while (numbers.size() < count) {
            const int number = !gaps ? static_cast<int>(numbers.size()) + 1
                               : choices.percent(20) ? choices.of(std::vector<int>{1, 2, 32767})
                                                     : 1 + static_cast<int>(choices.below(32767));
            if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
        }
        // Their order: reversed, or shuffled.
        if (seed == 0) std::reverse(numbers.begin(), numbers.end());
        else
            for (std::size_t k = numbers.size() - 1; k > 0; --k) std::swap(numbers[k], numbers[choices.below(k + 1)]);
        std::string description = "cases numbered";
        for (std::size_t k = 0; k < count; ++k) {
            cases[k].firstChildElement("Case_Num").setText(std::to_string(numbers[k]));
            cases[k].firstChildElement("Case_Notes").setText("the case numbered " + std::to_string(numbers[k]));
            description += " " + std::to_string(numbers[k]);
        }
        const auto noteOf = [](int number) { return "the case numbered " + std::to_string(number); };

        const fs::path file = projectFile(document, "ordered.drev");
        const property::Verdict verdict = hold(file, false);
        ASSERT_FALSE(verdict.refused) << description << ": " << verdict.refusal;
        EXPECT_TRUE(verdict.problems.empty()) << description << property::describe(verdict);

        // Opened again, the entry form shows the first case of the file under its number.
        struct Shown {
            std::string entry, note;
            std::int32_t number = 0;
        } shown;
        // The property's look and save again once this file's checks are made.
        const auto lookAndSave = entryForm.onShow;
        entryForm.onShow = [&](const std::shared_ptr<model::cDREVProject>& opened, main_window::EntryFormOutcome& outcome) {
            form::frmEntry form;
            form.CurrentProject = opened;
            form.caseEditing().Form_Load();
            outcome.Shown = form.FormLoaded;
            outcome.CurrentProject = form.CurrentProject;
            if (!form.FormLoaded) return;
            shown = {form.state.text(form::entry_window::CaseList), form.currentCase()->Note(), form.currentCase()->ItemNum()};
        };
        prompts.answerText(file.string());
        window->mnuFileOpen_Click();
        EXPECT_EQ(shown.entry, std::to_string(numbers[0])) << description;
        EXPECT_EQ(shown.number, numbers[0]) << description;
        EXPECT_EQ(shown.note, noteOf(numbers[0])) << description;

        // Each case chosen in the File menu, by the entry that names it, opens the entry
        // form on it.
        for (std::size_t k = 0; k < count; ++k) {
            const int menuEntry = static_cast<int>(k);
            ASSERT_TRUE(window->state.at("mnuPCase", menuEntry).visible) << description;
            EXPECT_EQ(window->state.at("mnuPCase", menuEntry).text, "Case " + std::to_string(numbers[k])) << description;
            window->state.userClicked({"mnuPCase", menuEntry});
            shown = {};
            window->mnuOptionsEntry_Click();
            EXPECT_EQ(shown.entry, std::to_string(numbers[k])) << description << ", File menu's entry " << k;
            EXPECT_EQ(shown.note, noteOf(numbers[k])) << description << ", File menu's entry " << k;
            EXPECT_EQ(window->state.at("mnuPCase", menuEntry).value, 1) << description;
        }
        EXPECT_FALSE(window->state.at("mnuPCase", static_cast<int>(count)).visible) << description;
        // The first case current again: the next file opens on the case at this place.
        window->state.userClicked({"mnuPCase", 0});
        entryForm.onShow = lookAndSave;
    }
}

// Several feed waters of any chemistry (fresh to brine, acid to alkaline, cold to warm, or
// without an analysis), each holding a carbonate another program or a hand wrote: the first
// open splits each feed's carbonate from its bicarbonate at its pH, once and for all, so
// that the file it saves opens, is looked through and saved again to the same document,
// every number to the last bit. Before, each open split it again one step nearer to where
// it settles, and a feed without an analysis was saved with the floors of its bicarbonate
// and carbonate, which the next open split.
TEST_F(ProjectPropertyTest, TheCarbonateOfSeveralFeedWatersIsSplitOnceAndForAll) {
    const xml::Document sample =
        round_trip::documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    drev::test::Choices choices(930044);
    const auto draw = [&](double low, double high) {
        return low + (high - low) * static_cast<double>(choices.next()) / 4294967295.0;
    };
    for (int k = 0; k < 5; ++k) {
        xml::Document document = sample.clone();
        xml::Node first = document.selectSingleNode("//tblDREVCaseFeed");
        const int count = 2 + static_cast<int>(choices.below(2));
        std::vector<xml::Node> feeds{first};
        while (static_cast<int>(feeds.size()) < count) feeds.push_back(drev::test::CopyRowAfter(feeds.back()));
        std::string description;
        for (std::size_t f = 0; f < feeds.size(); ++f) {
            // Every solute of the feed scaled alike, from a hundredth to twenty times the
            // sample's (its carbonate no longer the split of its salinity), at a pH of its own.
            const double scale = std::pow(10.0, draw(-2, std::log10(20.0)));
            const double pH = draw(4, 10.5);
            feeds[f].firstChildElement("Water_ID").setText(std::to_string(f + 1));
            feeds[f].firstChildElement("Fraction").setText(f + 1 < feeds.size() ? "0.3" : std::to_string(1 - 0.3 * (count - 1)));
            feeds[f].firstChildElement("PH").setText(drev::test::ShortestNumberText(pH));
            for (const xml::Node& row : round_trip::rowsOf(feeds[f], "tblDREVCaseFeedConc")) {
                xml::Node concentration = row.firstChildElement("Concentration");
                concentration.setText(drev::test::ShortestNumberText(round_trip::numberAt(row, "Concentration") * scale));
            }
            description += " feed " + std::to_string(f + 1) + ": ×" + std::to_string(scale) + " pH " + std::to_string(pH);
        }
        // Every other file: entered as a total of solutes, its last feed without an analysis
        // (its bicarbonate and carbonate raised to the chemistry's floors once shown).
        if (k % 2 == 1) {
            for (xml::Node row : round_trip::rowsOf(feeds.back(), "tblDREVCaseFeedConc")) row.remove();
            document.selectSingleNode("//tblDREVCases/EnterIons").setText("0");
            description += " (as a total, the last without an analysis)";
        }
        document.selectSingleNode("//tblDREVCases/Temperature").setText(drev::test::ShortestNumberText(draw(1, 45)));
        const fs::path file = projectFile(document, "feeds.drev");
        const round_trip::Outcome opened = openAndSave(file);
        ASSERT_FALSE(opened.refused) << description << ": " << opened.refusal;
        EXPECT_TRUE(opened.problems.empty()) << description << round_trip::describe(opened);

        const fs::path second = folder.path() / "again.drev";
        fs::copy_file(file, second, fs::copy_options::overwrite_existing);
        const round_trip::Outcome again = openAndSave(second);
        ASSERT_FALSE(again.refused) << description << ": " << again.refusal;
        const xml::Document saved = round_trip::documentOf(file), savedAgain = round_trip::documentOf(second);
        round_trip::Comparison comparison(types_, savedAgain, round_trip::rereadExceptions(), 0.0);
        comparison.rows(saved.selectSingleNode("/dataroot/tblDREVProject"),
                        savedAgain.selectSingleNode("/dataroot/tblDREVProject"), "tblDREVProject", xml::Node());
        EXPECT_TRUE(comparison.unexplained.empty())
            << description << ": a second open and save writes\n  " << comparison.unexplained.front();
    }
}

// Feed waters received without an analysis, or with one at no share, among one or several
// of the case's own: opened, shown on a tab, calculated from there with Calculation > Run (or
// only looked at) and saved, each keeps what the file gave it. A feed without an analysis is
// written with a row for each of its solutes, which the open reads at 0 and the form raises
// to the chemistry's floors (derived_on_showing.h); the run adds nothing to any feed water,
// whether it calculated it or not. Before, the walks held such rows to be the run's.
TEST_F(ProjectPropertyTest, FeedWatersWithoutAnAnalysisGainNothingButTheirSolutesRowsFromALookARunOrASave) {
    const xml::Document sample =
        round_trip::documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    const std::set<double> carbonate = drev::test::CarbonateSoluteNumbers();
    drev::test::Choices choices(126);
    prompts.acceptAll();
    struct Start {
        int tab;   // the tab shown; -1: only looked at, not calculated
        const char* name;
    };
    const Start starts[] = {{-1, "a look"},
                            {form::TabConfiguration, "a run from the Configuration tab"},
                            {form::TabScaling, "a run from the Scaling tab"},
                            {form::TabFeed, "a run from the Feed tab"},
                            {form::TabProjectInfo, "a run from the Project Info tab"}};
    int withoutAnalysis = 0, calculated = 0, runs = 0;
    for (int k = 0; k < 10; ++k) {
        const Start start = starts[k % std::size(starts)];
        xml::Document document = sample.clone();
        std::vector<xml::Node> feeds{document.selectSingleNode("//tblDREVCaseFeed")};
        const int count = 1 + static_cast<int>(choices.below(k < 5 ? 4 : 40));
        while (static_cast<int>(feeds.size()) < count) feeds.push_back(drev::test::CopyRowAfter(feeds.back()));
        // The first feed holds the analysis and the whole share, unless another one with an
        // analysis takes half of it; any other is without an analysis, at no share or at one.
        std::string description = std::to_string(count) + " feeds, " + start.name + ":";
        std::vector<bool> analysed(feeds.size(), false);
        analysed[0] = count == 1 ? choices.below(2) == 0 : true;
        // A sixteenth of the blend for each of at most eight other feeds drawn to take a
        // share (a share the file's single precision holds exactly), the rest the first's.
        std::vector<bool> sharing(feeds.size(), false);
        int others = 0;
        for (std::size_t f = 1; f < feeds.size(); ++f)
            if (others < 8 && choices.below(2) == 0) sharing[f] = ++others > 0;
        for (std::size_t f = 0; f < feeds.size(); ++f) {
            feeds[f].firstChildElement("Water_ID").setText(std::to_string(f + 1));
            if (f > 0) analysed[f] = choices.below(3) == 0;
            const double share = f == 0 ? 1.0 - others / 16.0 : sharing[f] ? 1.0 / 16.0 : 0.0;
            feeds[f].firstChildElement("Fraction").setText(drev::test::ShortestNumberText(share));
            if (!analysed[f]) {
                for (xml::Node row : round_trip::rowsOf(feeds[f], "tblDREVCaseFeedConc")) row.remove();
                ++withoutAnalysis;
            }
            description += " " + std::string(analysed[f] ? "analysed" : "none") + "@" + std::to_string(share);
        }
        const fs::path file = projectFile(document, "feeds.drev");
        const xml::Document opened = round_trip::documentOf(file);
        whileShown = [&](form::frmEntry& form) {
            if (start.tab >= 0) {
                form.state.userSetValue({"SSTab1", -1}, start.tab);
                form.state.userClicked({"mnuCalRun", -1});
                calculated += form.CalcDone ? 1 : 0;
            }
            form.state.userClicked({"mnuFileSave", -1});
        };
        // A case whose only feed has no analysis is refused: its water has nothing to balance.
        runs += start.tab >= 0 && analysed[0] ? 1 : 0;
        const round_trip::Outcome outcome = openAndSave(file);
        ASSERT_FALSE(outcome.refused) << description << ": " << outcome.refusal;
        const xml::Document saved = round_trip::documentOf(file);
        // The feed waters as saved: what differs from the file is what the open and the form
        // derive, never the run's.
        auto differences = drev::test::DocumentDifferences(opened, saved, {}, drev::test::kDerivedRoundTrip, 1e-12);
        std::erase_if(differences, [&](const drev::test::DocumentDifference& d) {
            return d.path.find("/tblDREVCaseFeed") == std::string::npos || drev::test::DerivedOnShowing(d, saved) ||
                   drev::test::SplitFromBicarbonate(d, saved, carbonate);
        });
        EXPECT_TRUE(differences.empty()) << description << "\n" << drev::test::DescribeDifferences(differences);
        // Every feed water is saved, each without an analysis with no concentration above the
        // chemistry's floors but the carbonate several feeds split from them.
        const auto savedFeeds = saved.selectNodes("//tblDREVCases/tblDREVCaseFeed");
        ASSERT_EQ(savedFeeds.size(), feeds.size()) << description;
        for (std::size_t f = 0; f < feeds.size(); ++f) {
            if (analysed[f]) continue;
            EXPECT_FALSE(round_trip::rowsOf(savedFeeds[f], "tblDREVCaseFeedConc").empty()) << description << ": saved";
            for (const xml::Node& row : round_trip::rowsOf(savedFeeds[f], "tblDREVCaseFeedConc")) {
                const double value = round_trip::numberAt(row, "Concentration");
                const bool split = feeds.size() > 1 && carbonate.count(round_trip::numberAt(row, "Solute_ID"));
                EXPECT_TRUE((value >= 0 && value <= 1e-6) || split)
                    << description << ": feed " << f + 1 << " solute " << round_trip::numberAt(row, "Solute_ID") << " at "
                    << value;
            }
        }
    }
    EXPECT_GT(withoutAnalysis, 10) << "feeds without an analysis were met";
    EXPECT_EQ(calculated, runs) << "every run of a feed with an analysis calculated";

    // The rule names those rows alone: a row the file did not hold is derived at the floors,
    // not above them, and a row that changed is no added one.
    const xml::Document saved = round_trip::documentOf(folder.path() / "feeds.drev");
    xml::Document marked = saved.clone();
    xml::Node feed = marked.selectSingleNode("//tblDREVCaseFeed");
    const std::string path = "tblDREVProject/tblDREVCases/tblDREVCaseFeed[1]/tblDREVCaseFeedConc[1]";
    for (const auto& [value, derived] : std::vector<std::pair<const char*, bool>>{
             {"0", true}, {"1e-07", true}, {"1e-06", true}, {"1.5e-06", false}, {"5", false}, {"-1e-07", false}}) {
        round_trip::rowsOf(feed, "tblDREVCaseFeedConc").front().firstChildElement("Concentration").setText(value);
        EXPECT_EQ(drev::test::DerivedOnShowing({path, "(none)", value}, marked), derived) << value;
        EXPECT_FALSE(drev::test::DerivedOnShowing({path, "2\n1", value}, marked)) << value;
    }
}

// Waters at the edge of what a litre holds: one to three feed waters, entered ion by ion or
// as a total, whose solutes add up to just below 1,000,000 mg/l, at the limit or a trace
// beyond it, with calcium, carbonate or bicarbonate absent (no row, an empty value or 0,
// which showing raises to the chemistry's traces), with the sample's carbonate split again
// at a pH of each feed's own where several are blended. Each file is refused naming the
// feed water's solutes or the blend's TDS, or kept: looked through and saved, the saved file
// opens again and a second save writes the same. Before, an empty concentration left the
// feed water's sum unjudged, and the open kept a water whose save it refused.
TEST_F(ProjectPropertyTest, WatersAtTheLimitOfTheDissolvedSolidsAreRefusedOrSavedToOpenAgain) {
    const xml::Document sample =
        round_trip::documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    drev::test::Choices choices(931000);
    const auto draw = [&](double low, double high) {
        return low + (high - low) * static_cast<double>(choices.next()) / 4294967295.0;
    };
    constexpr double kLimit = plant_limits::MostDissolvedMgL;
    // How far below the limit a feed water's solutes add up to [mg/l]: beyond it, at it, the
    // traces showing adds (all three, one, less than one) and well inside.
    const double below[] = {-trace::All, 0.0, trace::Calcium / 2, trace::Carbonate, trace::All, 2 * trace::All, 1e-3, 25.0};
    // The solutes a feed water's bulk is drawn on (Na, Cl, SO4, F, HCO3).
    const char* bulkSolutes[] = {"3", "10", "11", "12", "16"};
    const char* floored[] = {"1", "16", "17"};   // Ca, HCO3, CO3
    int kept = 0, refused = 0, keptNearLimit = 0;
    for (int k = 0; k < 16; ++k) {
        xml::Document document = sample.clone();
        const bool ionByIon = k % 2 == 0;
        document.selectSingleNode("//tblDREVCases/EnterIons").setText(ionByIon ? "-1" : "0");
        std::vector<xml::Node> feeds{document.selectSingleNode("//tblDREVCaseFeed")};
        const int count = 1 + static_cast<int>(choices.below(3));
        while (static_cast<int>(feeds.size()) < count) feeds.push_back(drev::test::CopyRowAfter(feeds.back()));
        const char* shares[3][3] = {{"1"}, {"0.5", "0.5"}, {"0.25", "0.25", "0.5"}};
        std::string description = std::string(ionByIon ? "ion by ion" : "as a total") + ":";
        bool nearLimit = true;
        for (std::size_t f = 0; f < feeds.size(); ++f) {
            feeds[f].firstChildElement("Water_ID").setText(std::to_string(f + 1));
            feeds[f].firstChildElement("Fraction").setText(shares[count - 1][f]);
            feeds[f].firstChildElement("PH").setText(drev::test::ShortestNumberText(draw(4, 10.5)));
            const double margin = below[choices.below(std::size(below))];
            const std::string bulk = bulkSolutes[choices.below(std::size(bulkSolutes))];
            nearLimit = nearLimit && margin < 1.0;
            description += " feed " + std::to_string(f + 1) + ": " + std::to_string(margin) + " below, bulk " + bulk;
            // Calcium, bicarbonate and carbonate each kept, or absent in one of three ways.
            std::map<std::string, int> absent;
            for (const char* solute : floored) {
                absent[solute] = static_cast<int>(choices.below(4));   // 0: kept; 1: no row; 2: empty; 3: 0
                if (absent[solute] != 0) description += " " + std::string(solute) + "#" + std::to_string(absent[solute]);
            }
            double others = 0;
            xml::Node bulkRow;
            for (xml::Node row : round_trip::rowsOf(feeds[f], "tblDREVCaseFeedConc")) {
                const std::string solute = trim(row.firstChildElement("Solute_ID").text());
                const auto way = absent.find(solute);
                if (way != absent.end() && way->second != 0) {
                    if (way->second == 1) row.remove();
                    else row.firstChildElement("Concentration").setText(way->second == 2 ? "" : "0");
                    if (solute == bulk) bulkRow = xml::Node();
                    continue;
                }
                if (solute == bulk) {
                    bulkRow = row;
                    continue;
                }
                if (solute != "20") others += round_trip::numberAt(row, "Concentration");   // CO2 aside
            }
            if (!bulkRow) continue;   // the bulk solute absent: the sample's water at its salinity
            bulkRow.firstChildElement("Concentration").setText(drev::test::ShortestNumberText(kLimit - margin - others));
        }
        // Entered as a total, the case's TDS as the blend would have it.
        if (!ionByIon)
            document.selectSingleNode("//tblDREVCases/TDS").setText(drev::test::ShortestNumberText(kLimit - 1));
        const fs::path file = projectFile(document, "edge.drev");
        const property::Verdict verdict = hold(file, false);
        EXPECT_TRUE(verdict.problems.empty()) << description << property::describe(verdict);
        if (std::getenv("DREV_PROPERTY_TRACE"))
            std::fprintf(stderr, "edge: %s: %s\n", description.c_str(), verdict.refused ? "refused" : "kept");
        if (!verdict.refused) {
            ++kept;
            keptNearLimit += nearLimit ? 1 : 0;
            continue;
        }
        ++refused;
        // Refused in the engineer's words: a solute of a feed water, its solutes together or
        // the blend's TDS, with the range of a concentration or of the dissolved solids.
        const bool named = verdict.refusal.find("(Feed tab)") != std::string::npos ||
                           verdict.refusal.find("Feed tab)") != std::string::npos;
        EXPECT_TRUE(named) << description << ": " << verdict.refusal;
        EXPECT_TRUE(verdict.refusal.find("at least 0 mg/l and below 1000000 mg/l.") != std::string::npos ||
                    verdict.refusal.find("at least 0 mg/l and at most 1000000 mg/l.") != std::string::npos)
            << description << ": " << verdict.refusal;
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(keptNearLimit, 0) << "waters within a milligram of the limit kept";
    EXPECT_GT(refused, 0);
}

// A pass pump's set point (Set_Value) is shown nowhere: the Configuration tab shows the pass's
// feed flow, permeate flow and recovery, and the form sets the set point to feed × recovery
// at each entry. Files hold any set point beside them (an older version's, a hand's, a
// converter's), also beside a permeate flow apart from feed × recovery, with any pass
// recycle option and flow, one pass or two, the second added as the pass count's arrow adds
// it: each is calculated to the permeate flow its tab shows.
// Before, the run controlled the feed pump to the stored set point (a pass 1 shown giving
// 112.5 m3/h was calculated giving 2.5).
TEST_F(ProjectPropertyTest, EachPassIsCalculatedToThePermeateFlowItsTabShowsWhateverSetPointItsFileHolds) {
    const fs::path samples = fs::path(DREV_SOURCE_DIR) / "data/samples";
    // Pass pumps of a set feed pressure, whose permeate flow the run controls to the set point.
    std::vector<xml::Document> bases;
    for (const char* sample : {"seawater.drev", "two_pass_blending.drev"})
        bases.push_back(round_trip::documentOf(samples / sample));
    const auto text = [](double value) {
        char written[32];
        std::snprintf(written, sizeof written, "%.15g", value);
        return std::string(written);
    };
    const auto number = [](const xml::Node& row, const char* field) {
        return drev::test::fileNumber(row.firstChildElement(field).text()).value_or(0.0);
    };
    const auto set = [](const xml::Node& row, const char* field, const std::string& value, std::string& description) {
        row.firstChildElement(field).setText(value);
        description += std::string(", ") + field + " " + value;
    };
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
        drev::test::Choices choices(932000 + seed);
        xml::Document document = bases[seed % bases.size()].clone();
        const xml::Node item = document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases");
        std::vector<xml::Node> passes = round_trip::rowsOf(item, "tblDREVSysPasses");
        std::string description = "seed " + std::to_string(seed);
        // Pass 2 as the pass count's arrow adds it: fed by pass 1's permeate at pass 1's
        // recovery, its set point its permeate, no recycle.
        if (passes.size() == 1 && seed % 4 == 2) {
            xml::Node second = drev::test::CopyRowAfter(passes.front());
            const double feed = number(passes.front(), "Perm_Flow"), permeate = feed * number(second, "Recovery");
            std::string ignored;
            for (const auto& [field, value] : std::vector<std::pair<const char*, std::string>>{
                     {"Pass_Num", "2"}, {"Pass_ID", "2"}, {"Pass_Name", "Pass 2"}, {"Feed_Flow", text(feed)},
                     {"Perm_Flow", text(permeate)}, {"Set_Value", text(permeate)}, {"RecircOption", "1"},
                     {"SideStream", "0"}})
                set(second, field, value, ignored);
            description += ", pass 2 added";
            passes = round_trip::rowsOf(item, "tblDREVSysPasses");
        }
        // Pass 1's recycle: every option, a hidden one with any flow; the one shown with a
        // flow the form takes. (The open refuses a recycle flow of one pass: no concentrate
        // of a second pass gives it.)
        const xml::Node first = passes.front();
        const std::string option = choices.of(std::vector<std::string>{"0", "1", "2", "3"});
        set(first, "RecircOption", option, description);
        set(first, "SideStream",
            passes.size() == 1 ? std::string("0")
            : option == "2"    ? choices.of(std::vector<std::string>{"0", "0.001", "1"})
                            : choices.of(std::vector<std::string>{"0", "0.001", "5", text(number(first, "Feed_Flow")), "1e6"}),
            description);
        // Pass 1's permeate flow apart from its feed flow × recovery, as a file may hold it:
        // the tab shows it.
        if (seed % 3 == 1) set(first, "Perm_Flow", text(number(first, "Perm_Flow") * 0.9), description);
        // Each pass's set point at its edges and at the values of the flows beside it.
        for (const xml::Node& pass : passes) {
            const double permeate = number(pass, "Perm_Flow"), feed = number(pass, "Feed_Flow");
            set(pass, "Set_Value",
                choices.of(std::vector<std::string>{"0", "-1", "1e-9", text(permeate / 45), text(permeate * 0.999),
                                                    text(permeate * 2), text(feed), "1e6", "1e250"}),
                description);
        }
        const fs::path file = projectFile(document, "set_point.drev");
        const property::Verdict verdict = hold(file);
        ASSERT_FALSE(verdict.refused) << description << ": " << verdict.refusal;
        EXPECT_TRUE(verdict.problems.empty()) << description << property::describe(verdict);
    }
}

}  // namespace
}  // namespace drev::rules::testing
