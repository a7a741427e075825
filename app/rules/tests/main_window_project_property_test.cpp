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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drev/test/file_number.h"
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
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        drev::test::Choices choices(seed + static_cast<std::uint64_t>(k));
        const drev::test::GeneratedProject made = generator.generate(choices);
        const fs::path file = folder.path() / "generated.drev";
        ASSERT_TRUE(made.write(file)) << made.description();
        // DREV_PROPERTY_KEEP=FOLDER keeps each input there, named by its seed, and the
        // choices that made it, as the fuzz target's input.
        if (const char* keep = std::getenv("DREV_PROPERTY_KEEP")) {
            const std::string name = std::to_string(seed + static_cast<std::uint64_t>(k));
            fs::copy_file(file, fs::path(keep) / (name + ".drev"), fs::copy_options::overwrite_existing);
            std::ofstream(fs::path(keep) / (name + ".choices"), std::ios::binary) << choices.drawn();
        }
        const property::Verdict verdict = hold(file, calculate);
        if (!verdict.refused) ++kept;
        EXPECT_TRUE(verdict.problems.empty())
            << "seed " << seed + static_cast<std::uint64_t>(k) << ": " << made.description() << property::describe(verdict);
        if (std::getenv("DREV_PROPERTY_TRACE")) {
            std::string runs;
            for (const std::string& run : verdict.runs) runs += "; " + run;
            std::fprintf(stderr, "property: seed %llu %s%s%s\n", static_cast<unsigned long long>(seed + k),
                         verdict.refused ? "refused" : "kept", runs.c_str(), property::describe(verdict).c_str());
        }
    }
    // Both kinds are met: files kept, and files refused.
    if (count >= kCount) {
        EXPECT_GE(kept, count / 3);
        EXPECT_LT(kept, count);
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

}  // namespace
}  // namespace drev::rules::testing
