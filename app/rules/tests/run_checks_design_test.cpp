// Design warnings: the feed temperature check, the design guidelines of a pass's elements,
// obsolete products and the solubility warnings of a pass's concentrate.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design_checks_fixture.h"
#include "drev/base/error.h"
#include "drev/base/xml.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/storage/drev_main.h"

namespace drev::rules {
namespace {

using namespace drev::rules::testing;
using Strings = std::vector<std::string>;

// ------------------------------------------------------------------ feed temperature

struct TemperatureCase {
    double temperature;
    std::int16_t unit;          // 1 °C, 2 °F, anything else °C
    // The flag is passed by reference: the check sets it with a low or high warning, clears it
    // when it replaces the temperature, and otherwise leaves it alone.
    bool flagBefore;
    // An empty text means that there is nothing to warn of.
    const char* code;
    double temperatureAfter;
    bool flagAfter;
};

class FeedTemperature : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(FeedTemperature, GivesTheCodeOfItsRange) {
    const TemperatureCase& c = GetParam();
    // The check may change both arguments in place, so it works on copies of the case's values.
    double temperature = c.temperature;
    bool flag = c.flagBefore;
    EXPECT_EQ(CheckFeedTemperature(temperature, c.unit, flag), c.code);
    // Exact comparison is right here, because the temperature is either untouched or replaced by a
    // limit, never calculated.
    EXPECT_EQ(temperature, c.temperatureAfter);
    EXPECT_EQ(flag, c.flagAfter);
}

// The limits themselves belong to the warnings: 0 is low, 45 and 65 are high, and only values
// outside 0 to 65 are beyond the limit. Such a value is not always set to the limit it crossed: -5
// becomes 0, but 70 becomes 45. The °F limits are the same temperatures, for example 45 * 1.8 + 32
// = 113.
INSTANTIATE_TEST_SUITE_P(
    Limits, FeedTemperature,
    ::testing::Values(
        // °C: low warning 0, high warning 45, upper limit 65.
        TemperatureCase{0, 1, false, "TempLow", 0, true},
        TemperatureCase{0.01, 1, false, "", 0.01, false},            // flag left as it was …
        TemperatureCase{0.01, 1, true, "", 0.01, true},              // … either way
        TemperatureCase{-5, 1, true, "TempBeyondLimit", 0, false},   // raised to the lower limit
        TemperatureCase{44.99, 1, false, "", 44.99, false},
        TemperatureCase{45, 1, false, "TempHigh", 45, true},
        TemperatureCase{65, 1, false, "TempHigh", 65, true},
        TemperatureCase{70, 1, true, "TempBeyondLimit", 45, false},  // back to the high warning
        // °F: 32, 113, 149.
        TemperatureCase{32, 2, false, "TempLow", 32, true},
        TemperatureCase{113, 2, false, "TempHigh", 113, true},
        TemperatureCase{149, 2, false, "TempHigh", 149, true},
        TemperatureCase{150, 2, true, "TempBeyondLimit", 113, false},
        TemperatureCase{31, 2, true, "TempBeyondLimit", 32, false},
        TemperatureCase{77, 2, false, "", 77, false},
        // Any other unit code is °C: 32 is a mild temperature there.
        TemperatureCase{32, 0, false, "", 32, false},
        TemperatureCase{50, 3, false, "TempHigh", 50, true}));

// ------------------------------------------------------------------ design guidelines

// Water type 1: a standard guideline in m3/d for product BW-A (the pressure limit in bar)
// and one in gpm without a permeate-flow value for BW-B (no pressure limit); small
// commercial rows for BW-A. Water type 2: no recovery row and a flow row without its unit
// index. Water type 3: nothing.
constexpr const char* kGuidelines = R"(<dataroot>
  <qry_GuideLine_Recovery><Water_Type>1</Water_Type><Recovery>0.15</Recovery></qry_GuideLine_Recovery>
  <qry_GuideLine_SCRecovery><Water_Type>1</Water_Type><Recovery>0.30</Recovery></qry_GuideLine_SCRecovery>
  <qry_GuideLine_Prod><Water_Type>2</Water_Type><Prod_Idx>9</Prod_Idx><ProductName>BW-A</ProductName><Unit>gpm</Unit><Flow_Unit_Idx></Flow_Unit_Idx><Feed_Flow>75</Feed_Flow><Perm_Flow>8</Perm_Flow><Con_Flow>12</Con_Flow></qry_GuideLine_Prod>
  <qry_GuideLine_Prod><Water_Type>1</Water_Type><Prod_Idx>7</Prod_Idx><ProductName>BW-A</ProductName><Unit>m3/d</Unit><Flow_Unit_Idx>4</Flow_Unit_Idx><Feed_Flow>400</Feed_Flow><Perm_Flow>40</Perm_Flow><Con_Flow>70</Con_Flow></qry_GuideLine_Prod>
  <qry_GuideLine_Prod><Water_Type>1</Water_Type><Prod_Idx>8</Prod_Idx><ProductName>BW-B</ProductName><Unit>gpm</Unit><Flow_Unit_Idx>1</Flow_Unit_Idx><Feed_Flow>75</Feed_Flow><Perm_Flow></Perm_Flow><Con_Flow>12</Con_Flow></qry_GuideLine_Prod>
  <qry_GuideLine_SCProd><Water_Type>1</Water_Type><Prod_Idx>30</Prod_Idx><ProductName>BW-A</ProductName><Unit>gpm</Unit><Flow_Unit_Idx>1</Flow_Unit_Idx><Feed_Flow>16</Feed_Flow><Perm_Flow>2</Perm_Flow><Con_Flow>3</Con_Flow></qry_GuideLine_SCProd>
  <qry_GuideLine_Pressure><Prod_Idx>7</Prod_Idx><Pressure_Unit_Idx>2</Pressure_Unit_Idx><Unit>bar</Unit><Feed_Pressure>41</Feed_Pressure></qry_GuideLine_Pressure>
  <qry_GuideLine_Pressure><Prod_Idx>30</Prod_Idx><Pressure_Unit_Idx>1</Pressure_Unit_Idx><Unit>psig</Unit><Feed_Pressure>300</Feed_Pressure></qry_GuideLine_Pressure>
</dataroot>)";

// Catalogue records: nine descriptions, the ninth the obsolete flag.
Strings record(const std::string& flag) { return {"1", "2", "3", "4", "5", "6", "7", "8", flag}; }

// Each test adds stages to one pass, runs the check and compares the texts in two places: design
// warnings in the pass's DesignInfo, solubility warnings in its concentrate stream. The guideline
// tables, water types and products come from the global storage state that SetUp fills.
class DesignGuidelines : public ProgramGlobalsTest {
protected:
    void SetUp() override {
        ProgramGlobalsTest::SetUp();
        storage::state().CfgDoc = std::make_shared<xml::Document>(xml::Document::parse(kGuidelines));
        // The pressure rows are read out of the document assigned just above, so this line must
        // come after it.
        storage::state().GuidelinePressList = storage::cDREVMain().GetQtyDataXML(storage::ucGuidelinePressure, *storage::state().CfgDoc);
        storage::state().WaterTypeList =
            descList({desc(1, "Well Water"), desc(2, "Surface Water"), desc(3, "Tap Water")});
        // The products differ in the ninth field of their records: only OLD-1 is flagged obsolete.
        storage::state().ProductList = descList({desc(1, "BW-A", record("0")), desc(2, "BW-B", record("0")),
                                           desc(3, "OLD-1", record("1"))});
        // "Well Water" has index 1, so the rows of water type 1 apply unless a test sets another
        // type.
        pass->feed_stream()->Water_Type("Well Water");
    }

