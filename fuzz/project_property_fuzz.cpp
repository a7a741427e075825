// The property of project files (drev/test/project_property.h) over the files that the
// generator (drev/test/project_generator.h) makes from the input's bytes: each byte string
// is the generator's choices (a base among the samples and the test fixtures, the changes
// of its fields and rows, the archive), so that libFuzzer's mutations of the bytes are
// changes of the file, and the coverage of the generator's own choices (compiled here with
// the fuzzer's counters) steers them to changes not made yet. Each file is opened with
// File > Open of the main window's rules, looked through, saved, opened and saved again,
// its pass count changed, and calculated in both entry modes, as the property's test does
// with a fixed seed (app/rules/tests/main_window_project_property_test.cpp); a broken
// property prints the file's description and what broke, and aborts, so that libFuzzer
// keeps the input. Long runs: scripts/fuzz project_property_fuzz MINUTES.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "drev/test/project_generator.h"
#include "drev/test/project_property.h"

namespace {

namespace fs = std::filesystem;
using drev::rules::testing::property::ProjectPropertyTest;

// The property's fixture of the tests: start-up on the shipped data, settings and a main
// window of its own, made at the first input and kept for the others (as the test keeps it
// for its inputs), torn down when the run ends.
class PropertyOfTheRun : public ProjectPropertyTest {
public:
    PropertyOfTheRun() { SetUp(); }
    ~PropertyOfTheRun() override { TearDown(); }
    void TestBody() override {}
    const fs::path& folderPath() const { return folder.path(); }
};

std::unique_ptr<drev::test::ProjectGenerator> generator;
std::unique_ptr<PropertyOfTheRun> property;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The samples and the fixtures of the source tree, read with the shipped schema that
    // the build laid out beside the programs.
    const fs::path source(DREV_SOURCE_DIR);
    generator = std::make_unique<drev::test::ProjectGenerator>(drev::test::ProjectGenerator::SourcesOf(source),
                                                               fs::path(DREV_DATA_DIR), source);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!property) {
        property = std::make_unique<PropertyOfTheRun>();
        std::atexit([] { property.reset(); });
    }
    drev::test::Choices choices(data, size);
    const drev::test::GeneratedProject made = generator->generate(choices);
    const fs::path file = property->folderPath() / "generated.drev";
    std::string problems;
    if (!made.write(file)) {
        problems = "\n  the zip library could not write the archive";
    } else {
        const auto verdict = property->hold(file);
        problems = drev::rules::testing::property::describe(verdict);
    }
    // A check of the fixtures that failed outside a test (an unexpected dialog) counts too.
    if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed())
        problems += "\n  a check of the test's fixture failed (above)";
    if (!problems.empty()) {
        std::fprintf(stderr, "project_property_fuzz: %s%s\n", made.description().c_str(), problems.c_str());
        std::abort();
    }
    return 0;
}
