// The check of a case before its run: every value no plant can have is named with its
// case, its place, its value and its range in the project's units; values a plant can
// have, however unwise, pass to the run and its design warnings; a refused case is left
// as it was, and a run whose system gives no permeate says so.
#include <cmath>
#include <limits>

#include "drev/rules/checks/input_checks.h"
#include "drev/rules/feed/feed_text.h"
#include "drev/storage/numbers.h"
#include "drev/storage/units.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;

class InputChecks : public CalculationRunTest {};

// Every shipped sample, opened as the program opens it, and the sample with values that
// are possible though unwise: nothing for the check to refuse.
TEST_F(InputChecks, SamplesAndUnwiseValuesPass) {
    for (const char* sample : {"brackish_one_pass.drev", "nanofiltration.drev", "seawater.drev", "two_pass_blending.drev"}) {
        auto p = openProject((fs::path(DREV_SOURCE_DIR) / "data/samples" / sample).string());
        ASSERT_TRUE(p) << sample;
        EXPECT_EQ(FindImpossibleInput(p, 1), std::vector<std::string>{}) << sample;
    }
    auto p = openProject((fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev").string());
    auto item = p->Proj_Cases()->Item(1);
    auto pass = item->System()->Passes()->Item(1);
    item->WaterFed()->Temperature()->Value(70);                             // above the high warning
    pass->Pump()->Pressure()->Value(1500);                                  // above any element's rating
    pass->fouling_factor(1.5);                                              // better than the catalogue's
    for (const auto& stage : *pass->Stages()) {
        stage->BackPressure()->Value(-5);                                   // permeate drawn off by suction
        for (const auto& element : *stage->PressureVessels()->PV()->Elements()) element->Membrane()->fouling_factor(1.5);
    }
    pass->Recovery(0.95);
    pass->permeate_stream()->Flow()->Value(pass->feed_stream()->Flow()->Value() * 0.95);
    pass->Stages()->Item(2)->BoosterPump()->Pressure()->Value(9000);        // within the limit
    // A stage recycle from past the last stage: the run takes it from the last.
    pass->StageRecirc(true);
    pass->Stages()->Item(1)->RecircleFrom(5);
    pass->Stages()->Item(1)->RecircleStream()->Flow()->Value(10);
    // No efficiency entered (a new project's pumps): the engine takes its usual one.
    pass->Pump()->Efficiency(0);
    pass->Stages()->Item(2)->BoosterPump()->Efficiency(0);
    EXPECT_EQ(FindImpossibleInput(p, 1), std::vector<std::string>{});
}

// One value changed at a time, in the units of the project: the line names it.
TEST_F(InputChecks, EachValueOutOfItsRangeIsNamedInTheProjectsUnits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::int16_t unitSet;
        std::function<void(cDREVProjItem&)> change;
        std::string line;
    };
    auto pass = [](cDREVProjItem& item) { return item.System()->Passes()->Item(1); };
    auto stage = [](cDREVProjItem& item, int s) { return item.System()->Passes()->Item(1)->Stages()->Item(s); };
    const std::vector<Case> cases = {
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->fouling_factor(0.0); },
         "Case 1, pass 1: the fouling factor 0 lies outside its range; it must be above 0 and at most 2."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->Pump()->Efficiency(1.5F); },
         "Case 1, pass 1: the feed pump efficiency 1.5 lies outside its range; it must be above 0 and at most 1."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->fouling_factor(nan); },
         "Case 1, pass 1: the fouling factor NaN is not a number; it must be above 0 and at most 2."},
        {storage::usM3hBar, [&](cDREVProjItem& i) { pass(i)->Pump()->Pressure()->Value(-1); },
         "Case 1, pass 1: the feed pressure -1 bar lies outside its range; it must be at least 0 bar and at most "
         "689.4 bar."},
        // Below a full vacuum (-14.7 psig, -1.014 bar): the back pressure of a permeate drawn off
        // by suction may lie below the atmosphere, never below that.
        {storage::usM3hBar, [&](cDREVProjItem& i) { stage(i, 2)->BackPressure()->Value(-1.1); },
         "Case 1, pass 1, stage 2: the back pressure -1.1 bar lies outside its range; it must be at least -1.013 bar "
         "and at most 689.4 bar."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->Recovery(1.0); pass(i)->permeate_stream()->Flow()->Value(100); },
         "Case 1, pass 1: the recovery 100 % lies outside its range; it must be above 0 % and below 100 %."},
        // A system without passes (it ended in "The stream '0' of the system feed is not
        // declared before its use."): the entry form's command that gives it one.
        {storage::usGpmPsig, [&](cDREVProjItem& i) { i.System()->Passes()->Remove(1); },
         "Case 1: the system has no pass to calculate: Options > Reset System Data > To Default System gives it the "
         "pass of a new case."},
        // A value in every stage is named once, with its stages.
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             stage(i, 1)->BoosterPump()->Pressure()->Value(1e300);
             stage(i, 2)->BoosterPump()->Pressure()->Value(1e300);
         },
         "Case 1, pass 1, stages 1 and 2: the booster pressure 1E+300 psig lies outside its range; it must be at "
         "least 0 psig and at most 10000 psig."},
        // The pass's fouling factor is copied into each stage's elements: named once.
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             pass(i)->fouling_factor(-1);
             for (int s : {1, 2})
                 for (const auto& element : *stage(i, s)->PressureVessels()->PV()->Elements())
                     element->Membrane()->fouling_factor(-1);
         },
         "Case 1, pass 1: the fouling factor -1 lies outside its range; it must be above 0 and at most 2."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { stage(i, 2)->BackPressure()->Value(inf); },
         "Case 1, pass 1, stage 2: the back pressure inf psig lies outside its range; it must be at least -14.7 psig "
         "and at most 10000 psig."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->feed_stream()->Flow()->Value(2e7); },
         "Case 1, pass 1: the feed flow 20000000 gpm lies outside its range; it must be above 0 gpm and at most "
         "10000000 gpm."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { stage(i, 1)->RecircleStream()->Flow()->Value(-5); },
         "Case 1, pass 1, stage 1: the recycle flow -5 gpm lies outside its range; it must be at least 0 gpm and at "
         "most 10000000 gpm."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { stage(i, 1)->PressureVessels()->PV()->Num_Elements(0); },
         "Case 1, pass 1, stage 1: the vessels hold 0 elements; each needs one at least."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { i.WaterFeeds()->Item(1)->pH(14); },
         "Case 1, feed water 1: the pH 14 lies outside its range; it must be above 0 and below 14."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { i.WaterFeeds()->Item(1)->Feeding_Fraction(0.5F); },
         "Case 1: the shares of the feed waters add up to 50.0 %; together the shares of a case's feed waters make 100 "
         "%, within 0.1 %."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { i.WaterFeeds()->Item(1)->Impurities()->Item(3)->Concentration()->Value(2e6); },
         "must be at least 0 mg/L and at most 1000000 mg/L."},
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             auto water = i.WaterFeeds()->Item(1);
             water->Impurities()->Item(water->fdSoluteIndex("Na"))->Concentration()->Value(600000);
             water->Impurities()->Item(water->fdSoluteIndex("Cl"))->Concentration()->Value(600000);
         },
         "Case 1, feed water 1: the concentrations add up to 1201000 mg/L; all together they must be below 1000000 "
         "mg/L."},
        // A litre of solutes alone leaves no water to hold them (its molalities divided by 0).
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             auto water = i.WaterFeeds()->Item(1);
             for (const auto& solute : *water->Impurities()) solute->Concentration()->Value(0);
             water->Impurities()->Item(water->fdSoluteIndex("Na"))->Concentration()->Value(393400);
             water->Impurities()->Item(water->fdSoluteIndex("Cl"))->Concentration()->Value(606600);
         },
         "Case 1, feed water 1: the concentrations add up to 1000000 mg/L; all together they must be below 1000000 "
         "mg/L."},
        // The feed's pH is entered, and makes the blend's, in either entry mode.
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             i.EnterIons(false);
             i.WaterFeeds()->Item(1)->pH(1e300);
         },
         "Case 1, feed water 1: the pH 1E+300 lies outside its range; it must be above 0 and below 14."},
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             i.EnterIons(false);
             i.WaterFed()->TDS()->Value(1e6);
         },
         "Case 1: the feed TDS 1000000 mg/l lies outside its range; it must be at least 0 mg/l and below 1000000 mg/l."},
        // The pass's streams show a stage recycle as a branch of the last stage's concentrate.
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             pass(i)->StageRecirc(true);
             stage(i, 1)->RecircleFrom(1);
             stage(i, 1)->RecircleStream()->Flow()->Value(10);
         },
         "Case 1, pass 1, stage 1: the recycle comes from the concentrate of stage 1; a stage recycle can only take "
         "the concentrate of the last stage (stage 2)."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { i.Balance_Chem()->ID(7); },
         "Case 1: the balance chemical is none that the configuration offers; choose one of NaCl, CaCl2, CaSO4 on the "
         "Project Info tab."},
        // Without a pass pump pressure the pumps' pressures are fixed: a back pressure and a
        // plumbing drop that take all of the booster's pressure leave nothing to drive permeate.
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             pass(i)->Pump()->Pressure()->Value(0);
             stage(i, 1)->BoosterPump()->Pressure()->Value(100);
             stage(i, 1)->BackPressure()->Value(90);
             stage(i, 1)->PressDropInPlumbing()->Value(10);
         },
         "Case 1, pass 1, stage 1: the back pressure 90 psig and the pressure drop in the plumbing 10 psig leave nothing "
         "of the 100 psig that the pumps give the stage to drive permeate through its membranes."},
        // Values the user did not type (the default drop of 5 psig in bar, a pumps' sum)
        // are named with four significant digits, not every digit a conversion leaves.
        {storage::usM3hBar,
         [&](cDREVProjItem& i) {
             pass(i)->Pump()->Pressure()->Value(0);
             stage(i, 1)->BoosterPump()->Pressure()->Value(25);
             stage(i, 1)->BackPressure()->Value(75);
             stage(i, 1)->PressDropInPlumbing()->Value(5 * storage::kBarPerPsig);
         },
         "Case 1, pass 1, stage 1: the back pressure 75 bar and the pressure drop in the plumbing 0.3447 bar leave "
         "nothing of the 25 bar that the pumps give the stage to drive permeate through its membranes."},
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             pass(i)->Pump()->Pressure()->Value(0);
             stage(i, 1)->BoosterPump()->Pressure()->Value(362.594359743208);
             stage(i, 1)->BackPressure()->Value(75 / storage::kBarPerPsig);
         },
         "Case 1, pass 1, stage 1: the back pressure 1088 psig and the pressure drop in the plumbing "},
        {storage::usGpmPsig,
         [&](cDREVProjItem& i) {
             pass(i)->feed_stream()->Flow()->Value(200.0 / 3.0);
             pass(i)->permeate_stream()->Flow()->Value(200.0 / 3.0);
         },
         "Case 1, pass 1: the permeate flow 66.67 gpm is not below the feed flow 66.67 gpm"},
        // A value out of its range that the user did not type as such (a flow derived from a
        // flux) is named with four decimals at most, rounded away from its range: never as a
        // value inside it.
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->Pump()->Pressure()->Value(10000.0 + 1e-7); },
         "Case 1, pass 1: the feed pressure 10000.0001 psig lies outside its range; it must be at least 0 psig and at most 10000 psig."},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->fouling_factor(-1.0 / 3.0); },
         "Case 1, pass 1: the fouling factor -0.3334 lies outside its range"},
        {storage::usGpmPsig, [&](cDREVProjItem& i) { pass(i)->Pump()->Pressure()->Value(0); },
         "Case 1, pass 1: no pump drives the pass: its feed pressure is 0 psig and its first stage has no booster "
         "pressure, so no permeate can flow."},
    };
    for (const Case& c : cases) {
        auto p = projectOf(brackishDesign(c.unitSet));
        c.change(*p->Proj_Cases()->Item(1));
        const std::vector<std::string> lines = FindImpossibleInput(p, 1);
        ASSERT_EQ(lines.size(), 1u) << c.line << "\n" << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
}