    Strings designInfo() { return texts(*pass->DesignInfo()); }
    Strings concentrateWarnings() { return texts(*pass->Concentrate_Stream()->Warnings()); }

    std::shared_ptr<cSystemPass> pass = std::make_shared<cSystemPass>();
};

// 1 m3/d = 1440 / 5.450993 gpd: 400 m3/d = 105,668.8 gpd, 40 m3/d = 10,566.9 gpd,
// 70 m3/d = 18,492.0 gpd.
const StreamUnits kGpd{storage::fuGpd, "gpd", storage::puPsig, "psig"};

TEST_F(DesignGuidelines, FlowLimitIsConvertedIntoTheElementsUnitAndReportedOncePerPass) {
    // Three elements over the feed-flow maximum; permeate, concentrate, pressure and
    // recovery (0.09) within their limits.
    addStage(*pass, "BW-A", 3, {.feed = 110000, .permeate = 10000, .concentrate = 100000, .pressure = 500}, kGpd);
    // 106,000 is just over the converted limit of 105,668.8. The text names the product and the
    // limit but not the actual flow, so all five elements of both stages produce the same text,
    // and it is added once.
    addStage(*pass, "BW-A", 2, {.feed = 106000, .permeate = 10000, .concentrate = 96000, .pressure = 500}, kGpd);
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), (Strings{"FeedFlowExceeded|BW-A|105,669|gpd"}));
    EXPECT_EQ(concentrateWarnings(), Strings{});
}

