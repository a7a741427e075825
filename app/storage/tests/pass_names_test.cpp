// The names of a case's passes (drev/storage/pass_names.h): the pass list finds a pass by
// its name, so an unnamed or added pass takes "Pass n" while no other pass has it, and a
// name none has where one does. A pass added beside a pass named "Pass 2" was named "Pass 2"
// too, and the file saved was refused.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "drev/base/text.h"
#include "drev/storage/pass_names.h"

namespace drev::storage {
namespace {

std::string keyOf(const std::string& name) { return foldCase(trim(name)); }

TEST(PassNames, APassIsNamedByItsNumber) {
    EXPECT_EQ(PassNameOf(1), "Pass 1");
    EXPECT_EQ(PassNameOf(2), "Pass 2");
    EXPECT_EQ(FreePassName(2, {"Pass 1"}), "Pass 2");
    EXPECT_EQ(FreePassName(2, {" pass 2 "}), "Pass 2 (2)");
    EXPECT_EQ(FreePassName(2, {"Pass 2", "PASS 2 (2)"}), "Pass 2 (3)");
}

// Over every list of up to three passes whose stored names are drawn from the names the
// list gives (in other letter case and blanks too), other names and none: every named
// pass keeps its name, an unnamed one takes its number's name unless another has it, and
// no name is given twice unless two passes were named alike.
TEST(PassNames, TheListGivesNoNameTwice) {
    const std::vector<std::string> pool = {"", " ", "Pass 1", "pass 2", " PASS 2 ", "Pass 2 (2)", "Pass 3", "Feed"};
    std::vector<std::vector<std::string>> lists = {{}};
    for (int n = 1; n <= 3; ++n) {
        std::vector<std::vector<std::string>> longer;
        for (const auto& list : lists)
            if (static_cast<int>(list.size()) == n - 1)
                for (const std::string& name : pool) {
                    auto next = list;
                    next.push_back(name);
                    longer.push_back(next);
                }
        lists.insert(lists.end(), longer.begin(), longer.end());
    }
    for (const auto& stored : lists) {
        std::vector<std::int16_t> numbers;
        for (std::size_t k = 0; k < stored.size(); ++k) numbers.push_back(static_cast<std::int16_t>(k + 1));
        const std::vector<std::string> names = PassListNames(stored, numbers);
        ASSERT_EQ(names.size(), stored.size());
        std::set<std::string> named;
        bool namedTwice = false;
        for (const std::string& name : stored)
            if (!trim(name).empty()) namedTwice = !named.insert(keyOf(name)).second || namedTwice;
        std::set<std::string> given;
        bool givenTwice = false;
        for (std::size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE("pass " + std::to_string(k + 1) + " of " + std::to_string(stored.size()));
            givenTwice = !given.insert(keyOf(names[k])).second || givenTwice;
            if (!trim(stored[k]).empty()) {
                EXPECT_EQ(names[k], stored[k]);
                continue;
            }
            // Its number's name, or that name and a number none has.
            EXPECT_EQ(names[k].rfind(PassNameOf(numbers[k]), 0), 0U) << names[k];
            if (names[k] != PassNameOf(numbers[k])) {
                std::vector<std::string> others(stored);
                others.insert(others.end(), names.begin(), names.begin() + static_cast<std::ptrdiff_t>(k));
                EXPECT_EQ(names[k], FreePassName(numbers[k], others));
            }
        }
        EXPECT_EQ(givenTwice, namedTwice);
    }
}

}  // namespace
}  // namespace drev::storage