// A stage without an element product (a converted project's, kept as the file gives it)
// is refused by the check, naming the field to choose one in, once for the stages of a pass;
// once a product is chosen the case passes.
TEST_F(InputChecks, AStageWithoutAProductIsRefusedNamingItsField) {
    for (const char* none : {"", "  "}) {
        auto p = projectOf(brackishDesign(storage::usGpmPsig));
        auto pass = p->Proj_Cases()->Item(1)->System()->Passes()->Item(1);
        const std::string product = pass->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)->ProdName();
        auto name = [&](const std::string& text) {
            for (const auto& stage : *pass->Stages())
                for (const auto& element : *stage->PressureVessels()->PV()->Elements()) element->ProdName(text);
        };
        name(none);
        EXPECT_EQ(FindImpossibleInput(p, 1),
                  std::vector<std::string>{"Case 1, pass 1, stages 1 and 2: no element product is chosen; choose one in "
                                           "\"Product Name\" (Configuration tab)."});
        name(product);
        EXPECT_EQ(FindImpossibleInput(p, 1), std::vector<std::string>{});
    }
}

// The shares of two feed waters as the run takes them and as a project file of them opens:
// one rule, their sum within a tenth of a percent of the whole, in either entry mode (shares
// of 99.95 % were calculated, and refused at open). A sum refused is told in percent with
// the Feed tab's two decimals.
TEST_F(InputChecks, TheRunTakesTheSharesThatTheOpenHolds) {
    struct Shares {
        float second;        // the first feed's share is 0.5
        const char* told;    // the sum as the run tells it; empty: held
    } cases[] = {
        {0.25F, "75.0 %"},  {0.4985F, "99.85 %"}, {0.4989F, "99.89 %"}, {0.4991F, ""},
        {0.4995F, ""},      {0.5F, ""},           {0.5005F, ""},         {0.5009F, ""},
        {0.5011F, "100.11 %"}, {0.5015F, "100.15 %"}, {0.75F, "125.0 %"},
    };
    const fs::path file = projects() / "shares.drev";
    for (const bool ions : {true, false}) {
        for (const Shares& c : cases) {
            SCOPED_TRACE(std::string(ions ? "ions, " : "TDS, ") + std::to_string(c.second));
            auto p = projectOf(brackishDesign());
            auto item = p->Proj_Cases()->Item(1);
            item->EnterIons(ions);
            auto feeds = item->WaterFeeds();
            auto first = feeds->Item(1);
            first->Feeding_Fraction(0.5F);
            feeds->Stream(nullptr);
            auto second = feeds->Stream();
            item->CpWaterData(first, second, false);
            second->FeedNum(2);
            second->Feeding_Fraction(c.second);
            feeds->Add(second);

            const std::vector<std::string> lines = FindImpossibleInput(p, 1);
            ASSERT_TRUE(storage::cDREVMain().SaveProject(p, file.string()));
            storage::state().ProjectFile = file.string();
            prompts.messages.clear();
            const bool opened = storage::cDREVMain().GetProject() != nullptr;
            if (!*c.told) {
                EXPECT_EQ(lines, std::vector<std::string>{});
                EXPECT_TRUE(opened) << (prompts.messages.empty() ? "" : prompts.messages[0].text);
                continue;
            }
            EXPECT_EQ(lines, std::vector<std::string>{"Case 1: the shares of the feed waters add up to " +
                                                      std::string(c.told) + "; together the shares of a case's feed "
                                                      "waters make 100 %, within 0.1 %."});
            EXPECT_FALSE(opened);
        }
    }
}