TEST_F(DesignGuidelines, EveryLimitOfAnElementInTheOrderOfTheChecks) {
    // Recovery 17600 / 110000 = 0.16; over both flow maxima, under the concentrate minimum
    // and over 41 bar (594.65 psig).
    addStage(*pass, "BW-A", 1, {.feed = 110000, .permeate = 17600, .concentrate = 18000, .pressure = 600}, kGpd);
    CheckDesignGuidelines(pass, 0);
    // An element that breaks one limit is still tested against the others. The entries follow the
    // order recovery, feed flow, permeate flow, concentrate flow, pressure. Limits from 10,000 up
    // appear here with a thousands separator and no decimals (10,566.9 becomes 10,567), the
    // smaller ones with two decimals.
    EXPECT_EQ(designInfo(), (Strings{"ElementRecoveryExceeded|BW-A|15.00|%", "FeedFlowExceeded|BW-A|105,669|gpd",
                                     "PermeateFlowExceeded|BW-A|10,567|gpd", "ConcentrateTooLow|BW-A|18,492|gpd",
                                     "FeedPressureExceeded|BW-A|594.65|psig"}));
}

TEST_F(DesignGuidelines, ValuesAtTheirLimitsPass) {
    // 9 / 60 is the recovery limit 0.15 exactly; 75 gpm feed and 12 gpm concentrate are
    // the limits of BW-B.
    addStage(*pass, "BW-B", 1, {.feed = 60, .permeate = 9, .concentrate = 51, .pressure = 100});
    // Recovery is 9 / 75 = 0.12 here, so only the feed and concentrate limits are touched. The
    // comparisons must be strict for both stages to pass.
    addStage(*pass, "BW-B", 1, {.feed = 75, .permeate = 9, .concentrate = 12, .pressure = 100});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), Strings{});

    // 9.6 / 60 = 0.16 is over the limit. The second run goes through the first two stages again
    // and still adds nothing for them.
    addStage(*pass, "BW-B", 1, {.feed = 60, .permeate = 9.6, .concentrate = 50.4, .pressure = 100});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), (Strings{"ElementRecoveryExceeded|BW-B|15.00|%"}));
}

