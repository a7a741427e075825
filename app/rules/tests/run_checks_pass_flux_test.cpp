// Membrane area of a pass and the average flux of its stages and of itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design_checks_fixture.h"
#include "drev/base/error.h"
#include "drev/rules/checks/pass_flux.h"

namespace drev::rules {
namespace {

using namespace drev::rules::testing;

constexpr double kSquareMetresPerSquareFoot = 0.09290304;

// Elements of a given area; the flows do not matter here.
std::vector<std::shared_ptr<cElement>> elementsOfArea(int count, double area, std::int16_t areaUnit) {
    std::vector<std::shared_ptr<cElement>> elements;
    for (int k = 0; k < count; ++k) {
        auto e = element("BW-A", {});
        e->Effective_Surface_Area(quantity(area, areaUnit, areaUnit == 1 ? "ft2" : "M2"));
        elements.push_back(e);
    }
    return elements;
}

class PassAreaAndFlux : public ProgramGlobalsTest {
protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        storage::state().AreaUnits = areaUnits();
        project->Unit()->ID(storage::usGpmPsig);
        auto item = std::make_shared<cDREVProjItem>();
        project->Proj_Cases()->Add(item);
        system = item->System();
        system->Passes()->SysPass(nullptr);
        pass = system->Passes()->SysPass();
        system->Passes()->Add(pass);
    }

    std::shared_ptr<cDREVProject> project = std::make_shared<cDREVProject>();
    std::shared_ptr<cDREVSys> system;
    std::shared_ptr<cSystemPass> pass;
};

TEST_F(PassAreaAndFlux, GallonsPerMinuteOverSquareFeet) {
    // 6 and 3 vessels of six 400 ft2 elements: 21,600 ft2; 100 gpm × 1440 / 21,600 =
    // 6.667 gfd; the stages 70 gpm over 14,400 ft2 (7 gfd) and 30 gpm over 7,200 ft2 (6 gfd).
    auto first = addStage(*pass, 6, elementsOfArea(6, 400, 1));
    auto second = addStage(*pass, 3, elementsOfArea(6, 400, 1));
    pass->permeate_stream()->Flow()->Value(100);
    first->permeate_stream()->Flow()->Value(70);
    second->permeate_stream()->Flow()->Value(30);

    CalcCaseAreaAndFlux(project, 1);
    EXPECT_DOUBLE_EQ(pass->TotalArea()->Value(), 21600);
    EXPECT_EQ(pass->TotalArea()->Unit_Index(), 1);
    EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 6.667, 5e-4);
    EXPECT_EQ(pass->Ave_Flux()->Unit(), "gfd");
    EXPECT_NEAR(first->Ave_Flux()->Value(), 7.0, 1e-12);
    EXPECT_NEAR(second->Ave_Flux()->Value(), 6.0, 1e-12);
    EXPECT_EQ(second->Ave_Flux()->Unit(), "gfd");
}

TEST_F(PassAreaAndFlux, CubicMetresPerDayOverSquareMetres) {
    // 25 vessels of one 40 m2 element: 1000 m2; 1200 m3/d / 1000 m2 / 24 h × 1000 L = 50 lmh.
    project->Unit()->ID(storage::usM3dBar);
    auto stage = addStage(*pass, 25, elementsOfArea(1, 40, 2));
    pass->permeate_stream()->Flow()->Value(1200);
    stage->permeate_stream()->Flow()->Value(1200);

    CalcCaseAreaAndFlux(project, 1);
    EXPECT_NEAR(pass->TotalArea()->Value(), 1000, 1e-9);
    EXPECT_EQ(pass->TotalArea()->Unit(), "M2");
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 50, 1e-9);
    EXPECT_EQ(pass->Ave_Flux()->Unit(), "lmh");
    EXPECT_NEAR(stage->Ave_Flux()->Value(), 50, 1e-9);
}

TEST_F(PassAreaAndFlux, CubicMetresPerHour) {
    // 10 m3/h over 500 m2 (50 elements of 10 m2) × 1000 L = 20 lmh.
    project->Unit()->ID(storage::usM3hBar);
    addStage(*pass, 5, elementsOfArea(10, 10, 2));
    pass->permeate_stream()->Flow()->Value(10);
    CalcCaseAreaAndFlux(project, 1);
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 20, 1e-9);
}

TEST_F(PassAreaAndFlux, ElementAreasInSquareMetresAreConvertedForGallonsPerDay) {
    // 10 vessels of two 37.16 m2 elements: 743.2 m2 = 743.2 / 0.09290304 ft2 = 7999.74 ft2;
    // 8000 gpd over it is 1.00003 gfd.
    project->Unit()->ID(storage::usGpdPsig);
    auto stage = addStage(*pass, 10, elementsOfArea(2, 37.16, 2));
    pass->permeate_stream()->Flow()->Value(8000);
    stage->permeate_stream()->Flow()->Value(8000);

    CalcCaseAreaAndFlux(project, 1);
    const double areaFt2 = 743.2 / kSquareMetresPerSquareFoot;
    EXPECT_NEAR(pass->TotalArea()->Value(), areaFt2, 1e-9);
    EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 8000 / areaFt2, 1e-12);
    EXPECT_NEAR(stage->Ave_Flux()->Value(), 8000 / areaFt2, 1e-12);
}

