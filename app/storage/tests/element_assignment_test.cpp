// Filling an element and its membrane from the configuration document.
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/element_assignment.h"
#include "storage_test_support.h"

namespace drev::storage {
namespace {

using testing::loadFixture;
using testing::StorageTest;

class AssignElementDataTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        loadUnitLists();
        storage::state().CfgDoc = loadFixture("elements.xml");
    }

    static std::shared_ptr<model::cElement> element(const std::string& product) {
        auto made = std::make_shared<model::cElement>();
        made->ProdName(product);
        return made;
    }

    static std::vector<std::string> names(const std::shared_ptr<model::colBValues>& list) {
        std::vector<std::string> result;
        for (const auto& bValue : *list) result.push_back(bValue->Component()->Short_Name());
        return result;
    }

    bool reported(const std::string& part) const {
        for (const auto& message : host.messages)
            if (message.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(AssignElementDataTest, FillsElementAndMembraneInTheAssignedUnits) {
    auto e = element("BW8-4000");
    e->Membrane()->initial_performance_factor(0.9);  // not the configuration's business
    e->Membrane()->MType("kept");
    AssignElementData(e);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();

    EXPECT_EQ(e->ProdName(), "BW8-4000");
    EXPECT_EQ(e->Ele_Type(), "E8-400 ");  // as the type table gives it; the data row is found trimmed

    // Geometry by hand: 0.8 mm = 0.0008 m; 400 ft2 × 0.09290304 = 37.161216 m2;
    // 101.6 cm = 1.016 m; 96.5 cm = 0.965 m. Relative 1e-12.
    struct Length {
        const char* what;
        std::shared_ptr<model::cQty> quantity;
        double metres;
    };
    const Length lengths[] = {{"thickness", e->brineThickness(), 0.0008},
                              {"leaf length", e->Leaf_Length(), 1.016},
                              {"path length", e->pathLength(), 0.965},
                              {"hydraulic diameter", e->Hydraulic_Diameter(), 0.0004}};
    for (const auto& length : lengths) {
        EXPECT_NEAR(length.quantity->Value(), length.metres, 1e-12 * length.metres) << length.what;
        EXPECT_EQ(length.quantity->Unit(), "m") << length.what;
        EXPECT_EQ(length.quantity->Unit_Index(), 2) << length.what;
    }
    EXPECT_NEAR(e->Effective_Surface_Area()->Value(), 37.161216, 1e-12 * 37.161216);
    EXPECT_EQ(e->Effective_Surface_Area()->Unit(), "m2");
    EXPECT_EQ(e->Effective_Surface_Area()->Unit_Index(), 2);

    // The first of the two E8-400 rows; permeate-side values stored as read.
    EXPECT_EQ(e->PressDropCoefficient(), 0.0113);
    EXPECT_EQ(e->PressDropExponent(), 1.75);
    EXPECT_EQ(e->PolarizationCoefficient(), 0.0085);
    EXPECT_EQ(e->PolarizationExponent(), 0.6);
    EXPECT_EQ(e->ByPassFlowFactor(), 0.01);
    EXPECT_EQ(e->PWTID(), 0.0254);
    EXPECT_EQ(e->PWTLength(), 1.016);
    EXPECT_EQ(e->InterConnID(), 0.022);
    EXPECT_EQ(e->InterConnLength(), 0.15);
    EXPECT_EQ(e->AdapterID(), 0.02);
    EXPECT_EQ(e->AdapterLength(), 0.1);
    EXPECT_EQ(e->PermOutletID(), 0.025);
    EXPECT_EQ(e->AvgLengthFactor(), 0.5);

    auto m = e->Membrane();
    EXPECT_EQ(m->MTypeCode(), "BWM-A");
    EXPECT_EQ(m->fouling_factor(), 0.85);
    // A value: 8.3333333333e-5 in unit 2 ÷ 0.0006944444444 per unit 1 = 0.12 (relative 1e-9,
    // the digits the table gives).
    EXPECT_NEAR(m->A_value()->Value(), 0.12, 1e-9 * 0.12);
    EXPECT_EQ(m->A_value()->Unit(), "gfd/psi");
    EXPECT_EQ(m->A_value()->Unit_Index(), 1);
    EXPECT_EQ(m->PercentPolySulfoneSolids(), 15.0);
    EXPECT_EQ(m->leakage_factor(), 0.001);
    EXPECT_EQ(m->A_TCF_Factor_Lo(), 2640.0);
    EXPECT_EQ(m->A_TCF_Factor_Hi(), 3020.0);
    EXPECT_EQ(m->B_TCF_Factor_Lo(), 3000.0);
    EXPECT_EQ(m->B_TCF_Factor_Hi(), 3500.0);
    const double ph[] = {m->BVal_pH_CO_A(), m->BVal_pH_CO_B(), m->BVal_pH_CO_C(), m->BVal_pH_CO_D(),
                         m->BVal_pH_CO_E(), m->BVal_pH_CO_F(), m->BVal_pH_CO_G()};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ph[k], k + 1.0) << "PH_" << static_cast<char>('A' + k);
    EXPECT_EQ(m->BVal_pH_CO_CalcType(), 2);
    EXPECT_EQ(m->CanCalcBoron(), 1);
    EXPECT_EQ(m->CanCalcPhos(), 2);  // 2.5 rounds to the even 2
    EXPECT_EQ(m->MiscCheck(), 4);    // 3.5 rounds to the even 4
    EXPECT_EQ(m->initial_performance_factor(), 0.9);
    EXPECT_EQ(m->MType(), "kept");

    // B values in document order per reference water; "na " counts as Na, "K" is ignored.
    EXPECT_EQ(names(m->B_value_Na_stream()), (std::vector<std::string>{"Na", "SO4"}));
    EXPECT_EQ(names(m->B_value_Mg_stream()), std::vector<std::string>{"Mg"});
    EXPECT_EQ(names(m->B_value_Ca_stream()), std::vector<std::string>{"Ca"});
    auto calcium = m->B_value_Ca_stream()->Item(1);
    EXPECT_EQ(calcium->Component()->C_Name(), "Ca");  // " Ca " trimmed
    EXPECT_EQ(calcium->Qty()->Unit(), "gfd");
    EXPECT_EQ(calcium->Qty()->Value(), 0.02);
    // 28.8 in B-value unit 2 ÷ 1440 per unit 1 = 0.02 gfd (relative 1e-12).
    auto sulfate = m->B_value_Na_stream()->Item(2)->Qty();
    EXPECT_NEAR(sulfate->Value(), 0.02, 1e-12 * 0.02);
    EXPECT_EQ(sulfate->Unit(), "gfd");
    EXPECT_EQ(sulfate->Unit_Index(), 1);
}

TEST_F(AssignElementDataTest, ProductNamesWithQuotesAreFoundExactly) {
    auto e = element("BW8-4000 \"Q\" O'K");
    AssignElementData(e);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(e->Membrane()->MTypeCode(), "BWM-A");
    EXPECT_EQ(e->Ele_Type(), "E8-400");
}

TEST_F(AssignElementDataTest, OneTranslationPerAssignment) {
    auto e = element("BW8-ELDER");
    AssignElementData(e);
    EXPECT_EQ(e->ProdName(), "BW8-OLD");
    EXPECT_TRUE(reported("BW8-OLD"));  // the intermediate name has no data of its own
    host.messages.clear();
    AssignElementData(e);
    EXPECT_EQ(e->ProdName(), "BW8-4000");
    EXPECT_EQ(e->Membrane()->MTypeCode(), "BWM-A");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(AssignElementDataTest, OnlyTheElementTypeLookupTrimsTheProductName) {
    auto e = element("BW8-4000 ");
    AssignElementData(e);
    EXPECT_EQ(e->ProdName(), "BW8-4000 ");
    EXPECT_EQ(e->Membrane()->MTypeCode(), "");  // membrane lookup untrimmed: no row
    EXPECT_EQ(e->Ele_Type(), "E8-400 ");        // element type lookup trimmed: found
    EXPECT_TRUE(reported("no membrane"));
}

// The configuration knows nothing of the product: the element keeps zeros (or another
// product's numbers), so the assignment says so instead of leaving them to a later
// calculation.
TEST_F(AssignElementDataTest, AnUnknownProductIsReported) {
    auto e = element("ZZ-9999");
    AssignElementData(e);
    EXPECT_EQ(e->ProdName(), "ZZ-9999");
    EXPECT_EQ(e->Ele_Type(), "");
    EXPECT_EQ(e->Membrane()->MTypeCode(), "");
    for (const auto& q : {e->Effective_Surface_Area(), e->Leaf_Length(), e->pathLength(), e->brineThickness(),
                          e->Hydraulic_Diameter()})
        EXPECT_EQ(q->Value(), 0.0);
    EXPECT_EQ(e->Effective_Surface_Area()->Unit(), "m2");
    EXPECT_EQ(e->pathLength()->Unit(), "m");
    EXPECT_EQ(e->Membrane()->A_value()->Value(), 0.0);
    EXPECT_EQ(e->Membrane()->A_value()->Unit(), "gfd/psi");

    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& message = host.messages.front();
    // In the engineer's words: what the configuration lacks, no error number.
    EXPECT_EQ(message, "The configuration data do not describe the element product \"ZZ-9999\" completely: no "
                       "element type, no membrane, no B values. The element cannot be calculated until its product "
                       "is one the configuration describes.");
    EXPECT_TRUE(host.faults.empty()) << "no fault of the program";
}

TEST_F(AssignElementDataTest, LetterCaseOfAKeyMatters) {
    AssignElementData(element("bw8-4000"));
    EXPECT_TRUE(reported("\"bw8-4000\""));
}

TEST_F(AssignElementDataTest, BValueListsAreReplacedOnlyWhenTheMembraneHasRows) {
    auto e = element("BW8-4000");
    AssignElementData(e);
    auto m = e->Membrane();

    // No rows at all: the previous product's B values stay, and that is reported.
    e->ProdName("BW8-4000LE");
    AssignElementData(e);
    EXPECT_EQ(names(m->B_value_Na_stream()), (std::vector<std::string>{"Na", "SO4"}));
    EXPECT_EQ(m->B_value_Mg_stream()->Count(), 1);
    EXPECT_TRUE(reported("no B values"));
    host.messages.clear();

    // Rows for Na only: all three lists are emptied first.
    e->ProdName("SW8-4000HR");
    AssignElementData(e);
    EXPECT_EQ(names(m->B_value_Na_stream()), std::vector<std::string>{"Na"});
    EXPECT_EQ(m->B_value_Mg_stream()->Count(), 0);
    EXPECT_EQ(m->B_value_Ca_stream()->Count(), 0);
    EXPECT_TRUE(host.messages.empty());

    // Rows for other reference waters only: all lists end empty, which is reported.
    e->ProdName("BW8-OTHERIONS");
    AssignElementData(e);
    EXPECT_EQ(m->B_value_Na_stream()->Count() + m->B_value_Mg_stream()->Count() + m->B_value_Ca_stream()->Count(), 0);
    EXPECT_TRUE(reported("no B values"));
}

// The B values of a membrane code are read once and shared by every element of it (a
// project of many cases holds one set); an element given another product gets lists of
// its own, and the elements that shared its lists keep their B values.
TEST_F(AssignElementDataTest, ElementsOfOneMembraneShareItsBValuesUntilOneChangesProduct) {
    auto first = element("BW8-4000");
    auto second = element("BW8-4000");
    AssignElementData(first);
    AssignElementData(second);
    auto shared = first->Membrane()->B_value_Na_stream();
    EXPECT_EQ(second->Membrane()->B_value_Na_stream(), shared);
    EXPECT_EQ(second->Membrane()->B_value_Mg_stream(), first->Membrane()->B_value_Mg_stream());
    EXPECT_EQ(second->Membrane()->B_value_Ca_stream(), first->Membrane()->B_value_Ca_stream());

    second->ProdName("SW8-4000HR");
    AssignElementData(second);
    EXPECT_EQ(names(second->Membrane()->B_value_Na_stream()), std::vector<std::string>{"Na"});
    EXPECT_EQ(second->Membrane()->B_value_Mg_stream()->Count(), 0);
    EXPECT_EQ(first->Membrane()->B_value_Na_stream(), shared);
    EXPECT_EQ(names(shared), (std::vector<std::string>{"Na", "SO4"}));
    EXPECT_EQ(first->Membrane()->B_value_Mg_stream()->Count(), 1);
    EXPECT_EQ(first->Membrane()->B_value_Ca_stream()->Count(), 1);
}

TEST_F(AssignElementDataTest, AnEmptyAverageLengthFactorSetsZeroWhileOtherEmptyFieldsKeepTheirValue) {
    auto e = element("BW8-EMPTYAVG");
    e->AvgLengthFactor(0.7);
    e->PWTID(0.033);
    AssignElementData(e);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(e->AvgLengthFactor(), 0.0);
    EXPECT_EQ(e->PWTID(), 0.033);
    // 0.7 mm = 0.0007 m; already metres and square metres stay as they are.
    EXPECT_NEAR(e->brineThickness()->Value(), 0.0007, 1e-12 * 0.0007);
    EXPECT_EQ(e->Effective_Surface_Area()->Value(), 37.0);
    EXPECT_EQ(e->Leaf_Length()->Value(), 1.0);
}

// An error stops the assignment at its step and is told in the engineer's words: its own
// description, or, for a fault of the program (a standard description such as
// "Overflow"), that the product's element data could not be assigned, the description for
// the log. No message holds an error number.
TEST_F(AssignElementDataTest, ErrorsAreReportedAndStopTheAssignment) {
    struct Case {
        const char* product;
        const char* detail;   // what the message names
        bool ofTheProgram;
    };
    const Case cases[] = {
        {"BW8-NOFIELD", "Leakage_Factor", false},   // a row without a field
        {"BW8-BIGINT", "DREV failed", true},        // SArea_Unit beyond 16 bits: "Overflow"
        {"BW8-BVNOUNIT", "unit index 0", false},    // a B value without unit index
    };
    for (const auto& c : cases) {
        host.messages.clear();
        host.faults.clear();
        auto e = element(c.product);
        AssignElementData(e);
        ASSERT_EQ(host.messages.size(), 1u) << c.product;
        const std::string& message = host.messages.front();
        EXPECT_EQ(message.find("Err #"), std::string::npos) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
        EXPECT_FALSE(isStandardDescription(message)) << message;
        if (c.ofTheProgram) {
            EXPECT_EQ(message, "The element data of the product \"" + std::string(c.product) +
                                   "\" could not be assigned: DREV failed, on a fault of its own. The log file keeps "
                                   "its details.");
            ASSERT_EQ(host.faults.size(), 1u);
            EXPECT_NE(host.faults.front().find(message + " (" + standardDescription(err::Overflow)), std::string::npos)
                << host.faults.front();
        } else {
            EXPECT_TRUE(host.faults.empty()) << c.product;
        }
        EXPECT_EQ(e->Effective_Surface_Area()->Unit(), "") << c.product << ": the last step did not run";
    }
}

TEST_F(AssignElementDataTest, WithoutAConfigurationDocumentNothingIsAssigned) {
    storage::state().CfgDoc.reset();
    auto e = element("BW8-4000");
    AssignElementData(e);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages.front().find("Err #"), std::string::npos) << host.messages.front();
    EXPECT_EQ(e->Ele_Type(), "");
    AssignElementData(nullptr);
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(AssignElementDataTest, StepLookupsByName) {
    EXPECT_EQ(TranslateProductName("BW8-OLD"), "BW8-4000");
    EXPECT_EQ(TranslateProductName("BW8-OLD "), "BW8-OLD ");  // untrimmed: no row, unchanged
    EXPECT_EQ(GetProductMembrane("SW8-4000HR"), "SWM-NA");
    EXPECT_EQ(GetProductMembrane("unknown"), "");
    // A value that would end or extend a quoted expression is only ever a literal.
    EXPECT_EQ(GetProductMembrane("x'] | //*[Membrane='BWM-A"), "");
    EXPECT_EQ(GetProductMembrane("x\"] | //Membrane | a[\"'"), "");
}

// A row is found by the text of its key field as the document holds it: whichever of two
// key fields holds the name, whatever sections and comments the text is written in; a
// matching row without the field looked for gives way to a later one; rows that stand
// deeper than the table level, or under another root, are no rows of the table.
TEST_F(AssignElementDataTest, KeyTextsAsTheDocumentWritesThem) {
    struct Case {
        const char* document;
        const char* product;
        const char* membrane;   // GetProductMembrane's answer
    };
    const Case cases[] = {
        {"<dataroot><XREF_PRODUCT_MEMBRANE><ProductName>other</ProductName><ProductName>P</ProductName>"
         "<Membrane>M2</Membrane></XREF_PRODUCT_MEMBRANE></dataroot>",
         "P", "M2"},
        {"<dataroot><XREF_PRODUCT_MEMBRANE><ProductName>B<![CDATA[W8]]><!-- note -->-1</ProductName>"
         "<Membrane>M3</Membrane></XREF_PRODUCT_MEMBRANE></dataroot>",
         "BW8-1", "M3"},
        {"<dataroot><XREF_PRODUCT_MEMBRANE><ProductName>P</ProductName></XREF_PRODUCT_MEMBRANE>"
         "<XREF_PRODUCT_MEMBRANE><ProductName>P</ProductName><Membrane>M4</Membrane></XREF_PRODUCT_MEMBRANE></dataroot>",
         "P", "M4"},
        {"<dataroot><group><XREF_PRODUCT_MEMBRANE><ProductName>P</ProductName><Membrane>M5</Membrane>"
         "</XREF_PRODUCT_MEMBRANE></group></dataroot>",
         "P", ""},
        {"<config><XREF_PRODUCT_MEMBRANE><ProductName>P</ProductName><Membrane>M6</Membrane>"
         "</XREF_PRODUCT_MEMBRANE></config>",
         "P", ""},
        {"<dataroot><XREF_PRODUCT_MEMBRANE><ProductName> P</ProductName><Membrane>M7</Membrane>"
         "</XREF_PRODUCT_MEMBRANE></dataroot>",
         "P", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        storage::state().CfgDoc = std::make_shared<xml::Document>(xml::Document::parse(c.document));
        EXPECT_EQ(GetProductMembrane(c.product), c.membrane);
        // The search the rows stand for gives the same answer.
        const auto found = storage::state().CfgDoc->selectNodes("/dataroot/XREF_PRODUCT_MEMBRANE[ProductName=" +
                                                 xml::xpathLiteral(c.product) + "]/Membrane");
        EXPECT_EQ(found.empty() ? std::string() : found.front().text(), c.membrane);
    }
}

// The configuration that takes the place of another is read at once: its rows, not the
// rows of the document before it.
TEST_F(AssignElementDataTest, AReplacedConfigurationIsReadAtOnce) {
    auto first = element("BW8-4000");
    AssignElementData(first);
    EXPECT_EQ(first->Membrane()->MTypeCode(), "BWM-A");

    auto changed = std::make_shared<xml::Document>(storage::state().CfgDoc->clone());
    changed->selectSingleNode("/dataroot/XREF_PRODUCT_MEMBRANE[ProductName='BW8-4000']/Membrane").setText("SWM-NA");
    storage::state().CfgDoc = changed;
    auto second = element("BW8-4000");
    AssignElementData(second);
    EXPECT_EQ(second->Membrane()->MTypeCode(), "SWM-NA");
    EXPECT_EQ(names(second->Membrane()->B_value_Na_stream()), std::vector<std::string>{"Na"});
}

// The B values kept for a membrane code are those of the configuration they were read
// from: a configuration that gives the same code other B values is read afresh, while the
// elements of the first keep theirs.
TEST_F(AssignElementDataTest, TheBValuesOfAReplacedConfigurationAreReadAgain) {
    auto first = element("BW8-4000");
    AssignElementData(first);
    ASSERT_EQ(first->Membrane()->MTypeCode(), "BWM-A");
    EXPECT_EQ(first->Membrane()->B_value_Na_stream()->Item(1)->Qty()->Value(), 0.05);

    auto changed = std::make_shared<xml::Document>(storage::state().CfgDoc->clone());
    changed->selectSingleNode("/dataroot/qry_BVAL[Membrane='BWM-A'][Ion_2='Na']/B_Val").setText("0.07");
    storage::state().CfgDoc = changed;
    auto second = element("BW8-4000");
    AssignElementData(second);
    ASSERT_EQ(second->Membrane()->MTypeCode(), "BWM-A");
    EXPECT_EQ(second->Membrane()->B_value_Na_stream()->Item(1)->Qty()->Value(), 0.07);
    EXPECT_EQ(first->Membrane()->B_value_Na_stream()->Item(1)->Qty()->Value(), 0.05);
}

}  // namespace
}  // namespace drev::storage