TEST_F(DesignGuidelines, PressureLimitBelongsToItsStageOnly) {
    // BW-A's limit is 41 bar; BW-B has no pressure guideline: neither an earlier stage's
    // limit nor 0 is applied to it, first stage or later.
    addStage(*pass, "BW-B", 1, {.feed = 60, .permeate = 6, .concentrate = 54, .pressure = 650});
    // 650 psig is over 41 bar (594.65 psig) in all three stages, while flows and recovery stay
    // within their limits, so a limit carried over to a neighbouring BW-B stage would show up as
    // an extra entry.
    addStage(*pass, "BW-A", 1, {.feed = 40, .permeate = 4, .concentrate = 36, .pressure = 650});
    addStage(*pass, "BW-B", 1, {.feed = 60, .permeate = 6, .concentrate = 54, .pressure = 650});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), (Strings{"FeedPressureExceeded|BW-A|594.65|psig"}));
}

TEST_F(DesignGuidelines, MissingGuidelineValueSetsNoLimitAndTheCheckGoesOn) {
    // BW-B has no permeate-flow value: a huge permeate passes that check, the concentrate
    // minimum and the solubility step still run.
    addStage(*pass, "BW-B", 1, {.feed = 60, .permeate = 50, .concentrate = 10, .pressure = 100});
    pass->Concentrate_Stream()->Lsi(0.2);
    CheckDesignGuidelines(pass, 0);
    // Recovery is 50 / 60 = 0.83 and the concentrate of 10 gpm is under 12. No permeate entry
    // stands between the two, since an empty value must not be read as a limit of 0.
    EXPECT_EQ(designInfo(), (Strings{"ElementRecoveryExceeded|BW-B|15.00|%", "ConcentrateTooLow|BW-B|12.00|gpm"}));
    EXPECT_EQ(concentrateWarnings(), (Strings{"LangelierHigh", "AntiscalantsRequired"}));
}

TEST_F(DesignGuidelines, MissingGuidelineUnitSetsNoLimit) {
    // Water type 2: its one row has no flow unit index; it has no recovery row either.
    pass->feed_stream()->Water_Type("surface water ");
    // The flows would break the row's 75, 8 and 12 if these were taken as gpm, and recovery is
    // 0.8. Without a unit index the numbers cannot be compared, so none of them counts.
    addStage(*pass, "BW-A", 1, {.feed = 500, .permeate = 400, .concentrate = 1, .pressure = 100});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), Strings{});
}

TEST_F(DesignGuidelines, SmallCommercialFlagSelectsItsOwnTables) {
    // Recovery 0.25: over the standard 0.15, within the small-commercial 0.30.
    addStage(*pass, "BW-A", 1, {.feed = 20, .permeate = 5, .concentrate = 15, .pressure = 310});
    // The second argument switches recovery, flow and pressure limits together. The small
    // commercial row of BW-A has product index 30, which leads to the 300 psig row instead of the
    // 41 bar row of index 7.
    CheckDesignGuidelines(pass, 1);
    EXPECT_EQ(designInfo(), (Strings{"FeedFlowExceeded|BW-A|16.00|gpm", "PermeateFlowExceeded|BW-A|2.00|gpm",
                                     "FeedPressureExceeded|BW-A|300.00|psig"}));
}

TEST_F(DesignGuidelines, ProductIsMatchedWithItsLetterCase) {
    // "bw-a" has no guideline row: only the recovery check applies to it.
    addStage(*pass, "bw-a", 1, {.feed = 500, .permeate = 100, .concentrate = 400, .pressure = 900});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), (Strings{"ElementRecoveryExceeded|bw-a|15.00|%"}));
}

TEST_F(DesignGuidelines, ObsoleteProductOncePerStageAfterItsFirstElement) {
    addStage(*pass, "OLD-1", 2, {.feed = 60, .permeate = 12, .concentrate = 48, .pressure = 100});
    addStage(*pass, "OLD-1", 2, {.feed = 60, .permeate = 12, .concentrate = 48, .pressure = 100});
    CheckDesignGuidelines(pass, 0);
    // Both stages have a recovery of 12 / 60 = 0.2, but the repeated recovery text is dropped. The
    // obsolete entry is not: it comes once for each stage, after the warnings of that stage's
    // first element, and the second element adds none.
    EXPECT_EQ(designInfo(), (Strings{"ElementRecoveryExceeded|OLD-1|15.00|%", "ElementObsolete|OLD-1",
                                     "ElementObsolete|OLD-1"}));
}

