#include <gtest/gtest.h>

#include "drev/test/errors.h"

#include <string>
#include <vector>

#include "drev/base/collection.h"
#include "drev/base/factory.h"

using namespace drev;
using drev::test::errorNumberOf;

TEST(KeyedCollection, PositionsAndKeys) {
    KeyedCollection<std::string> c;
    c.Add("first", "1");
    c.Add("second");
    c.Add("third", "Key");
    EXPECT_EQ(c.Count(), 3);
    // Item(1) is a position, Item("1") a key: here they differ in meaning but not in result;
    // the next check tells them apart.
    EXPECT_EQ(c.Item(1), "first");
    EXPECT_EQ(c.Item("1"), "first");
    EXPECT_EQ(c.Item(2), "second");
    EXPECT_EQ(c.Item("KEY"), "third");  // keys ignore case
    c.Remove(1);
    EXPECT_EQ(c.Item(1), "second");     // later members move up
    EXPECT_EQ(c.Item("key"), "third");
    EXPECT_EQ(errorNumberOf([&] { c.Item("1"); }), err::InvalidArgument);
}

TEST(KeyedCollection, Errors) {
    KeyedCollection<int> c;
    c.Add(10, "a");
    EXPECT_EQ(errorNumberOf([&] { c.Item(0); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorNumberOf([&] { c.Item(2); }), err::SubscriptOutOfRange);
    EXPECT_EQ(errorNumberOf([&] { c.Item("b"); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([&] { c.Add(11, "A"); }), err::DuplicateKey);
    EXPECT_EQ(c.Count(), 1);  // the refused member was not added
    EXPECT_EQ(errorNumberOf([&] { c.Remove(5); }), err::SubscriptOutOfRange);
}

// Members without keys before and after the first key: each key stays with its member as
// members are removed before it.
TEST(KeyedCollection, KeysFollowTheirMembersWhenSomeHaveNone) {
    KeyedCollection<std::string> c;
    c.Add("a");
    c.Add("b");
    c.Add("c", "C");
    c.Add("d");
    EXPECT_EQ(c.KeyAt(1), std::nullopt);
    EXPECT_EQ(c.KeyAt(3), "C");
    EXPECT_EQ(c.KeyAt(4), std::nullopt);
    c.Remove(1);
    EXPECT_EQ(c.Item("c"), "c");
    EXPECT_EQ(c.KeyAt(2), "C");
    c.Remove("C");
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(2), "d");
    EXPECT_EQ(c.KeyAt(2), std::nullopt);
    EXPECT_FALSE(c.ContainsKey("c"));
    c.Add("e", "c");   // the key is free again
    EXPECT_EQ(c.Item("C"), "e");
    EXPECT_EQ(c.KeyAt(3), "c");
    EXPECT_EQ(errorNumberOf([&] { c.KeyAt(4); }), err::SubscriptOutOfRange);
}

TEST(KeyedCollection, EnumeratesInPositionOrder) {
    KeyedCollection<int> c;
    for (int i = 1; i <= 5; ++i) c.Add(i * i);
    c.Remove(3);
    std::vector<int> seen(c.begin(), c.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 4, 16, 25}));
}

namespace {
struct Widget {
    int value = 7;
};
struct Other {};
}  // namespace

TEST(ClassFactory, CreatesByNameWithoutRegardToCase) {
    ClassFactory::Register<Widget>("Test.Widget", [] { return std::make_shared<Widget>(); });
    auto w = ClassFactory::Create<Widget>("test.WIDGET");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->value, 7);
    EXPECT_EQ(errorNumberOf([] { ClassFactory::Create<Widget>("Test.Missing"); }), err::InvalidArgument);
    EXPECT_EQ(errorNumberOf([] { ClassFactory::Create<Other>("Test.Widget"); }), err::TypeMismatch);
}