// Each share lies from 0 to 1 (drev/storage/feed_shares.h), as every part that reads it
// holds it: the open, the calculate commands' check entered ion by ion and entered as a
// total alike (shares of 150 % and -50 % were refused ion by ion and calculated as a
// total), the scaling calculation's check (a single share of 100.09 % opened and was then
// refused there) and the Feed tab's "Feed Pct" field.
TEST_F(InputChecks, EachShareLiesInItsRangeInEveryPartThatReadsIt) {
    const std::vector<std::vector<float>> shareSets = {{1.5F, -0.5F}, {-0.0005F, 1.0F}, {1.0009F}, {0.0F, 1.0F},
                                                       {1.0F, 0.0F},  {0.9995F},          {2.0F, -1.0F, 0.0F}};
    const fs::path file = projects() / "shares.drev";
    for (const auto& shares : shareSets) {
        std::vector<std::string> outside;   // the beginnings of the lines of the shares out of range
        std::vector<std::string> lines[2], scaling[2];
        for (const bool ions : {true, false}) {
            SCOPED_TRACE(std::string(ions ? "ions, " : "TDS, ") + std::to_string(shares[0]));
            auto p = projectOf(brackishDesign());
            auto item = p->Proj_Cases()->Item(1);
            item->EnterIons(ions);
            auto feeds = item->WaterFeeds();
            auto first = feeds->Item(1);
            for (std::size_t k = 1; k < shares.size(); ++k) {
                feeds->Stream(nullptr);
                auto other = feeds->Stream();
                item->CpWaterData(first, other, false);
                other->FeedNum(static_cast<std::int16_t>(k + 1));
                feeds->Add(other);
            }
            outside.clear();
            for (std::size_t k = 0; k < shares.size(); ++k) {
                feeds->Item(static_cast<std::int32_t>(k + 1))->Feeding_Fraction(shares[k]);
                const bool inRange = shares[k] >= 0 && shares[k] <= 1;
                if (!inRange)
                    outside.push_back("Case 1, feed water " + std::to_string(k + 1) + ": the share of the blend ");
                // The Feed tab's field takes a share in percent in the same range.
                EXPECT_EQ(storage::ReadField(form::feed_text::kFeedFields, form::feed_text::FeedPercent,
                                             storage::ShowNumber(shares[k] * 100.0, storage::NumberForm::plain()))
                              .accepted(),
                          inRange)
                    << shares[k];
            }
            lines[ions] = FindImpossibleInput(p, 1);
            scaling[ions] = FindImpossibleScalingInput(p, 1, ScalingInput{});
            // A line for each share out of its range, naming its feed water, and no other.
            for (const std::vector<std::string>* found : {&lines[ions], &scaling[ions]}) {
                ASSERT_EQ(found->size(), outside.size());
                for (std::size_t k = 0; k < outside.size(); ++k)
                    EXPECT_EQ((*found)[k].rfind(outside[k], 0), 0U) << (*found)[k];
            }
            ASSERT_TRUE(storage::cDREVMain().SaveProject(p, file.string()));
            storage::state().ProjectFile = file.string();
            prompts.messages.clear();
            EXPECT_EQ(storage::cDREVMain().GetProject() != nullptr, outside.empty());
        }
        EXPECT_EQ(lines[true], lines[false]) << "either entry mode";
    }
}

