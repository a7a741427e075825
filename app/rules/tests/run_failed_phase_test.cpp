// A calculation that fails in any phase of the run leaves a case in °F as the engineer
// entered it: the case is converted back to the user's units exactly when the run had
// converted it to the engine's, once; saved after three failed runs, the project holds
// what it held before, but for what a failed run leaves (the engine's results, once the
// engine has written them back).
#include <functional>
#include <ostream>

#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"
#include "drev/storage/zip_file.h"
#include "drev/test/document_values.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;

// What a save writes anew (its date), and the feed chemistry of the run (the blend's TDS,
// computed from its solutes), which a failed run leaves.
bool isSavedAnew(const std::string& difference) {
    const std::string path = difference.substr(0, difference.find(" = "));
    return path.ends_with("/Design_Date") || path.ends_with("/tblDREVCases[1]/TDS");
}

// The results that the project file keeps (the engine's, and the pass area of the
// post-run phase); a failure after the engine has written them back leaves them.
bool isKeptResult(const std::string& difference) {
    const std::string path = difference.substr(0, difference.find(" = "));
    for (const char* result : {"/tblDREVCases[1]/Recovery", "/tblDREVSysPasses[1]/Perm_Flow", "/tblDREVSysPasses[1]/Feed_Flow",
                               "/tblDREVSysPasses[1]/Feed_Pressure", "/tblDREVSysPasses[1]/Exit_Pressure",
                               "/tblDREVSysPasses[1]/TotalArea"})
        if (path.ends_with(result)) return true;
    if (path.find("/tblDREVSysStages[") != std::string::npos)
        for (const char* result : {"/Recovery", "/Feed_Flow", "/PumpPressure"})
            if (path.ends_with(result)) return true;
    return false;
}

struct FailingPhase {
    const char* phase;
    // Makes the run fail in its phase; undone by the returned function (may be empty).
    std::function<std::function<void()>(cDREVProject&)> fail;
    bool resultsWritten;   // the engine's results reach the case before the failure
};

void PrintTo(const FailingPhase& phase, std::ostream* out) { *out << phase.phase; }

class FailedRunPhases : public CalculationRunTest, public ::testing::WithParamInterface<FailingPhase> {
protected:
    // The project as a file holds it.
    xml::Document saved(const std::shared_ptr<cDREVProject>& p, const std::string& name) {
        const std::string file = (projects() / name).string();
        EXPECT_TRUE(storage::cDREVMain().SaveProject(p, file));
        xml::Document document;
        storage::ZipFile(storage::state().DataFolder).LoadProject(document, file);
        return document;
    }
};

// The brackish case with its temperatures in °F, as the "Project Info" tab's option makes it.
std::shared_ptr<cDREVProject> fahrenheitProject() {
    auto p = projectOf(brackishDesign());
    p->Temperature_Unit(storage::tuFahrenheit);
    storage::cDREVMain().ReCalcProjOnConvUnit(p->Proj_Cases()->Item(1), storage::tuCelsius, storage::tuFahrenheit, "F",
                                              storage::ucTemperature, false);
    return p;
}

TEST_P(FailedRunPhases, LeaveTheCaseAsEnteredAfterThreeRuns) {
    const FailingPhase& phase = GetParam();
    auto p = fahrenheitProject();
    p->Proj_Name("Plant");
    const xml::Document before = saved(p, "before.drev");
    const double fahrenheit = p->Proj_Cases()->Item(1)->WaterFed()->Temperature()->Value();
    ASSERT_NEAR(fahrenheit, 25.0 * 9 / 5 + 32, 1e-9);   // 77 °F

    const std::function<void()> undo = phase.fail(*p);
    for (int run = 1; run <= 3; ++run) EXPECT_FALSE(CalculateCase(request(p))) << phase.phase << ", run " << run;
    if (undo) undo();
    ASSERT_EQ(prompts.messages.size(), 3U);

    auto item = p->Proj_Cases()->Item(1);
    EXPECT_NEAR(item->WaterFed()->Temperature()->Value(), fahrenheit, 1e-9) << phase.phase;
    EXPECT_EQ(item->System()->feed_stream()->Temperature()->Unit_Index(), storage::tuFahrenheit) << phase.phase;
    for (const std::string& difference : test::differingValues(before, saved(p, "after.drev"))) {
        if (isSavedAnew(difference) || (phase.resultsWritten && isKeptResult(difference))) continue;
        ADD_FAILURE() << phase.phase << ": " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, FailedRunPhases,
    ::testing::Values(
        // The feed water's pH gives a hydroxide beyond any number: the feed preparation
        // fails before anything is converted.
        FailingPhase{"feed preparation",
                     [](cDREVProject& p) -> std::function<void()> {
                         auto feed = p.Proj_Cases()->Item(1)->WaterFeeds()->Item(1);
                         const double pH = feed->pH();
                         feed->pH(1e300);
                         return [feed, pH] { feed->pH(pH); };
                     },
                     false},
        // The second stage takes a recycle from the first, whose concentrate it takes whole
        // already: the flow network fails, with the case in the engine's units.
        FailingPhase{"flow network",
                     [](cDREVProject& p) -> std::function<void()> {
                         auto stage = p.Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(2);
                         stage->RecircleStream()->Flow()->Value(10);
                         stage->RecircleFrom(1);
                         return [stage] {
                             stage->RecircleStream()->Flow()->Value(0);
                             stage->RecircleFrom(0);
                         };
                     },
                     false},
        FailingPhase{"engine",
                     [](cDREVProject&) -> std::function<void()> {
                         auto engine = std::make_shared<ScopedFailingEngine>();
                         return [engine]() mutable { engine.reset(); };
                     },
                     false},
        // The elements' area carries a unit that has no factor: the area and flux of the
        // post-run phase fail, after the case is back in the user's units.
        FailingPhase{"post-run",
                     [](cDREVProject& p) -> std::function<void()> {
                         auto stage = p.Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1);
                         auto area = stage->PressureVessels()->PV()->Elements()->Item(1)->Effective_Surface_Area();
                         const std::int16_t unit = area->Unit_Index();
                         area->Unit_Index(99);
                         return [area, unit] { area->Unit_Index(unit); };
                     },
                     true},
        // The report generator finds no stylesheet of the report language.
        FailingPhase{"reports",
                     [](cDREVProject&) -> std::function<void()> {
                         const std::string language = rules::state().ReportLanguage;
                         rules::state().ReportLanguage = "ZZ";
                         return [language] { rules::state().ReportLanguage = language; };
                     },
                     true}),
    [](const ::testing::TestParamInfo<FailingPhase>& info) {
        std::string name = info.param.phase;
        for (char& c : name)
            if (c == ' ' || c == '-') c = '_';
        return name;
    });

}  // namespace
}  // namespace drev::rules::testing