TEST_F(DesignGuidelines, UnknownWaterTypeMatchesNothingAndStaysOutOfTheList) {
    pass->feed_stream()->Water_Type("Lake Water");
    addStage(*pass, "BW-A", 1, {.feed = 500, .permeate = 400, .concentrate = 1, .pressure = 900});
    addStage(*pass, "OLD-1", 1, {.feed = 500, .permeate = 400, .concentrate = 1, .pressure = 900});
    // Solubility does not depend on the water type, so this warning must appear although no
    // guideline applies.
    pass->Concentrate_Stream()->StiffDavis(0.1);
    CheckDesignGuidelines(pass, 0);
    // A recovery of 0.8 goes unreported, because an unknown water type has no recovery limit
    // either. The obsolete check needs only the product and still runs.
    EXPECT_EQ(designInfo(), (Strings{"ElementObsolete|OLD-1"}));
    EXPECT_EQ(concentrateWarnings(), (Strings{"StiffDavisHigh", "AntiscalantsRequired"}));
    // Looking up an unknown name must not append it to the shared list. The count is asserted
    // first because the next line reads item 3.
    ASSERT_EQ(storage::state().WaterTypeList->Count(), 3);
    EXPECT_EQ(storage::state().WaterTypeList->Item(3)->RName(), "Tap Water");
}

TEST_F(DesignGuidelines, AddsToDesignInfoWithoutRemovingAndSkipsEmptyStages) {
    pass->DesignInfo()->Add("ZeroFlux");
    // This is the very text that the stage with 80 gpm feed would add, so the check has to see
    // entries made before its own run as well.
    pass->DesignInfo()->Add("FeedFlowExceeded|BW-B|75.00|gpm");
    addStage(*pass, 2, {});   // a vessel without elements
    addStage(*pass, "BW-B", 1, {.feed = 80, .permeate = 8, .concentrate = 72, .pressure = 100});
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), (Strings{"ZeroFlux", "FeedFlowExceeded|BW-B|75.00|gpm"}));
}

TEST_F(DesignGuidelines, PassWithoutStagesStillGetsItsSolubilityWarnings) {
    pass->Concentrate_Stream()->Lsi(0.5);
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(designInfo(), Strings{});
    EXPECT_EQ(concentrateWarnings(), (Strings{"LangelierHigh", "AntiscalantsRequired"}));
}

TEST_F(DesignGuidelines, FailureReachesTheCallerWithoutStaleConcentrateWarnings) {
    // A warning of the previous run; then an element flow without a unit, which the
    // m3/d limit cannot be converted into.
    pass->Concentrate_Stream()->Warnings()->Add("LangelierHigh");
    addStage(*pass, "BW-B", 1, {.feed = 80, .permeate = 8, .concentrate = 72, .pressure = 100});
    // The unit index 0 stands in for a missing flow unit. The stage before it needs no such
    // conversion, as BW-B's limits and flows are both in gpm, and it reports 80 over 75 before
    // this one fails.
    addStage(*pass, "BW-A", 1, {.feed = 80, .permeate = 8, .concentrate = 72, .pressure = 100},
             {0, "", storage::puPsig, "psig"});
    try {
        CheckDesignGuidelines(pass, 0);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::InvalidArgument) << error.Description;
    }
    // The old warning is gone although the solubility step was never reached, so the concentrate's
    // list has to be emptied before the stages are checked.
    EXPECT_EQ(concentrateWarnings(), Strings{});
    EXPECT_EQ(designInfo(), (Strings{"FeedFlowExceeded|BW-B|75.00|gpm"}));   // added before the failure
}