// A temperature in °F is checked in °F: water is liquid from 32 °F up to 212 °F.
TEST_F(InputChecks, TemperaturesAreCheckedInTheProjectsUnit) {
    for (auto [unit, value, line] :
         {std::tuple{storage::tuFahrenheit, 212.0,
                     "Case 1: the feed temperature 212 °F lies outside its range; it must be at least 32 °F and below 212 °F."},
          std::tuple{storage::tuCelsius, -0.5,
                     "Case 1: the feed temperature -0.5 °C lies outside its range; it must be at least 0 °C and below 100 °C."},
          std::tuple{storage::tuFahrenheit, 211.0, ""}, std::tuple{storage::tuCelsius, 99.0, ""}}) {
        auto p = projectOf(brackishDesign());
        p->Temperature_Unit(unit);
        p->Proj_Cases()->Item(1)->WaterFed()->Temperature()->Value(value);
        const std::vector<std::string> lines = FindImpossibleInput(p, 1);
        if (std::string(line).empty()) EXPECT_EQ(lines, std::vector<std::string>{}) << value;
        else EXPECT_EQ(lines, std::vector<std::string>{line}) << value;
    }
}

// A refused run changes nothing of the case: the feed chemistry of the run (the raw feed's
// acid set to 0), the units, the report names and the report files stay as they were.
TEST_F(InputChecks, ARefusedRunLeavesTheCaseAsItWas) {
    auto p = projectOf(brackishDesign());
    auto item = p->Proj_Cases()->Item(1);
    item->AcidAdded()->Value(12.5);
    item->ResultFileName("earlier");
    passOf(p)->fouling_factor(-1);
    const double feedFlow = passOf(p)->feed_stream()->Flow()->Value();

    EXPECT_FALSE(CalculateCase(request(p)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string expected = "The case cannot be calculated:\r\nCase 1, pass 1: the fouling factor -1 lies outside "
                                 "its range; it must be above 0 and at most 2.";
    EXPECT_EQ(prompts.messages[0].text, expected);
    EXPECT_NE(contents(folder() / "DREV.log").find("On calculation: " + expected), std::string::npos);
    EXPECT_EQ(item->AcidAdded()->Value(), 12.5);
    EXPECT_EQ(item->ResultFileName(), "earlier");
    EXPECT_EQ(passOf(p)->feed_stream()->Flow()->Value(), feedFlow);
    EXPECT_EQ(filesIn(projects()), std::vector<std::string>{});
    EXPECT_FALSE(rules::state().ProjChanged);
}

// A part of the design switched on without the value it needs, or with one the flow network
// cannot split (two passes, in m3/h): the line names the part's field. The pass recycle's
// report ended in "Subscript out of range"; a degasification beyond its range came back
// from the engine as a share "from 0 to 1" of what the field shows in percent; a blend flow
// of all the permeate it is taken from came from the flow network in gpm, whatever the
// project's units.
TEST_F(InputChecks, APartSwitchedOnWithoutItsValueIsNamedWithItsField) {
    struct Case {
        std::function<void(cDREVProjItem&)> change;
        std::vector<std::string> lines;
    };
    auto pass = [](cDREVProjItem& item, int p) { return item.System()->Passes()->Item(p); };
    const std::string recycleOff =
        "Case 1, pass 1: the pass recycle (\"Pass 2 Conc. to Pass 1 Feed\") is switched on, but its \"Recycle Flow\" "
        "is 0; enter a flow above 0 (Max gives the largest) or switch the recycle off.";
    const std::vector<Case> cases = {
        {[&](cDREVProjItem& i) { pass(i, 1)->RecircOption(2); }, {recycleOff}},
        // A negative flow is named by its range alone.
        {[&](cDREVProjItem& i) {
             pass(i, 1)->RecircOption(2);
             pass(i, 1)->SideStream(-1);
         },
         {"Case 1, pass 1: the recycle flow -1 m3/h lies outside its range; it must be at least 0 m3/h and at most "
          "2271000 m3/h."}},
        {[&](cDREVProjItem& i) {
             pass(i, 1)->RecircOption(2);
             pass(i, 1)->SideStream(5);
         },
         {}},
        // The box cleared (the form's option 3) keeps no recycle.
        {[&](cDREVProjItem& i) { pass(i, 1)->RecircOption(3); }, {}},
        {[&](cDREVProjItem& i) {
             pass(i, 2)->SideFeed()->DegasOption(1);
             pass(i, 2)->SideFeed()->DegasData(1.01);
         },
         {"Case 1, pass 2: the carbon removal of the degasification 101 % lies outside its range; it must be at least "
          "0 % and at most 100 %."}},
        {[&](cDREVProjItem& i) {
             pass(i, 2)->SideFeed()->DegasOption(2);
             pass(i, 2)->SideFeed()->DegasData(2);
         },
         {"Case 1, pass 2: the CO2 pressure of the degasification 2 atm lies outside its range; it must be at least 0 "
          "atm and at most 1 atm."}},
        {[&](cDREVProjItem& i) {
             pass(i, 2)->SideFeed()->DegasOption(1);
             pass(i, 2)->SideFeed()->DegasData(1);
         },
         {}},
        {[&](cDREVProjItem& i) {
             i.System()->BlendPermeate(true);
             i.System()->BlendPermeateFlow()->Value(pass(i, 1)->permeate_stream()->Flow()->Value());
         },
         {"Case 1: the permeate blend flow 34.0688 m3/h lies outside its range; it must be above 0 m3/h and below "
          "34.06 m3/h."}},
    };
    for (const Case& c : cases) {
        auto p = openProject((fs::path(DREV_SOURCE_DIR) / "app/program/journeys/fixtures/two_passes.drev").string());
        ASSERT_TRUE(p);
        c.change(*p->Proj_Cases()->Item(1));
        EXPECT_EQ(FindImpossibleInput(p, 1), c.lines);
    }
}

// A file whose pass has its stage recycle switched on while no stage takes a recycle: its
// report ended in "Subscript out of range". The run now says what is wrong before it starts.
TEST_F(InputChecks, AStageRecycleSwitchedOnWithoutARecycleIsNamed) {
    auto p = openProject((fs::path(DREV_SOURCE_DIR) / "app/program/tests/fixtures/calc/ref_stagerecirc.drev").string());
    ASSERT_TRUE(p);
    ASSERT_TRUE(passOf(p)->StageRecirc());
    EXPECT_FALSE(CalculateCase(request(p)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "The case cannot be calculated:\r\nCase 1, pass 1: the stage recycle (\"Pass 1 Conc. to Pass 1 Feed\") is "
              "switched on, but no stage takes a recycle; enter its \"Recycle Flow\" above 0 or switch the recycle off.");
    EXPECT_EQ(filesIn(projects()), std::vector<std::string>{});
}

// A variable feed pump that reaches its limit against a back pressure it cannot overcome
// gives no permeate: the run says so instead of dividing by the permeate flow.
// The pump's notice names the pass and its permeate flow; the failed run leaves the passes as
// entered (it left the permeate flow it reached, 0, which the next run refused as a value
// no plant can have), so the next run says the same.
TEST_F(InputChecks, ARunWithoutPermeateSaysSoBeforeAnyReport) {
    auto p = projectOf(brackishDesign());
    for (const auto& stage : *passOf(p)->Stages()) stage->BackPressure()->Value(3000);
    const double permeate = passOf(p)->permeate_stream()->Flow()->Value();
    const double feed = passOf(p)->feed_stream()->Flow()->Value();
    const double pumpPressure = passOf(p)->Pump()->Pressure()->Value();
    const std::string noPermeate =
        "Case 1 gives no permeate: the pumps cannot overcome the back pressure, the losses in the plumbing and the "
        "osmotic pressure. No report was written.";
    for (int run = 1; run <= 2; ++run) {
        prompts.messages.clear();
        EXPECT_FALSE(CalculateCase(request(p)));
        ASSERT_EQ(prompts.messages.size(), 2u) << "run " << run;
        EXPECT_EQ(prompts.messages[0].text.rfind("Pass 1: the feed pump cannot bring the permeate flow up to its set "
                                                 "point of ",
                                                 0),
                  0u)
            << prompts.messages[0].text;
        EXPECT_EQ(prompts.messages[1].text, noPermeate) << "run " << run;
        EXPECT_EQ(passOf(p)->permeate_stream()->Flow()->Value(), permeate);
        EXPECT_EQ(passOf(p)->feed_stream()->Flow()->Value(), feed);
        EXPECT_EQ(passOf(p)->Pump()->Pressure()->Value(), pumpPressure);
    }
    EXPECT_EQ(filesIn(projects()), std::vector<std::string>{});
}

// The brackish design with a booster of 30 psig ahead of stage 2 and a permeate flow asked
// of its 200 gpm feed (the pump's set point): the booster alone drives permeate through
// stage 2, 0.090 gpm, with the feed pump at rest. A set point below that ran until the
// pump's bracket test divided by 0 ("Division by zero (pump bracket test (sum of the
// bracket pressures))"). It is refused naming the flow at rest and what lifts the set point
// above it, in the project's units, and the passes stay as entered; the flow at rest the
// message names, and a tenth more, calculate.
TEST_F(InputChecks, APermeateFlowBelowWhatThePassGivesAtRestIsRefusedNamingThatFlow) {
    struct Case {
        std::int16_t unitSet;
        double permeate;   // in the unit set's flow unit
        std::string line;
        double inside;     // a tenth above the flow at rest the line names
    };
    auto refused = [](const std::string& permeate, const std::string& atRest, const std::string& feed,
                      const std::string& recovery, const std::string& pressureLimit) {
        return "The case cannot be calculated:\r\nCase 1, pass 1: the permeate flow of " + permeate +
               " is less than the pass gives with its feed pump at rest: " + atRest + " of its feed of " + feed +
               ", driven by the boost pressure of its later stages. The feed pump can only raise the permeate flow "
               "from there, up to what it gives at its highest pressure, " + pressureLimit + ": enter a recovery above " +
               recovery + " (\"Recovery\"), or give the later stages less \"Boost Pressure\" (Configuration tab).";
    };
    const Case cases[] = {
        {storage::usGpmPsig, 0.001, refused("0.0010 gpm", "0.090 gpm", "200.00 gpm", "0.046 %", "2,000 psig"), 0.099},
        {storage::usGpmPsig, 0.01, refused("0.010 gpm", "0.090 gpm", "200.00 gpm", "0.046 %", "2,000 psig"), 0.099},
        {storage::usM3hBar, 0.001, refused("0.0010 m3/h", "0.020 m3/h", "45.42 m3/h", "0.046 %", "137.90 bar"), 0.022},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permeate);
        auto p = projectOf(brackishDesign(c.unitSet));
        auto pass = passOf(p);
        pass->Stages()->Item(2)->BoosterPump()->Pressure()->Value(
            c.unitSet == storage::usM3hBar ? 30 * storage::kBarPerPsig : 30);
        auto ask = [&](double permeate) {
            pass->permeate_stream()->Flow()->Value(permeate);
            pass->Recovery(permeate / pass->feed_stream()->Flow()->Value());
            pass->CalcPumpSetPoint();
        };
        ask(c.permeate);
        const double pumpPressure = pass->Pump()->Pressure()->Value();
        prompts.messages.clear();
        EXPECT_FALSE(CalculateCase(request(p)));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, c.line);
        EXPECT_EQ(pass->permeate_stream()->Flow()->Value(), c.permeate);
        EXPECT_EQ(pass->Pump()->Pressure()->Value(), pumpPressure);
        EXPECT_EQ(filesIn(projects()), std::vector<std::string>{});

        ask(c.inside);
        prompts.messages.clear();
        EXPECT_TRUE(CalculateCase(request(p)));
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0].text;
        for (const std::string& file : filesIn(projects())) fs::remove(projects() / file);
    }
}

// A permeate flow of 0.0001 gpm asked of the brackish design's 200 gpm: near the feed pump's
// 5.1 psig, where the first element begins to pass water, the permeate flow steps from
// nothing to 0.00011 gpm past the set point. The notice said "at its highest pressure,
// 2,000 psig"; it names the step and the recoveries off it, and the pass is calculated at
// the step as before.
TEST_F(InputChecks, ASetPointInsideAStepOfThePermeateFlowIsToldWithTheStep) {
    auto p = projectOf(brackishDesign());
    auto pass = passOf(p);
    pass->permeate_stream()->Flow()->Value(0.0001);
    pass->Recovery(0.0001 / pass->feed_stream()->Flow()->Value());
    pass->CalcPumpSetPoint();
    EXPECT_TRUE(CalculateCase(request(p)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Pass 1: the feed pump cannot bring the permeate flow to its set point of 0.00010 gpm: near 5.14 psig "
              "the flow steps past it, from no permeate to 0.00011 gpm, and no pump pressure gives a flow in between; "
              "the pass gives 0.00011 gpm of its feed of 200.00 gpm. Enter a recovery above 0.00006 % (\"Recovery\", "
              "Configuration tab).");
}

}  // namespace
}  // namespace drev::rules::testing
