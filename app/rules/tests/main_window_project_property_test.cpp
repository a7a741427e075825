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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drev/test/project_generator.h"
#include "drev/test/project_property.h"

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
            // A refusal by its reason, the line after the file and what it is.
            std::string reason = verdict.refusal.substr(std::min(verdict.refusal.find("\r\n\r\n"), verdict.refusal.size()));
            reason = reason.substr(0, 300);
            std::replace(reason.begin(), reason.end(), '\r', ' ');
            std::replace(reason.begin(), reason.end(), '\n', ' ');
            std::fprintf(stderr, "property: seed %llu %s%s%s%s\n", static_cast<unsigned long long>(seed + k),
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

}  // namespace
}  // namespace drev::rules::testing
