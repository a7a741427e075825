#pragma once
// Cases for the report's tests, built on the shipped reference data and calculated by the
// runtime bridge with the real engine: one or two passes, permeate blending, stage and
// pass recycle, their flow network built by the calculate command's builder. The steps
// after the run that the report reads (area and flux, scaling indices, the solubility
// warnings) are stand-ins, plain enough to check by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../testing/integration/integration_support.h"
#include "drev/report/report.h"

namespace drev::report::testing {

using namespace drev::model;
using namespace drev::storage;
using namespace drev::integration;

// ------------------------------------------------------------------ cases

// ------------------------------------------------------------------ after the run

// Langelier saturation index of a water (the classic form: pHs = (9.3 + A + B) − (C + D),
// A from the TDS, B from the temperature in K, C from calcium and D from the alkalinity,
// both as mg/L CaCO3).
inline double langelierIndex(cWater& water, double celsius) {
    auto mgL = [&](const char* name) {
        const std::int16_t at = water.fdSoluteIndex(name);
        return at < 1 ? 0.0 : water.Impurities()->Item(at)->Concentration()->Value();
    };
    const double tds = std::max(water.TDS()->Value(), 1.0);
    const double calcium = std::max(mgL("Ca") * 2.497, 1e-3);
    const double alkalinity = std::max(mgL("HCO3") * 0.8202 + mgL("CO3") * 1.6680, 1e-3);
    const double A = (std::log10(tds) - 1) / 10;
    const double B = -13.12 * std::log10(celsius + 273.15) + 34.55;
    const double C = std::log10(calcium) - 0.4;
    const double D = std::log10(alkalinity);
    return water.pH() - ((9.3 + A + B) - (C + D));
}

// What the calculate command does after the run and the report reads: area and average
// flux of each pass and stage, the scaling indices and saturations of the pass
// concentrates, and the solubility warnings from them.
inline void afterRun(cDREVProject& project) {
    auto item = project.Proj_Cases()->Item(1);
    const bool metric = project.Flow_Unit_Idx() >= 3;
    constexpr double SquareFeetPerSquareMetre = 10.7639;
    for (const auto& pass : *item->System()->Passes()) {
        double passArea = 0;   // m²
        for (const auto& stage : *pass->Stages()) {
            double stageArea = 0;
            for (const auto& element : *stage->PressureVessels()->PV()->Elements())
                stageArea += stage->Num_PVs() * element->Effective_Surface_Area()->Value();
            passArea += stageArea;
            const double gpm = toUnit(fuGpm, ucFlowRate, stage->permeate_stream()->Flow()->Value(), project.Flow_Unit_Idx());
            auto flux = stage->Ave_Flux();
            flux->Unit(metric ? "lmh" : "gfd");
            flux->Value(metric ? gpm * 227.1247 / stageArea : gpm * 1440 / (stageArea * SquareFeetPerSquareMetre));
        }
        const double gpm = toUnit(fuGpm, ucFlowRate, pass->permeate_stream()->Flow()->Value(), project.Flow_Unit_Idx());
        auto area = pass->TotalArea();
        area->Unit_Index(metric ? 2 : 1);
        area->Unit(metric ? "M2" : "ft2");
        area->Value(metric ? passArea : passArea * SquareFeetPerSquareMetre);
        auto flux = pass->Ave_Flux();
        flux->Unit(metric ? "lmh" : "gfd");
        flux->Value(metric ? gpm * 227.1247 / passArea : gpm * 1440 / (passArea * SquareFeetPerSquareMetre));

        auto concentrate = pass->Concentrate_Stream();
        const double celsius = toUnit(tuCelsius, ucTemperature, concentrate->Temperature()->Value(), project.Temperature_Unit());
        concentrate->TDS()->Value(0);
        concentrate->CalBalancedConc(CalBase::IonicConc, "Na", "Cl");   // the equivalents the saturations read
        // Dissolved carbon dioxide in mmol/L, from the carbonic acid the engine reports.
        if (const std::int16_t at = concentrate->fdSoluteIndex("H2CO3"); at >= 1)
            concentrate->Equi_CO2(concentrate->Impurities()->Item(at)->Concentration()->Value() / 62.0);
        concentrate->Lsi(langelierIndex(*concentrate, celsius));
        concentrate->StiffDavis(item->CalStiffDavis(static_cast<Wtyp>(-1), celsius, static_cast<float>(concentrate->pH()), concentrate));
        item->CalcSaturation(concentrate);
        auto warnings = concentrate->Warnings();
        warnings->Clear();
        if (concentrate->Lsi() > 0) warnings->Add("LangelierHigh");
        if (concentrate->StiffDavis() > 0) warnings->Add("StiffDavisHigh");
        for (const auto& salt : *concentrate->SaturatedChems())
            if (salt->Equiv_Conc()->Value() > 100) {
                const std::string& name = salt->Component()->C_Name();
                warnings->Add("SaturatedChem|" + name.substr(0, name.find(' ')));
            }
        if (warnings->Count() > 0) warnings->Add("AntiscalantsRequired");
    }
    auto fed = item->WaterFed();
    const double celsius = toUnit(tuCelsius, ucTemperature, fed->Temperature()->Value(), project.Temperature_Unit());
    fed->Lsi(langelierIndex(*fed, celsius));
    auto adjusted = item->System()->feed_stream();
    adjusted->Lsi(langelierIndex(*adjusted, celsius));
    adjusted->StiffDavis(item->CalStiffDavis(static_cast<Wtyp>(-1), celsius, static_cast<float>(adjusted->pH()), adjusted));
    item->CalcSaturation(adjusted);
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
    calculate(project, 1, host);
    afterRun(*project);
    return project;
}

// The folder of the shipped stylesheets.
inline std::filesystem::path shippedStyleSheets() { return DREV_DATA_DIR; }

}  // namespace drev::report::testing
