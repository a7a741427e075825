// The two kinds of object property: created on first read versus made by the
// constructor, and the sharing of objects between holders.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drev/model/model.h"

namespace drev::model {
namespace {

// One row of the parameterised suite. The std::function hides the owner and object classes, so
// properties of many different types fit into one list of values. It returns void because the
// ASSERT macros inside the checks leave the function with a plain return.
struct ObjectProperty {
    std::string what;
    std::function<void()> check;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ObjectProperty. A failing row is then reported by its property name rather than as a dump of
// bytes.
void PrintTo(const ObjectProperty& row, std::ostream* os) { *os << row.what; }

// A get on an empty field makes the object; later gets return it; after an empty set
// the next get makes a fresh one; a set stores the caller's object itself.
template <class Owner, class Obj>
ObjectProperty firstRead(const char* what, FirstRead<Obj> Owner::*property) {
    // The check runs long after this function has returned, so the member pointer is captured by
    // value; a reference to the parameter would dangle.
    return {what, [=] {
                // A new owner for each run means that the property starts unread and no row
                // depends on another.
                auto owner = std::make_shared<Owner>();
                // The property is itself an object that is called without an argument to read and
                // with one to set. Binding a reference makes the calls act on the owner's own
                // field and not on a copy.
                auto& get = (*owner).*property;
                auto first = get();
                ASSERT_NE(first, nullptr);
                EXPECT_EQ(get(), first);
                get(nullptr);
                // The local variable first still holds the old object, so its memory cannot be
                // reused for the new one. That makes the comparison of the two addresses below
                // reliable.
                auto second = get();
                ASSERT_NE(second, nullptr);
                EXPECT_NE(second, first);
                auto mine = std::make_shared<Obj>();
                get(mine);
                // Identity is compared, not content: a set that copied the object would fail here.
                EXPECT_EQ(get(), mine);
            }};
}

// Made by the constructor: a get returns whatever is stored, also an empty reference.
template <class Owner, class Obj>
ObjectProperty madeByConstructor(const char* what, Held<Obj> Owner::*property) {
    // The steps mirror firstRead up to the empty set, where the two kinds of property part.
    return {what, [=] {
                auto owner = std::make_shared<Owner>();
                auto& held = (*owner).*property;
                auto first = held();
                // The first read must already find an object, since this kind of property does not
                // create one when it is read.
                ASSERT_NE(first, nullptr);
                EXPECT_EQ(held(), first);
                held(nullptr);
                // The read is repeated because a getter that creates could return empty once and
                // still fill the field for the next call. Two empty results show that reading
                // leaves the field alone, so callers must expect null after an empty set.
                EXPECT_EQ(held(), nullptr);
                EXPECT_EQ(held(), nullptr);
                auto mine = std::make_shared<Obj>();
                held(mine);
                EXPECT_EQ(held(), mine);
            }};
}

// The fixture has no state of its own; whatever a row needs is made inside its check.
class ObjectProperties : public ::testing::TestWithParam<ObjectProperty> {};

// A failed ASSERT leaves only the check and not this body. That is enough here because nothing
// follows the call.
TEST_P(ObjectProperties, FollowTheirCreationRule) { GetParam().check(); }

// Owner and object class are deduced from the member pointer, so a Held property listed here would
// not compile. The text label is not tied to the pointer by the compiler and has to be kept in
// step by hand. A new property that is created on read needs its own row, or its rule goes
// untested.
INSTANTIATE_TEST_SUITE_P(
    CreatedOnFirstRead, ObjectProperties,
    ::testing::Values(
        firstRead("cPerson.Address", &cPerson::Address),
        firstRead("cWater.Temperature", &cWater::Temperature),
        firstRead("cWater.Flow", &cWater::Flow),
        firstRead("cWater.Pressure", &cWater::Pressure),
        firstRead("cWater.Impurities", &cWater::Impurities),
        firstRead("cWater.SaturatedChems", &cWater::SaturatedChems),
        firstRead("cWater.Warnings", &cWater::Warnings),
        firstRead("cWater.OsmoticPressure", &cWater::OsmoticPressure),
        firstRead("cSolute.Equiv_Conc", &cSolute::Equiv_Conc),
        firstRead("cSolute.Balance_Conc", &cSolute::Balance_Conc),
        firstRead("cSolute.Concentration", &cSolute::Concentration),
        firstRead("cSolute.Component", &cSolute::Component),
        firstRead("cComponent.WM", &cComponent::WM),
        firstRead("cScaling.Reject", &cScaling::Reject),
        firstRead("cScaling.AdjustedFeed", &cScaling::AdjustedFeed),
        firstRead("cElement.pathLength", &cElement::pathLength),
        firstRead("cElement.brineThickness", &cElement::brineThickness),
        firstRead("cElement.Membrane", &cElement::Membrane),
        firstRead("cElement.Coordinate", &cElement::Coordinate),
        firstRead("cElement.Leaf_Length", &cElement::Leaf_Length),
        firstRead("cElement.pos", &cElement::pos),
        firstRead("cElement.pressure_limit", &cElement::pressure_limit),
        firstRead("cElement.Hydraulic_Diameter", &cElement::Hydraulic_Diameter),
        firstRead("cElement.Effective_Surface_Area", &cElement::Effective_Surface_Area),
        firstRead("cElement.Concentrate_Stream", &cElement::Concentrate_Stream),
        firstRead("cElement.permeate_stream", &cElement::permeate_stream),
        firstRead("cElement.feed_stream", &cElement::feed_stream),
        firstRead("cMembrane.A_value", &cMembrane::A_value),
        firstRead("cMembrane.B_value_Ca_stream", &cMembrane::B_value_Ca_stream),
        firstRead("cMembrane.B_value_Mg_stream", &cMembrane::B_value_Mg_stream),
        firstRead("cMembrane.B_value_Na_stream", &cMembrane::B_value_Na_stream),
        firstRead("cBValue.Qty", &cBValue::Qty),
        firstRead("cBValue.Component", &cBValue::Component),
        firstRead("cPV.Coordinate", &cPV::Coordinate),
        firstRead("cPV.pos", &cPV::pos),
        firstRead("cPV.Elements", &cPV::Elements),
        firstRead("cPV.Concentrate_Stream", &cPV::Concentrate_Stream),
        firstRead("cPV.permeate_stream", &cPV::permeate_stream),
        firstRead("cPV.feed_stream", &cPV::feed_stream),
        firstRead("cPump.Coordinate", &cPump::Coordinate),
        firstRead("cPump.Setpoint_Tolerance", &cPump::Setpoint_Tolerance),
        firstRead("cPump.Set_Point", &cPump::Set_Point),
        firstRead("cPump.pos", &cPump::pos),
        firstRead("cPump.Pressure", &cPump::Pressure),
        firstRead("cPump.PumpPower", &cPump::PumpPower),
        firstRead("cConvergence.Coordinate", &cConvergence::Coordinate),
        firstRead("cConvergence.pos", &cConvergence::pos),
        firstRead("cConvergence.Feed2_Stream", &cConvergence::Feed2_Stream),
        firstRead("cConvergence.Feed1_Stream", &cConvergence::Feed1_Stream),
        firstRead("cConvergence.Out_Stream", &cConvergence::Out_Stream),
        firstRead("cDivergence.Coordinate", &cDivergence::Coordinate),
        firstRead("cDivergence.pos", &cDivergence::pos),
        firstRead("cDivergence.Out2_Stream", &cDivergence::Out2_Stream),
        firstRead("cDivergence.Out1_Stream", &cDivergence::Out1_Stream),
        firstRead("cDivergence.feed_stream", &cDivergence::feed_stream),
        firstRead("cStage.RecircleStream", &cStage::RecircleStream),
        firstRead("cStage.Ave_Flux", &cStage::Ave_Flux),
        firstRead("cStage.BackPressure", &cStage::BackPressure),
        firstRead("cStage.PressDropInPlumbing", &cStage::PressDropInPlumbing),
        firstRead("cStage.Coordinate", &cStage::Coordinate),
        firstRead("cStage.pos", &cStage::pos),
        firstRead("cStage.BoosterPump", &cStage::BoosterPump),
        firstRead("cStage.permeate_stream", &cStage::permeate_stream),
        firstRead("cStage.Concentrate_Stream", &cStage::Concentrate_Stream),
        firstRead("cStage.feed_stream", &cStage::feed_stream),
        firstRead("cStage.PressureVessels", &cStage::PressureVessels),
        firstRead("cSideFeed.Dosing_Chem", &cSideFeed::Dosing_Chem),
        firstRead("cSideFeed.Dosing_Amt", &cSideFeed::Dosing_Amt),
        firstRead("cSystemPass.SideFeed", &cSystemPass::SideFeed),
        firstRead("cSystemPass.Ave_Flux", &cSystemPass::Ave_Flux),
        firstRead("cSystemPass.ExitPressure", &cSystemPass::ExitPressure),
        firstRead("cSystemPass.TotalArea", &cSystemPass::TotalArea),
        firstRead("cSystemPass.Concentrate_Stream", &cSystemPass::Concentrate_Stream),
        firstRead("cSystemPass.pos", &cSystemPass::pos),
        firstRead("cSystemPass.Divergences", &cSystemPass::Divergences),
        firstRead("cSystemPass.Convergences", &cSystemPass::Convergences),
        firstRead("cSystemPass.permeate_stream", &cSystemPass::permeate_stream),
        firstRead("cSystemPass.feed_stream", &cSystemPass::feed_stream),
        firstRead("cSystemPass.Pump", &cSystemPass::Pump),
        firstRead("cSystemPass.Stages", &cSystemPass::Stages),
        firstRead("cSystemPass.DesignInfo", &cSystemPass::DesignInfo),
        firstRead("cDREVSys.SysRect", &cDREVSys::SysRect),
        firstRead("cDREVSys.Divergences", &cDREVSys::Divergences),
        firstRead("cDREVSys.Convergences", &cDREVSys::Convergences),
        firstRead("cDREVSys.Concentrate_Stream", &cDREVSys::Concentrate_Stream),
        firstRead("cDREVSys.permeate_stream", &cDREVSys::permeate_stream),
        firstRead("cDREVSys.feed_stream", &cDREVSys::feed_stream),
        firstRead("cDREVProjItem.AcidAdded", &cDREVProjItem::AcidAdded),
        firstRead("cDREVProjItem.Dosing_Chem", &cDREVProjItem::Dosing_Chem),
        firstRead("cDREVProjItem.Fed_Rejected", &cDREVProjItem::Fed_Rejected),
        firstRead("cDREVProjItem.Fed_Adjusted", &cDREVProjItem::Fed_Adjusted),
        firstRead("cDREVProjItem.Balance_Chem", &cDREVProjItem::Balance_Chem),
        firstRead("cDREVProjItem.System", &cDREVProjItem::System),
        firstRead("cDREVProjItem.WaterFed", &cDREVProjItem::WaterFed),
        firstRead("cDREVProjItem.WaterFeeds", &cDREVProjItem::WaterFeeds),
        firstRead("cDREVProjItem.SpareSalts", &cDREVProjItem::SpareSalts),
        firstRead("cDREVProject.Unit", &cDREVProject::Unit),
        firstRead("cDREVProject.Analyzer", &cDREVProject::Analyzer),
        firstRead("cDREVProject.Language", &cDREVProject::Language),
        firstRead("cDREVProject.Proj_Cases", &cDREVProject::Proj_Cases)));

// A property belongs here when an empty set must last. One class may have both kinds: cSystemPass
// makes Coordinate and PassRect in its constructor but creates pos on first read. Changing a
// property from one kind to the other means moving its row, and it also changes what callers see
// after they empty it.
INSTANTIATE_TEST_SUITE_P(
    MadeByConstructor, ObjectProperties,
    ::testing::Values(
        madeByConstructor("cDesc.Descs", &cDesc::Descs),
        madeByConstructor("cTank.Waters", &cTank::Waters),
        madeByConstructor("cTank.Coordinate", &cTank::Coordinate),
        madeByConstructor("cTank.pos", &cTank::pos),
        madeByConstructor("cSoftener.Coordinate", &cSoftener::Coordinate),
        madeByConstructor("cSoftener.pos", &cSoftener::pos),
        madeByConstructor("cSystemPass.Coordinate", &cSystemPass::Coordinate),
        madeByConstructor("cSystemPass.PassRect", &cSystemPass::PassRect),
        madeByConstructor("cDREVSys.Passes", &cDREVSys::Passes),
        madeByConstructor("cDREVSys.WaterTank", &cDREVSys::WaterTank),
        madeByConstructor("cDREVSys.Softener", &cDREVSys::Softener),
        madeByConstructor("cDREVSys.BlendPermeateFlow", &cDREVSys::BlendPermeateFlow)));

TEST(ConstructorDefaults, AreNotRestoredWhenTheObjectIsMadeAgainOnRead) {
    // The 5.0 psig and the unit set 1 belong to the constructor only: a quantity or
    // descriptor made later by a read carries the plain defaults.
    auto stage = std::make_shared<cStage>();
    // This property is of the first-read kind although the constructor has already filled it. The
    // empty set drops the constructor's quantity, and the next read makes a plain one, so the
    // value goes from 5.0 to 0.0. Emptying is therefore no way to reset a stage to its starting
    // values.
    stage->PressDropInPlumbing(nullptr);
    EXPECT_EQ(stage->PressDropInPlumbing()->Value(), 0.0);
    EXPECT_EQ(stage->PressDropInPlumbing()->Unit_Index(), 0);

    auto project = std::make_shared<cDREVProject>();
    // The same holds for the unit descriptor: the new one has ID 0, not the 1 that the constructor
    // gave.
    project->Unit(nullptr);
    EXPECT_EQ(project->Unit()->ID(), 0);
}

TEST(SharedObjects, AChangeThroughOneHolderIsSeenThroughTheOther) {
    auto first = std::make_shared<cWater>();
    auto second = std::make_shared<cWater>();
    // The set stores the reference, so both waters now hold one quantity. The write of 25.0 comes
    // afterwards and still shows in the second water, which a copy made at this point would miss.
    second->Temperature(first->Temperature());
    first->Temperature()->Value(25.0);
    EXPECT_EQ(second->Temperature()->Value(), 25.0);

    auto stage = std::make_shared<cStage>();
    auto pass = std::make_shared<cSystemPass>();
    // Reading the pass's feed creates the water, and the stage then holds the same one. A pH set
    // through the stage is therefore also the pH of the pass. Code that wants independent streams
    // has to give each holder its own water.
    stage->feed_stream(pass->feed_stream());
    stage->feed_stream()->pH(6.5);
    EXPECT_EQ(pass->feed_stream()->pH(), 6.5);
    EXPECT_EQ(stage->feed_stream(), pass->feed_stream());
}

TEST(SharedObjects, ASpareSaltListSetIntoTwoCasesIsOneList) {
    auto first = std::make_shared<cDREVProjItem>();
    auto second = std::make_shared<cDREVProjItem>();
    // The first case creates its list on this read, and the second takes that list instead of
    // making one. A salt added through either case then appears in both.
    second->SpareSalts(first->SpareSalts());
    auto salt = std::make_shared<cSpareSalt>();
    salt->SaltName("CaSO4");
    // The salt's name is passed as its key as well, which is what lets the look-up by "caso4"
    // below find it.
    first->SpareSalts()->Add(salt, salt->SaltName());
    EXPECT_EQ(second->SpareSalts()->Count(), 1);
    EXPECT_EQ(second->SpareSalts()->Item("caso4"), salt);
}

TEST(SharedObjects, AHolderKeepsAnObjectAliveAfterItsFormerOwnerIsReleased) {
    std::shared_ptr<cWater> feed;
    {
        // The system is released at the end of this block. The water survives because feed shares
        // ownership of it, and the water in turn keeps its flow quantity with the 120.0.
        auto system = std::make_shared<cDREVSys>();
        feed = system->feed_stream();
        feed->Flow()->Value(120.0);
    }
    EXPECT_EQ(feed->Flow()->Value(), 120.0);
}

TEST(Streams, OfOneUnitAreDistinctNewWaters) {
    auto vessel = std::make_shared<cPV>();
    // The three streams are read one after another and kept, so each comparison is between objects
    // that are alive at the same time.
    auto feed = vessel->feed_stream();
    auto permeate = vessel->permeate_stream();
    auto concentrate = vessel->Concentrate_Stream();
    EXPECT_NE(feed, permeate);
    EXPECT_NE(feed, concentrate);
    EXPECT_NE(permeate, concentrate);
    // A water made by a read starts at pH 7.0, not at 0.0.
    EXPECT_EQ(permeate->pH(), 7.0);

    auto split = std::make_shared<cDivergence>();
    // If the two outlets shared a water, a flow written to one branch would also appear in the
    // other.
    EXPECT_NE(split->Out1_Stream(), split->Out2_Stream());
    EXPECT_NE(split->feed_stream(), split->Out1_Stream());
}

TEST(ValueProperties, AreStoredWithoutCouplingOrChecking) {
    auto qty = std::make_shared<cQty>();
    qty->Value(12.5);
    // Changing the unit index does not convert the value: 12.5 stays 12.5 through index 1 and
    // index 3. A caller that switches units must convert the number itself.
    qty->Unit_Index(1);
    qty->Unit_Index(3);
    EXPECT_EQ(qty->Value(), 12.5);

    auto vessel = std::make_shared<cPV>();
    auto elements = vessel->Elements();
    // The number and the list are independent. Setting 6 neither creates six elements nor replaces
    // the list, and adding one element does not turn the 6 into 1. Code that walks the elements
    // should go by the list's Count.
    vessel->Num_Elements(6);
    EXPECT_EQ(vessel->Elements(), elements);
    EXPECT_EQ(elements->Count(), 0);
    elements->Add(std::make_shared<cElement>());
    EXPECT_EQ(vessel->Num_Elements(), 6);

    auto stage = std::make_shared<cStage>();
    // The vessel is kept before the count is set, so the later comparison would reveal a setter
    // that rebuilt the slot.
    auto pv = stage->PressureVessels()->PV();
    stage->Num_PVs(-3);   // any number is stored
    EXPECT_EQ(stage->PressureVessels()->PV(), pv);
    // The other direction is tested as well: a new vessel in the slot leaves the stored -3
    // untouched.
    stage->PressureVessels()->PV(std::make_shared<cPV>());
    EXPECT_EQ(stage->Num_PVs(), -3);

    auto point = std::make_shared<cConvergence>();
    // Source type and source index are separate fields, and setting one does not alter or check
    // the other.
    point->Feed1_source_type(302);
    point->Feed1_source_Idx(1);
    point->Out_Destination_type(100);   // not a defined endpoint code: stored unchanged
    EXPECT_EQ(point->Feed1_source_type(), 302);
    EXPECT_EQ(point->Feed1_source_Idx(), 1);
    EXPECT_EQ(point->Out_Destination_type(), 100);

    auto element = std::make_shared<cElement>();
    element->PWTID(0.75);
    element->AvgLengthFactor(0.5);
    element->PWTLength(40.0);
    EXPECT_EQ(element->PWTID(), 0.75);
    EXPECT_EQ(element->AvgLengthFactor(), 0.5);
    EXPECT_EQ(element->PWTLength(), 40.0);
    // Three of the element's numbers are set and this one is not. It keeps its 0.0, so it is not
    // derived from the others.
    EXPECT_EQ(element->InterConnID(), 0.0);

    auto pump = std::make_shared<cPump>();
    // The power quantity is read before the efficiency changes. It is still the same object with
    // 0.0 afterwards, so setting Efficiency triggers no calculation.
    auto power = pump->PumpPower();
    pump->Efficiency(0.8);
    EXPECT_EQ(pump->Efficiency(), 0.8);
    EXPECT_EQ(pump->PumpPower(), power);
    EXPECT_EQ(power->Value(), 0.0);

    auto project = std::make_shared<cDREVProject>();
    // The stored 4 stands although the list ends up with one case, so Num_Cases says nothing about
    // how many cases can be read.
    project->Num_Cases(4);
    project->Proj_Cases()->Add(std::make_shared<cDREVProjItem>());
    EXPECT_EQ(project->Num_Cases(), 4);
}

TEST(VariantProperties, HoldAValueOrTheObjectGiven) {
    auto pump = std::make_shared<cPump>();
    // A plain number converts to a Variant, and isNumber tells a reader which accessor fits before
    // it is called.
    pump->P_Term(2.5);
    EXPECT_TRUE(pump->P_Term().isNumber());
    EXPECT_EQ(pump->P_Term().number(), 2.5);

    auto gain = std::make_shared<cQty>();
    // The Variant refers to the caller's quantity and does not copy it, as the identity check
    // shows.
    pump->I_Term(gain);
    EXPECT_EQ(pump->I_Term().object<cQty>(), gain);
    // An object of another class is refused as a type mismatch.
    try {
        (void)pump->I_Term().object<cRect>();
        // Reaching this line means that no error was raised. Without it the test would pass
        // silently in that case, because the check of the number sits in the handler.
        FAIL() << "expected error 13";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::TypeMismatch);
    }

    auto pass = std::make_shared<cSystemPass>();
    // Text is the third kind of content tested here; it is read back with text(), as a number is
    // with number().
    pass->Pass_Name("Pass 1");
    EXPECT_EQ(pass->Pass_Name().text(), "Pass 1");
}

}  // namespace
}  // namespace drev::model
