// Building and deep-copying a project tree of the data model: ten cases, each with a
// system of two passes of three stages, seven elements per vessel, and a full ion
// analysis in every stream.
#include <array>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "drev/model/model.h"

namespace {

using namespace drev::model;

// Together these give 10 × 2 × 3 = 60 stages and 60 × 7 = 420 elements. As the elements dominate
// the tree, a change to kElementsPerVessel shifts both timings almost in proportion.
constexpr int kCases = 10;
constexpr int kPasses = 2;
constexpr int kStagesPerPass = 3;
constexpr int kElementsPerVessel = 7;

// One row of the analysis. The name goes into both the short and the full name of a component, and
// the same rows also serve as the keys of the membrane's B values in fillElement.
struct Ion {
    const char* shortName;
    std::int16_t charge;
    double molarMass;      // g/mol
    double concentration;  // mg/L
};

// A brackish feed analysis.
constexpr std::array<Ion, 12> kIons{{{"Ca", 2, 40.08, 80.0},
                                     {"Mg", 2, 24.31, 25.0},
                                     {"Na", 1, 22.99, 180.0},
                                     {"K", 1, 39.10, 8.0},
                                     {"Ba", 2, 137.33, 0.05},
                                     {"Sr", 2, 87.62, 1.2},
                                     {"Cl", -1, 35.45, 250.0},
                                     {"CO3", -2, 60.01, 0.5},
                                     {"HCO3", -1, 61.02, 240.0},
                                     {"SO4", -2, 96.06, 120.0},
                                     {"SiO2", 0, 60.08, 20.0},
                                     {"H2CO3", 0, 62.03, 15.0}}};

// Overwrites a quantity that its owner already holds, so the caller passes the result of a getter
// and need not store anything back. The pointer is not tested and must not be null.
void fillQty(const std::shared_ptr<cQty>& qty, double value, std::int16_t unitIndex, const char* unit) {
    qty->Value(value);
    qty->Unit_Index(unitIndex);
    qty->Unit(unit);
}

// Fills a stream with the fixed pressure, temperature, pH and the whole ion table; only the flow
// varies between calls. The solutes are appended without clearing the collection first, so it is
// meant for a stream that has just been created.
void fillWater(const std::shared_ptr<cWater>& water, double flow) {
    fillQty(water->Flow(), flow, 1, "gpm");
    fillQty(water->Pressure(), 150.0, 1, "psig");
    fillQty(water->Temperature(), 25.0, 1, "C");
    water->pH(7.6);
    auto solutes = water->Impurities();
    for (const Ion& ion : kIons) {
        // Add receives a null pointer by reference and leaves the new solute in it, which is why
        // the lines after it can use the pointer at once. It must be declared inside the loop: a
        // pointer still set from the previous ion would not ask for a new solute.
        std::shared_ptr<cSolute> solute;
        solutes->Add(solute);
        auto component = solute->Component();
        component->Short_Name(ion.shortName);
        component->C_Name(ion.shortName);
        component->Charge(ion.charge);
        component->WM()->Value(ion.molarMass);
        solute->Concentration()->Value(ion.concentration);
    }
}

// Sets the values of one element and fills its three streams. Permeate and concentrate get the
// same ion concentrations as the feed, since the tree only has to be of realistic size, not a
// calculated result.
void fillElement(const std::shared_ptr<cElement>& element, int position) {
    element->ProdName("BW-400");
    element->Ele_Type("8040");
    element->ID(static_cast<std::int16_t>(position));
    fillQty(element->Effective_Surface_Area(), 400.0, 1, "ft2");
    fillQty(element->Hydraulic_Diameter(), 0.09, 1, "cm");
    fillQty(element->brineThickness(), 0.071, 1, "cm");
    fillQty(element->Leaf_Length(), 100.0, 1, "cm");
    element->PressDropCoefficient(0.00135);
    element->PressDropExponent(1.7);
    element->PWTID(0.75);
    auto membrane = element->Membrane();
    membrane->MTypeCode("BW");
    fillQty(membrane->A_value(), 0.11, 1, "gfd/psi");
    membrane->fouling_factor(0.85);
    // One B value per ion goes into the sodium collection only; the calcium and magnesium
    // collections that copyMembrane also walks through are left as the membrane was constructed.
    for (const Ion& ion : kIons) {
        std::shared_ptr<cBValue> bValue;
        membrane->B_value_Na_stream()->Add(bValue);
        bValue->Component()->Short_Name(ion.shortName);
        bValue->Qty()->Value(0.02);
    }
    // The flows balance, 40 = 5 + 35 gpm. These three calls make up most of the tree: 3 × 420 =
    // 1,260 of the 1,370 streams filled in a project, each with 12 solutes.
    fillWater(element->feed_stream(), 40.0);
    fillWater(element->permeate_stream(), 5.0);
    fillWater(element->Concentrate_Stream(), 35.0);
}

// Builds the tree from the top down, except that stages and cases are attached to their
// collections only once they are filled. Passes, elements and feeds are instead created by Add and
// filled in place. Nothing is read from a file, so each call yields the same tree.
std::shared_ptr<cDREVProject> buildProject() {
    auto project = std::make_shared<cDREVProject>();
    project->Proj_Name("Benchmark plant");
    // One salt table is made before the loop and handed to all ten cases by pointer, so a change
    // made through one case would show in the others. Each salt is added under its name as key.
    auto salts = std::make_shared<colSpareSalts>();
    for (const char* name : {"CaSO4", "BaSO4", "SrSO4", "CaF2", "SiO2", "Mg(OH)2"}) {
        auto salt = std::make_shared<cSpareSalt>();
        salt->SaltName(name);
        salt->A_KSP(1.0);
        salts->Add(salt, name);
    }
    for (int c = 1; c <= kCases; ++c) {
        auto item = std::make_shared<cDREVProjItem>();
        item->ItemNum(c);
        item->SpareSalts(salts);
        // The raw feed in the WaterFeeds collection and the WaterFed stream are separate objects,
        // so each is filled on its own, with the same 500 gpm.
        std::shared_ptr<cWater> feed;
        item->WaterFeeds()->Add(feed);
        fillWater(feed, 500.0);
        fillWater(item->WaterFed(), 500.0);
        auto system = item->System();
        system->SName("System");
        fillWater(system->feed_stream(), 500.0);
        for (int p = 1; p <= kPasses; ++p) {
            // As with the solutes, a null pointer makes Add create the pass. Its IDs, like those
            // of stages and elements, count from 1, and the cast fits them to the 16-bit setter.
            std::shared_ptr<cSystemPass> pass;
            system->Passes()->Add(pass);
            pass->ID(static_cast<std::int16_t>(p));
            pass->Recovery(0.75);
            fillWater(pass->feed_stream(), 500.0);
            // Called once the recovery and the feed stream are set, and before the pass has any
            // stage.
            pass->CalcPumpSetPoint();
            for (int s = 1; s <= kStagesPerPass; ++s) {
                auto stages = pass->Stages();
                // Clearing the stage held by the collection comes first, so that the Stage() call
                // after it hands out a fresh one. Without this step, the second turn of the loop
                // could get the stage of the first again and overwrite its ID, feed and vessel.
                stages->Stage(nullptr);
                auto stage = stages->Stage();
                stage->ID(static_cast<std::int16_t>(s));
                // The vessel count tapers as 5, 4, 3 over stages 1 to 3. It is only a number: the
                // stage holds a single vessel object standing for all of them, so the count does
                // not add to the size of the tree.
                stage->Num_PVs(static_cast<std::int16_t>(6 - s));
                fillWater(stage->feed_stream(), 500.0);
                auto vessel = stage->PressureVessels()->PV();
                // The count is stored apart from the collection and must agree with the number of
                // elements the loop below adds.
                vessel->Num_Elements(kElementsPerVessel);
                for (int e = 1; e <= kElementsPerVessel; ++e) {
                    std::shared_ptr<cElement> element;
                    vessel->Elements()->Add(element);
                    fillElement(element, e);
                }
                // Here Add gets a pointer that is already set, unlike the null ones used for
                // passes and elements, so the stage filled above is the one that joins the pass.
                std::shared_ptr<cStage> adding = stage;
                stages->Add(adding);
            }
        }
        project->Proj_Cases()->Add(item);
    }
    // The project keeps its count of cases as a separate value, which has to match the number
    // added to Proj_Cases above.
    project->Num_Cases(kCases);
    return project;
}

// ---- deep copy, member by member, as a copy of a case does ----

std::shared_ptr<cQty> copyQty(const std::shared_ptr<cQty>& from) {
    auto to = std::make_shared<cQty>();
    to->CV(from->CV());
    to->Unit_Index(from->Unit_Index());
    to->ID(from->ID());
    to->Value(from->Value());
    to->Unit(from->Unit());
    return to;
}

// Used for the Coordinate and pos rectangles of elements and vessels. buildProject never sets
// these, so their getters must return an object even for an untouched element, as the pointer is
// used here without a test.
std::shared_ptr<cRect> copyRect(const std::shared_ptr<cRect>& from) {
    auto to = std::make_shared<cRect>();
    to->Height(from->Height());
    to->Width(from->Width());
    to->top(from->top());
    to->Left(from->Left());
    return to;
}

// Each component is copied rather than shared, its molar mass included, so changing an ion in one
// stream of the copy cannot alter the same ion in another stream.
std::shared_ptr<cComponent> copyComponent(const std::shared_ptr<cComponent>& from) {
    auto to = std::make_shared<cComponent>();
    to->DataEntry(from->DataEntry());
    to->Short_Name(from->Short_Name());
    to->DiffusionCnst(from->DiffusionCnst());
    to->ID(from->ID());
    to->WM(copyQty(from->WM()));
    to->Charge(from->Charge());
    to->C_Name(from->C_Name());
    return to;
}

// Add creates the empty solute in the new collection first; its quantities and component are then
// replaced by copies. Order is kept, and an empty collection gives an empty one.
std::shared_ptr<colSolutes> copySolutes(const std::shared_ptr<colSolutes>& from) {
    auto to = std::make_shared<colSolutes>();
    for (const auto& solute : *from) {
        std::shared_ptr<cSolute> copy;
        to->Add(copy);
        copy->Equiv_Conc(copyQty(solute->Equiv_Conc()));
        copy->Balance_Conc(copyQty(solute->Balance_Conc()));
        copy->CACO3_Factor(solute->CACO3_Factor());
        copy->Ion_Strength_Factor(solute->Ion_Strength_Factor());
        copy->Concentration(copyQty(solute->Concentration()));
        copy->Component(copyComponent(solute->Component()));
    }
    return to;
}

// The scalars are passed straight across, while the quantities and both solute collections are
// rebuilt. The saturated chemicals are copied as well, though fillWater puts nothing in them.
std::shared_ptr<cWater> copyWater(const std::shared_ptr<cWater>& from) {
    auto to = std::make_shared<cWater>();
    to->StiffDavis(from->StiffDavis());
    to->Equi_CO2(from->Equi_CO2());
    to->Lsi(from->Lsi());
    to->FeedNum(from->FeedNum());
    to->ID(from->ID());
    to->Feeding_Fraction(from->Feeding_Fraction());
    to->pH(from->pH());
    to->Temperature(copyQty(from->Temperature()));
    to->Flow(copyQty(from->Flow()));
    to->Pressure(copyQty(from->Pressure()));
    to->OsmoticPressure(copyQty(from->OsmoticPressure()));
    to->Water_Type(from->Water_Type());
    to->Impurities(copySolutes(from->Impurities()));
    to->SaturatedChems(copySolutes(from->SaturatedChems()));
    // Warnings are plain entries without a copy helper: they are added one by one to the
    // collection that the new stream already owns.
    auto warnings = to->Warnings();
    for (const auto& code : *from->Warnings()) warnings->Add(code);
    return to;
}

// Works as copySolutes does, with two quantities per entry: the B value itself and the molar mass
// inside its component.
std::shared_ptr<colBValues> copyBValues(const std::shared_ptr<colBValues>& from) {
    auto to = std::make_shared<colBValues>();
    for (const auto& value : *from) {
        std::shared_ptr<cBValue> copy;
        to->Add(copy);
        copy->Qty(copyQty(value->Qty()));
        copy->Component(copyComponent(value->Component()));
        copy->ID(value->ID());
    }
    return to;
}

// Copies the three B-value collections separately. A new member of the membrane has to be added
// here by hand, or the copy silently keeps its default and the benchmark no longer measures the
// full work; the same holds for the other copy functions.
std::shared_ptr<cMembrane> copyMembrane(const std::shared_ptr<cMembrane>& from) {
    auto to = std::make_shared<cMembrane>();
    to->initial_performance_factor(from->initial_performance_factor());
    to->pressure_limit(from->pressure_limit());
    to->PercentPolySulfoneSolids(from->PercentPolySulfoneSolids());
    to->MgIndex(from->MgIndex());
    to->CaIndex(from->CaIndex());
    to->NaIndex(from->NaIndex());
    to->fouling_factor(from->fouling_factor());
    to->leakage_factor(from->leakage_factor());
    to->BVal_pH_CO_A(from->BVal_pH_CO_A());
    to->BVal_pH_CO_B(from->BVal_pH_CO_B());
    to->BVal_pH_CO_C(from->BVal_pH_CO_C());
    to->BVal_pH_CO_D(from->BVal_pH_CO_D());
    to->BVal_pH_CO_E(from->BVal_pH_CO_E());
    to->BVal_pH_CO_F(from->BVal_pH_CO_F());
    to->BVal_pH_CO_G(from->BVal_pH_CO_G());
    to->BVal_pH_CO_CalcType(from->BVal_pH_CO_CalcType());
    to->A_TCF_Factor_Lo(from->A_TCF_Factor_Lo());
    to->A_TCF_Factor_Hi(from->A_TCF_Factor_Hi());
    to->B_TCF_Factor_Lo(from->B_TCF_Factor_Lo());
    to->B_TCF_Factor_Hi(from->B_TCF_Factor_Hi());
    to->MiscCheck(from->MiscCheck());
    to->CanCalcPhos(from->CanCalcPhos());
    to->CanCalcBoron(from->CanCalcBoron());
    to->A_value(copyQty(from->A_value()));
    to->B_value_Ca_stream(copyBValues(from->B_value_Ca_stream()));
    to->B_value_Mg_stream(copyBValues(from->B_value_Mg_stream()));
    to->B_value_Na_stream(copyBValues(from->B_value_Na_stream()));
    to->MTypeCode(from->MTypeCode());
    to->MType(from->MType());
    to->ID(from->ID());
    return to;
}

// Copies the membrane and all three streams for each element, so no two elements share a membrane
// even when they are of the same product. This is where most of the time of a project copy is
// spent.
std::shared_ptr<cElement> copyElement(const std::shared_ptr<cElement>& from) {
    auto to = std::make_shared<cElement>();
    to->ByPassFlowFactor(from->ByPassFlowFactor());
    to->ProdName(from->ProdName());
    to->PolarizationExponent(from->PolarizationExponent());
    to->PolarizationCoefficient(from->PolarizationCoefficient());
    to->PressDropExponent(from->PressDropExponent());
    to->PressDropCoefficient(from->PressDropCoefficient());
    to->pathLength(copyQty(from->pathLength()));
    to->brineThickness(copyQty(from->brineThickness()));
    to->Ele_Type(from->Ele_Type());
    to->Membrane(copyMembrane(from->Membrane()));
    to->ID(from->ID());
    to->Control_ID(from->Control_ID());
    to->Coordinate(copyRect(from->Coordinate()));
    to->Leaf_Length(copyQty(from->Leaf_Length()));
    to->pos(copyRect(from->pos()));
    to->pressure_limit(copyQty(from->pressure_limit()));
    to->Diff_Pressure_Exponent(from->Diff_Pressure_Exponent());
    to->Diff_Pressure_Coefficient(from->Diff_Pressure_Coefficient());
    to->Hydraulic_Diameter(copyQty(from->Hydraulic_Diameter()));
    to->Effective_Surface_Area(copyQty(from->Effective_Surface_Area()));
    to->Concentrate_Stream(copyWater(from->Concentrate_Stream()));
    to->permeate_stream(copyWater(from->permeate_stream()));
    to->feed_stream(copyWater(from->feed_stream()));
    to->PWTID(from->PWTID());
    to->PWTLength(from->PWTLength());
    to->InterConnID(from->InterConnID());
    to->InterConnLength(from->InterConnLength());
    to->AdapterID(from->AdapterID());
    to->AdapterLength(from->AdapterLength());
    to->PermOutletID(from->PermOutletID());
    to->AvgLengthFactor(from->AvgLengthFactor());
    return to;
}

// The elements are copied in their order along the vessel. Num_Elements is taken over as stored
// and not counted from the collection.
std::shared_ptr<cPV> copyVessel(const std::shared_ptr<cPV>& from) {
    auto to = std::make_shared<cPV>();
    to->PV_Name(from->PV_Name());
    to->Num_Elements(from->Num_Elements());
    to->ID(from->ID());
    to->Control_ID(from->Control_ID());
    to->Coordinate(copyRect(from->Coordinate()));
    to->pos(copyRect(from->pos()));
    auto elements = to->Elements();
    for (const auto& element : *from->Elements()) elements->Add(copyElement(element));
    to->Concentrate_Stream(copyWater(from->Concentrate_Stream()));
    to->permeate_stream(copyWater(from->permeate_stream()));
    to->feed_stream(copyWater(from->feed_stream()));
    return to;
}

// buildProject fills no pump directly, yet one is copied for each pass and, as the booster, for
// each stage.
std::shared_ptr<cPump> copyPump(const std::shared_ptr<cPump>& from) {
    auto to = std::make_shared<cPump>();
    to->Set_Point(copyQty(from->Set_Point()));
    to->Pressure(copyQty(from->Pressure()));
    to->Efficiency(from->Efficiency());
    to->PumpPower(copyQty(from->PumpPower()));
    return to;
}

// Takes over the vessel count and copies the one vessel object, so a stage of 5 vessels costs the
// same as a stage of 3.
std::shared_ptr<cStage> copyStage(const std::shared_ptr<cStage>& from) {
    auto to = std::make_shared<cStage>();
    to->RecircleRatio(from->RecircleRatio());
    to->Num_PVs(from->Num_PVs());
    to->RecircleFrom(from->RecircleFrom());
    to->RecircleStream(copyWater(from->RecircleStream()));
    to->BackPressure(copyQty(from->BackPressure()));
    to->PressDropInPlumbing(copyQty(from->PressDropInPlumbing()));
    to->Stage_Name(from->Stage_Name());
    to->ID(from->ID());
    to->BoosterPump(copyPump(from->BoosterPump()));
    to->permeate_stream(copyWater(from->permeate_stream()));
    to->Concentrate_Stream(copyWater(from->Concentrate_Stream()));
    to->feed_stream(copyWater(from->feed_stream()));
    to->PressureVessels()->PV(copyVessel(from->PressureVessels()->PV()));
    to->BoosterPumpOption(from->BoosterPumpOption());
    return to;
}

// The side feed is the exception to replacing members by copies: the new pass's own side feed is
// kept and three of its values are set. Stages are copied whole and added in order.
std::shared_ptr<cSystemPass> copyPass(const std::shared_ptr<cSystemPass>& from) {
    auto to = std::make_shared<cSystemPass>();
    auto side = to->SideFeed();
    side->pH(from->SideFeed()->pH());
    side->DegasOption(from->SideFeed()->DegasOption());
    side->DegasData(from->SideFeed()->DegasData());
    to->StageRecirc(from->StageRecirc());
    to->RecircFrom(from->RecircFrom());
    to->RecircOption(from->RecircOption());
    to->Conc_Ratio(from->Conc_Ratio());
    to->SideStream(from->SideStream());
    to->ExitPressure(copyQty(from->ExitPressure()));
    to->fouling_factor(from->fouling_factor());
    to->Recovery(from->Recovery());
    to->PassNum(from->PassNum());
    to->Control_ID(from->Control_ID());
    to->Pass_Name(from->Pass_Name());
    to->ID(from->ID());
    to->Concentrate_Stream(copyWater(from->Concentrate_Stream()));
    to->permeate_stream(copyWater(from->permeate_stream()));
    to->feed_stream(copyWater(from->feed_stream()));
    to->Pump(copyPump(from->Pump()));
    auto stages = to->Stages();
    for (const auto& stage : *from->Stages()) stages->Add(copyStage(stage));
    return to;
}

// Carries the copy on to the passes, and through them to stages, vessels and elements. The blend
// settings belong to the system itself.
std::shared_ptr<cDREVSys> copySystem(const std::shared_ptr<cDREVSys>& from) {
    auto to = std::make_shared<cDREVSys>();
    to->Description(from->Description());
    to->SName(from->SName());
    to->ID(from->ID());
    to->Recovery(from->Recovery());
    to->Concentrate_Stream(copyWater(from->Concentrate_Stream()));
    to->permeate_stream(copyWater(from->permeate_stream()));
    to->feed_stream(copyWater(from->feed_stream()));
    auto passes = to->Passes();
    for (const auto& pass : *from->Passes()) passes->Add(copyPass(pass));
    to->BlendPermeate(from->BlendPermeate());
    to->BlendPermeateFlow(copyQty(from->BlendPermeateFlow()));
    to->EnablePWTdP(from->EnablePWTdP());
    return to;
}

// The result is independent of its source except for the salt table, whose pointer is passed on;
// the cases of a copied project thus still use the table of the source project.
std::shared_ptr<cDREVProjItem> copyCase(const std::shared_ptr<cDREVProjItem>& from) {
    auto to = std::make_shared<cDREVProjItem>();
    to->DateLastUpdated(from->DateLastUpdated());
    to->EnterIons(from->EnterIons());
    to->ScalingRecovery(from->ScalingRecovery());
    to->ScalingType(from->ScalingType());
    to->Note(from->Note());
    to->WaterFed(copyWater(from->WaterFed()));
    auto feeds = to->WaterFeeds();
    for (const auto& feed : *from->WaterFeeds()) feeds->Add(copyWater(feed));
    to->System(copySystem(from->System()));
    to->Parent_ID(from->Parent_ID());
    to->ItemNum(from->ItemNum());
    to->SpareSalts(from->SpareSalts());   // the salt table is shared among cases
    return to;
}

// Entry point of the deep copy. The new project is filled case by case, and its Num_Cases comes
// from the source's stored value rather than from the cases added.
std::shared_ptr<cDREVProject> copyProject(const std::shared_ptr<cDREVProject>& from) {
    auto to = std::make_shared<cDREVProject>();
    to->Proj_Name(from->Proj_Name());
    to->Num_Cases(from->Num_Cases());
    auto cases = to->Proj_Cases();
    for (const auto& item : *from->Proj_Cases()) cases->Add(copyCase(item));
    return to;
}

// The project goes out of scope at the end of each iteration, so releasing it is timed along with
// building it. DoNotOptimize keeps the compiler from dropping the unused result.
void BM_BuildProject(benchmark::State& state) {
    for (auto _ : state) {
        auto project = buildProject();
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_BuildProject)->Unit(benchmark::kMillisecond);

// The source is built once, before timing starts, and is only read in the loop. Each iteration
// therefore copies the same tree, and releasing the copy counts in the time.
void BM_DeepCopyProject(benchmark::State& state) {
    const auto project = buildProject();
    for (auto _ : state) {
        auto copy = copyProject(project);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DeepCopyProject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