TEST_F(DesignGuidelines, KnownWaterTypeNeedsTheConfiguration) {
    // The pressure list read in SetUp stays in place; what is missing is the document with the
    // recovery and flow rows, which a known water type makes the check look up.
    storage::state().CfgDoc.reset();
    addStage(*pass, "BW-A", 1, {.feed = 80, .permeate = 8, .concentrate = 72, .pressure = 100});
    try {
        CheckDesignGuidelines(pass, 0);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::ObjectNotSet);
    }
}

// ------------------------------------------------------------------ solubility

struct SolubilityCase {
    const char* what;
    // Both indices warn as soon as they are above 0: 0.01 does, 0 and negative values do not.
    double lsi;
    double stiffDavis;
    std::vector<std::pair<std::string, double>> saturations;   // salt name, % saturation
    Strings warnings;
};

// ProgramGlobalsTest already is a test fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Solubility : public ProgramGlobalsTest, public ::testing::WithParamInterface<SolubilityCase> {};

TEST_P(Solubility, WarningsOfTheConcentrate) {
    const SolubilityCase& c = GetParam();
    // The pass has no stages, so the solubility step is the only one with anything to report and
    // DesignInfo must stay empty.
    auto pass = std::make_shared<cSystemPass>();
    auto concentrate = pass->Concentrate_Stream();
    concentrate->Lsi(c.lsi);
    concentrate->StiffDavis(c.stiffDavis);
    for (const auto& [name, percent] : c.saturations) {
        auto salt = std::make_shared<cSolute>();
        salt->Component()->C_Name(name);
        // The check reads the percentage of saturation from Equiv_Conc, not from a field of its
        // own.
        salt->Equiv_Conc()->Value(percent);
        concentrate->SaturatedChems()->Add(salt);
    }
    CheckDesignGuidelines(pass, 0);
    EXPECT_EQ(texts(*concentrate->Warnings()), c.warnings) << c.what;
    EXPECT_EQ(pass->DesignInfo()->Count(), 0) << c.what;
}

