#pragma once
// Cases for the report's tests, built on the shipped reference data and calculated by the
// runtime bridge with the real engine: one or two passes, permeate blending, stage and
// pass recycle, their flow network built by the calculate command's builder, and the
// steps after the run that the report reads (area and flux, scaling indices, warnings)
// done by the calculate command's own routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../testing/integration/integration_support.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/report/report.h"

namespace drev::report::testing {

using namespace drev::model;
using namespace drev::storage;
using namespace drev::integration;

// ------------------------------------------------------------------ after the run

// The calculate command's run and what it does after the run and the report reads: the
// case back in the user's units, area and average flux, the warning codes, the balance,
// indices, saturations and equilibria of the product streams (the program's own routine,
// with the balance ions of NaCl, on the case as the engine left it).
inline void calculateAndComplete(const std::shared_ptr<cDREVProject>& project, UserHost& host) {
    calculateInEngineUnits(project, 1, host);
    rules::CompleteCalculatedCase(project, 1, {"Na", "Cl"});
}

// The brackish well water of the integration tests with potassium, nitrate, silica,
// fluoride and boron added.
inline CaseDesign sampleDesign(std::int16_t unitSet = usM3hBar) {
    CaseDesign design = brackishDesign(unitSet);
    design.name = "Northfield Wellfield RO";
    design.analysis = {{"Ca", 140}, {"Mg", 45},  {"Na", 490}, {"K", 9},    {"HCO3", 280}, {"SO4", 340},
                       {"Cl", 700}, {"NO3", 14}, {"F", 0.6},  {"SiO2", 22}, {"H3BO3", 5.5}};
    design.product = "BW8-4000LE";
    design.stages = {{4, 6}, {2, 6}};
    return design;
}

inline PassLayout sampleSecondPass() {
    return {.product = "BW8-4000XLE", .stages = {{4, 6}}, .recovery = 0.85, .pumpPressure = 150, .sideFeedPH = 8.3};
}

// The two-pass sample: 200 gpm of well water through 4:2 vessels of six elements at 75 %
// recovery, its permeate through a second pass of four vessels at 85 % after caustic
// dosing to pH 8.3. Calculated, with the steps after the run.
inline std::shared_ptr<cDREVProject> calculatedSample(UserHost& host, std::int16_t unitSet = usM3hBar) {
    const CaseDesign design = sampleDesign(unitSet);
    auto project = buildProject(design);
    project->Proj_Info("Two-pass brackish water plant for boiler feed make-up; design at 25 °C, fouling factor 0.85.");
    project->Analyzer()->PersonName("A. Engineer");
    project->Analyzer()->Company("Marsk Water Engineering");
    auto item = project->Proj_Cases()->Item(1);
    item->DateLastUpdated(oleDateFromYmdHms(2024, 5, 14, 10, 30));
    // The ions of the balance chemical (NaCl), as the feed-water tab records them.
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    addPass(*project, design, sampleSecondPass());
    calculateAndComplete(project, host);
    return project;
}

// The folder of the shipped stylesheets.
inline std::filesystem::path shippedStyleSheets() { return DREV_DATA_DIR; }

// Element name and stream number of every child of a pass's PassStreams.
inline std::vector<std::string> streamList(const xml::Document& document, int pass) {
    std::vector<std::string> list;
    for (const xml::Node& node : document.selectNodes("/DREVresult/Pass[" + std::to_string(pass) + "]/PassStreams/*"))
        list.push_back(node.name() + (node.hasAttribute("StreamNumber") ? " " + node.attribute("StreamNumber") : ""));
    return list;
}

}  // namespace drev::report::testing