TEST_F(PassAreaAndFlux, StagesWithAreasInDifferentUnitsAddUp) {
    // 400 ft2 + 37.16 m2 (399.99 ft2) per vessel pair: each element counts in its own unit.
    addStage(*pass, 1, elementsOfArea(1, 400, 1));
    addStage(*pass, 1, elementsOfArea(1, 37.16, 2));
    CalcCaseAreaAndFlux(project, 1);
    EXPECT_NEAR(pass->TotalArea()->Value(), 400 + 37.16 / kSquareMetresPerSquareFoot, 1e-9);

    // A first stage without elements: the area of the m2 elements behind it is still
    // converted, whatever unit an earlier call left in TotalArea.
    while (pass->Stages()->Count() > 0) pass->Stages()->Remove(1);
    addStage(*pass, 4, {});
    addStage(*pass, 1, elementsOfArea(1, 37.16, 2));
    pass->TotalArea()->Unit_Index(1);
    CalcCaseAreaAndFlux(project, 1);
    EXPECT_NEAR(pass->TotalArea()->Value(), 37.16 / kSquareMetresPerSquareFoot, 1e-9);
}

TEST_F(PassAreaAndFlux, PassWithoutStagesHasNoAreaAndNoFlux) {
    pass->permeate_stream()->Flow()->Value(100);
    CalcCaseAreaAndFlux(project, 1);
    EXPECT_EQ(pass->TotalArea()->Value(), 0.0);
    EXPECT_EQ(pass->TotalArea()->Unit_Index(), 1);
    EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
    EXPECT_EQ(pass->Ave_Flux()->Value(), 0.0);
    EXPECT_EQ(pass->Ave_Flux()->Unit(), "gfd");
}

TEST_F(PassAreaAndFlux, UnitSetOutsideTheFourSetsGivesNoAreaUnitAndNoFlux) {
    project->Unit()->ID(7);
    auto stage = addStage(*pass, 2, elementsOfArea(6, 37.16, 2));
    pass->permeate_stream()->Flow()->Value(100);
    stage->permeate_stream()->Flow()->Value(100);
    pass->Ave_Flux()->Unit("gfd");
    CalcCaseAreaAndFlux(project, 1);
    EXPECT_EQ(pass->TotalArea()->Value(), 0.0);
    EXPECT_EQ(pass->TotalArea()->Unit_Index(), 0);
    EXPECT_EQ(pass->TotalArea()->Unit(), "");
    EXPECT_EQ(pass->Ave_Flux()->Value(), 0.0);
    EXPECT_EQ(pass->Ave_Flux()->Unit(), "");
    EXPECT_EQ(stage->Ave_Flux()->Value(), 0.0);
    EXPECT_EQ(stage->Ave_Flux()->Unit(), "");
}

TEST_F(PassAreaAndFlux, CaseNumberOutsideTheCasesChangesNothing) {
    addStage(*pass, 6, elementsOfArea(6, 400, 1));
    pass->permeate_stream()->Flow()->Value(100);
    pass->Ave_Flux()->Value(-1);
    for (std::int16_t caseNumber : {0, 2}) {
        CalcCaseAreaAndFlux(project, caseNumber);
        EXPECT_EQ(pass->TotalArea()->Value(), 0.0) << caseNumber;
        EXPECT_EQ(pass->Ave_Flux()->Value(), -1.0) << caseNumber;
    }
    CalcCaseAreaAndFlux(nullptr, 1);
}

TEST_F(PassAreaAndFlux, ElementAreaWithoutAUnitFails) {
    addStage(*pass, 1, elementsOfArea(1, 400, 0));
    try {
        CalcCaseAreaAndFlux(project, 1);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::InvalidArgument);
    }
}

struct FluxCase {
    std::int16_t flowUnit;
    double flow, area;
    double flux;
    const char* unit;   // after the call, starting from "old"
};

TEST(AverageFlux, ByFlowUnit) {
    const FluxCase cases[] = {
        {1, 10, 1440, 10, "gfd"},      // gpm × 1440 min/d
        {2, 5000, 500, 10, "gfd"},     // gpd
        {3, 2, 100, 20, "lmh"},        // m3/h × 1000 L/m3
        {4, 48, 100, 20, "lmh"},       // m3/d × 1000 / 24
        {1, 10, 0, 0, "gfd"},          // no area: no flux, the unit still set
        {4, 10, -5, 0, "lmh"},
        {0, 10, 100, 0, "old"},        // no flux unit: text left alone
        {5, 10, 100, 0, "old"},
    };
    for (const FluxCase& c : cases) {
        std::string unit = "old";
        EXPECT_NEAR(CalcAverageFlux(c.flowUnit, c.flow, c.area, unit), c.flux, 1e-12) << c.flowUnit << " " << c.area;
        EXPECT_EQ(unit, c.unit) << c.flowUnit;
    }
    EXPECT_EQ(AreaUnitOfFlowUnit(2), 1);
    EXPECT_EQ(AreaUnitOfFlowUnit(3), 2);
    EXPECT_EQ(AreaUnitOfFlowUnit(-1), 0);
}

}  // namespace
}  // namespace drev::rules
