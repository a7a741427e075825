// The engine's keyed lists, stream creation from the component list, and element types.
#include <gtest/gtest.h>

#include <vector>

#include "drev/base/error.h"
#include "drev/engine/keyed_lists.h"
#include "stream_test_support.h"

namespace drev::engine {
namespace {

using stream_testing::errorNumber;
using stream_testing::makeComponents;

// Exercises the keyed lists by building them from a shared component list and checking lookup,
// errors and object identity. Members are reached by key, ignoring case, or by position counted
// from 1. Streams take their solutes from the component list when they are constructed, and a
// solute points back into that list, so the list has to be filled first and outlive them. Many
// checks compare addresses rather than values, because units and elements hold pointers to list
// members.
TEST(EngineCollectionsTest, KeyedLookUpsIgnoreCase) {
    colComponents components = makeComponents();
    EXPECT_EQ(components.Item("hco3").ID, "HCO3");
    EXPECT_EQ(&components.Item("Na"), &components.Item(1));
    colStreams streams(components);
    Stream& feed = streams.Add("Feed");
    EXPECT_EQ(&streams.Item("FEED"), &feed);
    EXPECT_EQ(&feed.Solute().Item("na"), &feed.Solute().Item("NA"));
    colElementTypes types;
    types.Add("BW-400").Effective_Surface_Area = 37.2;
    EXPECT_EQ(types.Item("bw-400").Effective_Surface_Area, 37.2);
}

TEST(EngineCollectionsTest, ListErrors) {
    colComponents components = makeComponents();
    // An unknown key and a position outside 1 to Count raise different errors, so callers can tell
    // them apart.
    EXPECT_EQ(errorNumber([&] { components.Item("XX"); }), err::InvalidArgument);
    EXPECT_EQ(errorNumber([&] { components.Item(0); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { components.Item(components.Count() + 1); }), err::SubscriptOutOfRange);
    const long count = components.Count();
    // "na" collides with the existing "NA" because keys ignore case. The count is read beforehand
    // to show that a refused Add leaves no partial entry.
    EXPECT_EQ(errorNumber([&] { components.Add("na", 1, 22.99, 0); }), err::DuplicateKey);
    EXPECT_EQ(components.Count(), count);   // unchanged by the refused Add
    Stream s(components);
    EXPECT_EQ(errorNumber([&] { s.Solute().Item("XX"); }), err::InvalidArgument);
    EXPECT_EQ(errorNumber([&] { s.Solute().Item(0L); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorNumber([&] { s.Solute().Add("Cl", nullptr, 1); }), err::DuplicateKey);
    EXPECT_EQ(s.Solute().Count(), count);
    Solute orphan;
    // A solute holds no molar mass of its own but reads it through its component pointer, which is
    // unset here.
    EXPECT_EQ(errorNumber([&] { (void)orphan.Molecular_Weight(); }), err::ObjectNotSet);
}

TEST(EngineCollectionsTest, StreamsTakeOneSolutePerComponentAtCreation) {
    colComponents components;
    // The component list is still empty, so this stream gets no solutes.
    Stream early(components);
    EXPECT_EQ(early.Solute().Count(), 0);
    components = makeComponents();
    Stream s(components);
    ASSERT_EQ(s.Solute().Count(), components.Count());
    long position = 1;
    for (const Component& component : components) {
        const Solute& solute = s.Solute().Item(position++);
        EXPECT_EQ(solute.ID, component.ID);
        // Address equality matters: the solute refers to the list's own component, which is why
        // the molar mass changed below shows up in the stream.
        EXPECT_EQ(solute.Component, &component);
        EXPECT_EQ(solute.Concentration, 0.0);
    }
    EXPECT_EQ(s.flow, 0.0);
    EXPECT_EQ(s.CalcFlag, 0);
    EXPECT_FALSE(s.EndLoop);
    EXPECT_EQ(s.ClassName(), "Stream");
    // Solutes read molar mass through the shared component.
    components.Item("NA").Molecular_Weight = 23.0;
    EXPECT_EQ(s.Solute().Item("NA").Molecular_Weight(), 23.0);
}

TEST(EngineCollectionsTest, RemoveMovesLaterMembersUpAndKeepsTheRemovedAlive) {
    colComponents components = makeComponents();
    colStreams streams(components);
    Stream& a = streams.Add("A");
    streams.Add("B");
    streams.Add("C");
    // Removes A, so B moves from position 2 to 1 and C from 3 to 2.
    streams.Remove(1);
    std::vector<std::string> ids;
    for (const Stream& s : streams) ids.push_back(s.ID);
    EXPECT_EQ(ids, (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(streams.ContainsKey("a"));
    a.flow = 5;   // a unit may still point at it: it lives as long as the list
    EXPECT_EQ(a.ID, "A");
    // The key went with the member, so a second removal fails like any lookup of an unknown key
    // and leaves B and C in place.
    EXPECT_EQ(errorNumber([&] { streams.Remove("A"); }), err::InvalidArgument);
    EXPECT_EQ(streams.Count(), 2);
}

TEST(EngineCollectionsTest, ConcentrationRecords) {
    colConc list;
    list.Add("NA", 12.5);
    EXPECT_EQ(list.Item("na").Conc, 12.5);
    EXPECT_EQ(list.Item(1).ID, "NA");
}

// Member classes with the fields the list templates fill.
struct TestCalcUnit {
    std::int16_t LoopDepth = 0;
    CalcObject* Cobject = nullptr;
    std::int32_t LoopCount = 0;
};
struct TestElement {
    // The qualified name is needed because the member has the same name as its type.
    engine::ElementType* ElementType = nullptr;
    Stream* Permeate_Stream = nullptr;
    Stream* Concentrate_Stream = nullptr;
    Stream* Feed_Stream = nullptr;
    Component* Membrane = nullptr;   // any pointer type serves the list
};
struct TestBvalue {
    engine::Component* Component = nullptr;
    double Value = 0;
    std::string ID;
};

TEST(EngineCollectionsTest, CalcOrderKeysOnlyNonEmptyKeys) {
    BasicCalcOrder<TestCalcUnit> order;
    Stream feed;
    TestCalcUnit& first = order.Add(0, &feed, 0, "");
    // A second empty key is no duplicate: such entries are reachable by position only.
    order.Add(1, &feed, 0, "");
    order.Add(2, nullptr, 7, "loop");
    EXPECT_EQ(order.Count(), 3);
    // The reference from the first Add must still be valid after two more, so growing the list may
    // not move its members.
    EXPECT_EQ(&order.Item(1), &first);
    EXPECT_EQ(first.Cobject, &feed);
    EXPECT_EQ(order.Item("LOOP").LoopCount, 7);
    EXPECT_EQ(order.Item(3).LoopDepth, 2);
}

TEST(EngineCollectionsTest, BvaluesAreKeyedByID) {
    colComponents components = makeComponents();
    BasicBvalueList<TestBvalue> values;
    values.Add("NA", 0.002, &components.Item("NA"));
    EXPECT_EQ(values.Item("na").Value, 0.002);
    EXPECT_EQ(values.Item(1).Component, &components.Item(1));
}

TEST(EngineCollectionsTest, ElementsChainConcentrateToTheNextFeed) {
    colComponents components = makeComponents();
    BasicElementList<TestElement> elements(components);
    ElementType type;
    Component membrane;
    TestElement& e1 = elements.Add(&type, &membrane);
    TestElement& e2 = elements.Add(&type, &membrane);
    TestElement& e3 = elements.Add(&type, &membrane);
    EXPECT_EQ(e1.ElementType, &type);
    EXPECT_EQ(e2.Membrane, &membrane);
    ASSERT_NE(e1.Feed_Stream, nullptr);
    // The first element has no predecessor, so its feed is a separate stream.
    EXPECT_NE(e1.Feed_Stream, e1.Concentrate_Stream);
    EXPECT_EQ(e2.Feed_Stream, e1.Concentrate_Stream);   // one stream object
    EXPECT_EQ(e3.Feed_Stream, e2.Concentrate_Stream);
    EXPECT_NE(e2.Permeate_Stream, e1.Permeate_Stream);
    // Writing 42 here reaches e2 without any copying, since both pointers name the same stream.
    e1.Concentrate_Stream->flow = 42;
    EXPECT_EQ(e2.Feed_Stream->flow, 42.0);
    EXPECT_EQ(e3.Permeate_Stream->Solute().Count(), components.Count());
    EXPECT_TRUE(e3.Permeate_Stream->ID.empty());
}

TEST(EngineCollectionsTest, ElementTypeStartsEmpty) {
    // A plain local gets no zeroing from the language, so these zeros must come from the type's
    // own initialization.
    ElementType type;
    EXPECT_EQ(type.AvgLengthFactor, 0.0);
    EXPECT_EQ(type.Effective_Surface_Area, 0.0);
    EXPECT_TRUE(type.ID.empty());
}

}  // namespace
}  // namespace drev::engine