// Saturation warns only above 100: exactly 100 passes and 100.1 does not. The warning takes the
// salt's name up to the first blank, so "BaSO4 (% Saturation)" becomes "BaSO4", and a name without
// a blank is used whole. AntiscalantsRequired closes the list once if anything else was added. The
// tests are named by index because the descriptions contain characters that a test name may not
// have.
INSTANTIATE_TEST_SUITE_P(
    Concentrate, Solubility,
    ::testing::Values(
        SolubilityCase{"nothing to warn of", 0, 0, {{"CaSO4 (% Saturation)", 100}}, {}},
        SolubilityCase{"Stiff & Davis only", 0, 0.3, {}, {"StiffDavisHigh", "AntiscalantsRequired"}},
        SolubilityCase{"both indices", 0.01, 0.3, {}, {"LangelierHigh", "StiffDavisHigh", "AntiscalantsRequired"}},
        SolubilityCase{"saturations over 100 %",
                       -0.5,
                       -1,
                       {{"BaSO4 (% Saturation)", 250}, {"CaSO4 (% Saturation)", 100.1}, {"SiO2 (% Saturation)", 99}},
                       {"SaturatedChem|BaSO4", "SaturatedChem|CaSO4", "AntiscalantsRequired"}},
        SolubilityCase{"a name without a blank", 0, 0, {{"SrSO4", 101}},
                       {"SaturatedChem|SrSO4", "AntiscalantsRequired"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ------------------------------------------------------------------ obsolete products

TEST_F(ProgramGlobalsTest, ObsoleteFlagIsTheNinthFieldOfTheCatalogueRecord) {
    // The ninth field is read as a rounded number, and anything but 0 marks the product as
    // obsolete: " 1 " and "2" do, "0.5" does not. Words, blanks and a record that is too short
    // count as not obsolete and raise no error. The last field of EIGHT is "1" to show that the
    // position decides, not the end of the record.
    storage::state().ProductList = descList({
        desc(1, "FLAGGED", record(" 1 ")),
        desc(2, "TWO", record("2")),
        desc(3, "CURRENT", record("0")),
        desc(4, "HALF", record("0.5")),        // rounds to 0
        desc(5, "WORD", record("yes")),
        desc(6, "EIGHT", {"1", "2", "3", "4", "5", "6", "7", "1"}),   // no ninth field
        desc(7, "BLANK", record(" ")),
    });
    EXPECT_EQ(CheckElementObsolete("FLAGGED"), "ElementObsolete|FLAGGED");
    // The lookup ignores letter case and surrounding blanks, unlike the guideline rows, which need
    // the exact letter case. The text repeats the argument and not the catalogue name.
    EXPECT_EQ(CheckElementObsolete(" flagged "), "ElementObsolete| flagged");   // the product as given, trimmed at the end
    EXPECT_EQ(CheckElementObsolete("TWO"), "ElementObsolete|TWO");
    // A product that is missing from the catalogue gives an empty text too, not an error.
    for (const char* product : {"CURRENT", "HALF", "WORD", "EIGHT", "BLANK", "UNKNOWN"})
        EXPECT_EQ(CheckElementObsolete(product), "") << product;
    EXPECT_NE(rules::state().DrevMain, nullptr);   // made on first use
}

// ------------------------------------------------------------------ elements without real permeate

// An element as the engine leaves it: pressures in psig, osmotic pressures in psi, TDS in
// mg/L. As given it is driven by (200 + 190) / 2 − 0 − (20 + 40) / 2 = 165 psi.
struct ElementState {
    // The defaults describe a healthy element, so a case names only the values that it changes.
    double permeateFlow = 5;
    double feedPressure = 200, concentratePressure = 190, permeatePressure = 0;
    double feedOsmotic = 20, concentrateOsmotic = 40;
    double feedTds = 2000, permeateTds = 20;
};

std::shared_ptr<cElement> calculatedElement(const ElementState& s) {
    // The concentrate flow stays at 15 whatever the permeate flow is, so a case can change the
    // permeate without touching the other streams.
    auto e = element("BW-A", {.feed = 20, .permeate = s.permeateFlow, .concentrate = 15, .pressure = s.feedPressure});
    e->Concentrate_Stream()->Pressure(quantity(s.concentratePressure, storage::puPsig, "psig"));
    e->permeate_stream()->Pressure(quantity(s.permeatePressure, storage::puPsig, "psig"));
    // Osmotic pressures share the unit index of the gauge pressures, so the two can be subtracted
    // without conversion; only the label differs.
    e->feed_stream()->OsmoticPressure(quantity(s.feedOsmotic, storage::puPsig, "psi"));
    e->Concentrate_Stream()->OsmoticPressure(quantity(s.concentrateOsmotic, storage::puPsig, "psi"));
    e->feed_stream()->TDS()->Value(s.feedTds);
    e->permeate_stream()->TDS()->Value(s.permeateTds);
    return e;
}

struct ElementCase {
    const char* what;
    ElementState state;
    bool noRealPermeate;
};

// No program globals are set up here: the check gets what it needs from the pass.
class ZeroFlux : public ::testing::TestWithParam<ElementCase> {};

TEST_P(ZeroFlux, NamesTheStageOfAnElementWithoutRealPermeate) {
    const ElementCase& c = GetParam();
    auto pass = std::make_shared<cSystemPass>();
    // The element under test sits between two healthy ones, so a check that looked only at the
    // first or the last element of a vessel would miss it.
    addStage(*pass, 1, {calculatedElement({}), calculatedElement(c.state), calculatedElement({})});
    CheckZeroFlux(pass);
    EXPECT_EQ(texts(*pass->DesignInfo()), c.noRealPermeate ? Strings{"ZeroFlux|1"} : Strings{}) << c.what;
}

// An element is flagged when its net driving pressure or its permeate flow is not above 0, or when
// its permeate TDS is above the feed TDS. The pressure is the mean of feed and concentrate, less
// the permeate pressure, less the mean osmotic pressure: (40 + 20.02) / 2 - 0 - 30 = 0.01 still
// drives, and (95 + 91.6) / 2 - 0 - 360 = -266.7 does not. Equal TDS values pass.
INSTANTIATE_TEST_SUITE_P(
    Elements, ZeroFlux,
    ::testing::Values(
        ElementCase{"driven by 165 psi", {}, false},
        // (40 + 20) / 2 = 30 psi applied against 30 psi of osmotic pressure: 0 drives nothing.
        ElementCase{"net driving pressure 0", {.feedPressure = 40, .concentratePressure = 20}, true},
        ElementCase{"net driving pressure 0.01 psi", {.feedPressure = 40, .concentratePressure = 20.02}, false},
        // A permeate back pressure of 170 psig leaves 195 − 170 = 25 psi against 30.
        ElementCase{"held back by its permeate pressure", {.permeatePressure = 170}, true},
        ElementCase{"far below the osmotic pressure", {.feedPressure = 95, .concentratePressure = 91.6,
                                                       .feedOsmotic = 360, .concentrateOsmotic = 360}, true},
        ElementCase{"no permeate flow", {.permeateFlow = 0}, true},
        ElementCase{"a negative permeate flow", {.permeateFlow = -0.001}, true},
        ElementCase{"permeate saltier than its feed", {.permeateTds = 2000.01}, true},
        ElementCase{"permeate as salty as its feed", {.permeateTds = 2000}, false}));

TEST(ZeroFluxStages, OneEntryPerStageInOrderAddedToWhatThePassHolds) {
    auto pass = std::make_shared<cSystemPass>();
    pass->DesignInfo()->Add("TempHigh");
    const ElementState undriven{.feedPressure = 40, .concentratePressure = 20};
    addStage(*pass, 2, {calculatedElement({}), calculatedElement({})});
    // Two undriven elements in one stage must still give a single entry.
    addStage(*pass, 1, {calculatedElement(undriven), calculatedElement({}), calculatedElement(undriven)});
    addStage(*pass, 1, {});   // a vessel without elements
    addStage(*pass, 1, {calculatedElement({}), calculatedElement({.permeateFlow = 0})});
    CheckZeroFlux(pass);
    // The empty third stage gets no entry but keeps its number, so the last stage is reported as
    // 4. The older "TempHigh" stays in front.
    EXPECT_EQ(texts(*pass->DesignInfo()), (Strings{"TempHigh", "ZeroFlux|2", "ZeroFlux|4"}));
}

TEST(CollectionContains, ComparesWholeTextsWithTheirLetterCase) {
    TextCollection collection;
    EXPECT_FALSE(CollectionContains(collection, ""));
    collection.Add("FeedFlowExceeded|BW-A|75.00|gpm");
    collection.Add("ZeroFlux");
    EXPECT_TRUE(CollectionContains(collection, "ZeroFlux"));
    EXPECT_FALSE(CollectionContains(collection, "zeroflux"));
    // The beginning of an entry is no match. Texts that differ only in their last parameter, such
    // as the unit, therefore count as different warnings.
    EXPECT_FALSE(CollectionContains(collection, "FeedFlowExceeded|BW-A|75.00"));
}

TEST(DesignWarningText, JoinsCodeAndParametersWithBars) {
    // Without parameters there is no trailing bar, so the text is the bare code.
    EXPECT_EQ(DesignWarning(DesignWarningCode::ZeroFlux), "ZeroFlux");
    EXPECT_EQ(DesignWarning(DesignWarningCode::FeedFlowExceeded, {"BW-A", "75.00", "gpm"}),
              "FeedFlowExceeded|BW-A|75.00|gpm");
}

}  // namespace
}  // namespace drev::rules
