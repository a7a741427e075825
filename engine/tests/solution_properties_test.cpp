// The element's solution properties over the groups of its charges: the charge-balance
// correction and the osmotic pressure give the same bits as the loops over every position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "solution_properties.h"

namespace drev::engine::solution {
namespace {

// A solution of the element's arrays, as the element holds them.
struct Arrays {
    std::vector<double> c;   // mg/L
    std::vector<int> z;
    std::vector<double> M;   // g/mol
};

// Equal bits, so that a sum taken in another order (which may differ in its last bit) fails.
bool sameBits(double a, double b) {
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Deterministic solutions of 16 solutes, charges −3 … 3, concentrations spread over seven
// decades, some at 0 and some negative (which the correction first sets to 0).
std::vector<Arrays> spreadSolutions() {
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<Arrays> solutions;
    for (int k = 0; k < 300; ++k) {
        Arrays s;
        for (int i = 0; i < 16; ++i) {
            const std::uint64_t r = next();
            s.z.push_back(static_cast<int>(r % 7) - 3);
            s.M.push_back(1.0 + static_cast<double>(r >> 40) / static_cast<double>(1ULL << 24) * 200.0);
            const double decade = std::pow(10.0, static_cast<double>((r >> 8) % 7) - 2.0);
            double c = decade * (static_cast<double>((r >> 16) & 0xFFFFFF) / static_cast<double>(1 << 24));
            if (r % 11 == 0) c = 0;
            if (r % 13 == 0) c = -c;
            s.c.push_back(c);
        }
        solutions.push_back(s);
    }
    return solutions;
}

// Hand-made edge cases: cations only, anions only, nothing charged, every amount at 0, a
// neutral solute below 0, a cation whose amount underflows to 0 equivalents.
std::vector<Arrays> edgeSolutions() {
    return {
        {{40, 20, 0, 7}, {2, 1, 0, 1}, {40.08, 22.99, 60.08, 39.1}},
        {{35, 96, 61, 12}, {-1, -2, -1, 0}, {35.45, 96.06, 61.02, 61.83}},
        {{5000, 300, 120}, {0, 0, 0}, {62.03, 61.83, 60.08}},
        {{0, 0, 0, 0}, {1, -1, 2, 0}, {22.99, 35.45, 40.08, 60.08}},
        {{786.749, 1213.251, -4, 10}, {1, -1, 0, 0}, {22.99, 35.45, 60.08, 61.83}},
        {{1e-320, 100, 100}, {1, -1, 1}, {1e10, 35.45, 22.99}},
    };
}

class SolutionPropertiesByGroupTest : public ::testing::TestWithParam<bool> {
protected:
    std::vector<Arrays> solutions() const { return GetParam() ? edgeSolutions() : spreadSolutions(); }
};

TEST_P(SolutionPropertiesByGroupTest, ChargeBalanceGivesTheSameBitsAsEveryPosition) {
    int compared = 0;
    for (const Arrays& solution : solutions()) {
        ChargeGroups groups;
        groups.form(solution.z, solution.M);
        ASSERT_TRUE(groups.positiveMolarMasses);
        std::vector<double> everyPosition = solution.c, byGroup = solution.c;
        ArraySolutes plain(everyPosition, solution.z, solution.M);
        ArraySolutes grouped(byGroup, solution.z, solution.M, &groups);
        correctChargeImbalance(plain);
        correctChargeImbalance(grouped);
        for (std::size_t i = 0; i < byGroup.size(); ++i) {
            EXPECT_TRUE(sameBits(everyPosition[i], byGroup[i]))
                << "solute " << i << ": " << everyPosition[i] << " vs " << byGroup[i];
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST_P(SolutionPropertiesByGroupTest, OsmoticPressureGivesTheSameBitsAsEveryPosition) {
    for (const Arrays& solution : solutions()) {
        ChargeGroups groups;
        groups.form(solution.z, solution.M);
        // The element corrects the charges before it asks for the osmotic pressure.
        std::vector<double> c = solution.c;
        ArraySolutes balanced(c, solution.z, solution.M);
        correctChargeImbalance(balanced);
        const ConstArraySolutes plain(c, solution.z, solution.M);
        const ConstArraySolutes grouped(c, solution.z, solution.M, &groups);
        // The wall's molar concentrations come from the membrane, c·(1/M) of each solute.
        std::vector<double> molar(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) molar[i] = c[i] * (1.0 / solution.M[i]);
        const ArraySolutesWithMolar plainWithMolar(plain, molar), groupedWithMolar(grouped, molar);
        for (const double temperature : {5.0, 25.0, 45.0}) {
            EXPECT_TRUE(sameBits(osmoticPressure(plain, temperature), osmoticPressure(grouped, temperature)));
            EXPECT_TRUE(sameBits(osmoticPressure(plainWithMolar, temperature),
                                 osmoticPressure(groupedWithMolar, temperature)));
        }
    }
}

TEST_P(SolutionPropertiesByGroupTest, TwoOsmoticPressuresAtOnceGiveTheSameBitsAsOneAfterTheOther) {
    // The element's wall (with the membrane's molar concentrations) and permeate: the
    // permeate here a tenth of the wall, less its first solute (a solution with nothing
    // charged, or no ionic strength, takes the other branch of the osmotic coefficient).
    int compared = 0;
    for (const Arrays& solution : solutions()) {
        ChargeGroups groups;
        groups.form(solution.z, solution.M);
        std::vector<double> wall = solution.c;
        ArraySolutes balanced(wall, solution.z, solution.M, &groups);
        correctChargeImbalance(balanced);
        std::vector<double> molar(wall.size()), permeate(wall.size());
        for (std::size_t i = 0; i < wall.size(); ++i) {
            molar[i] = wall[i] * groups.perMolarMass[i];
            permeate[i] = i == 0 ? 0.0 : wall[i] / 10;
        }
        const ArraySolutesWithMolar wallSolutes(ConstArraySolutes(wall, solution.z, solution.M, &groups), molar);
        const ArraySolutes permeateSolutes(permeate, solution.z, solution.M, &groups);
        for (const double temperature : {5.0, 25.0, 45.0}) {
            double wallPressure = -1, permeatePressure = -1;
            osmoticPressuresOfCharged(wallSolutes, temperature, permeateSolutes, temperature + 1, wallPressure,
                                      permeatePressure);
            EXPECT_TRUE(sameBits(wallPressure, osmoticPressure(wallSolutes, temperature)));
            EXPECT_TRUE(sameBits(permeatePressure, osmoticPressure(permeateSolutes, temperature + 1)));
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Solutions, SolutionPropertiesByGroupTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "EdgeCases" : "SpreadSolutions"; });

TEST(SolutionPropertiesByGroup, AConcentrationThatIsNotFiniteRaisesTheSameError) {
    const std::vector<int> z{1, -1, 0};
    const std::vector<double> M{22.99, 35.45, 60.08};
    ChargeGroups groups;
    groups.form(z, M);
    auto message = [&](bool grouped) {
        std::vector<double> c{std::numeric_limits<double>::quiet_NaN(), 35.45, 1};
        ArraySolutes s(c, z, M, grouped ? &groups : nullptr);
        try {
            correctChargeImbalance(s);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(message(false), "no error");
    EXPECT_EQ(message(true), message(false));
}

TEST(SolutionPropertiesByGroup, AnOsmoticPressureOfAConcentrationThatIsNotFiniteRaisesTheSameError) {
    const std::vector<int> z{1, -1, 0, 2};
    const std::vector<double> M{22.99, 35.45, 60.08, 40.08};
    ChargeGroups groups;
    groups.form(z, M);
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        auto message = [&](bool grouped) {
            const std::vector<double> c{10, 20, 1, bad};
            const ConstArraySolutes s(c, z, M, grouped ? &groups : nullptr);
            try {
                osmoticPressure(s, 25);
            } catch (const Error& e) {
                return std::string(e.what());
            }
            return std::string("no error");
        };
        EXPECT_NE(message(false), "no error");
        EXPECT_EQ(message(true), message(false));
    }
}

TEST(SolutionPropertiesByGroup, TwoOsmoticPressuresAtOnceRaiseWhatTheFirstAndThenTheSecondRaise) {
    // A concentration that is not finite in either solution, or in both: the error is the
    // one of forming the first and then the second.
    const std::vector<int> z{1, -1, 0, 2};
    const std::vector<double> M{22.99, 35.45, 60.08, 40.08};
    ChargeGroups groups;
    groups.form(z, M);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> first, second;
    };
    const Case cases[] = {
        {{10, 20, 1, nan}, {1, 2, 0, 0.5}},
        {{10, 20, 1, 5}, {1, inf, 0, 0.5}},
        {{inf, 20, 1, 5}, {1, 2, 0, nan}},
        {{1e300, 1e300, 0, 1e300}, {1, 2, 0, 0.5}},   // beyond the water: the water factor is below 0
    };
    for (const Case& c : cases) {
        const ConstArraySolutes first(c.first, z, M, &groups), second(c.second, z, M, &groups);
        auto oneAfterTheOther = [&] {
            try {
                osmoticPressure(first, 25);
                osmoticPressure(second, 30);
            } catch (const Error& e) {
                return std::string(e.what());
            }
            return std::string("no error");
        };
        auto atOnce = [&] {
            double a = 0, b = 0;
            try {
                osmoticPressuresOfCharged(first, 25, second, 30, a, b);
            } catch (const Error& e) {
                return std::string(e.what());
            }
            return std::string("no error");
        };
        EXPECT_NE(oneAfterTheOther(), "no error");
        EXPECT_EQ(atOnce(), oneAfterTheOther());
    }
}

TEST(SolutionPropertiesByGroup, AMolarMassBelowZeroKeepsTheLoopOverEveryPosition) {
    // A negative molar mass turns a cation's equivalents negative: the sums by group would
    // put them on the wrong side, so such groups are not used for the charge balance.
    const std::vector<int> z{1, -1, 1};
    const std::vector<double> M{-22.99, 35.45, 39.1};
    ChargeGroups groups;
    groups.form(z, M);
    EXPECT_FALSE(groups.positiveMolarMasses);
    std::vector<double> everyPosition{10, 20, 30}, byGroup = everyPosition;
    ArraySolutes plain(everyPosition, z, M);
    ArraySolutes grouped(byGroup, z, M, &groups);
    correctChargeImbalance(plain);
    correctChargeImbalance(grouped);
    for (std::size_t i = 0; i < z.size(); ++i) EXPECT_TRUE(sameBits(everyPosition[i], byGroup[i]));
}

}  // namespace
}  // namespace drev::engine::solution
