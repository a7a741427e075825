// Charge-coupled ion transport across a nanofiltration membrane: charge balancing,
// hand-computed permeates, the physics of rejection, degenerate input and the
// non-convergence notice.
#include "drev/engine/ion_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/host.h"

namespace drev::engine {
namespace {

using SpeciesArray = ComplexIonicCalc::SpeciesArray;

class CountingHost : public UserHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    void notify(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

// Rows are written as brace lists, so the field order matters: charge, passage, feed, estimate.
// Swapping two of them still compiles, because all four are doubles.
struct Ion {
    double charge;
    double b;          // passage coefficient, gfd
    double feed;       // mmol/L
    double estimate;   // permeate start, mmol/L
};

// One 8-inch element: 400 ft², 40 gpm feed (57,600 gpd).
constexpr double kArea = 400;
constexpr double kFeedPerDay = 57600;

// Fills species 1 to n; the solver's arrays are 1-based, so list entry k goes to k + 1. Entries
// above n keep their old values. PermeateMolar is the starting estimate on the way in and the
// result on the way out, so a test that solves again from the same start must load again first.
void load(ComplexIonicCalc& solver, const std::vector<Ion>& ions, double polarization) {
    for (std::size_t k = 0; k < ions.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        solver.SpeciesCharge[i] = ions[k].charge;
        solver.SpeciesB[i] = ions[k].b;
        solver.FeedMolar[i] = ions[k].feed;
        solver.PermeateMolar[i] = ions[k].estimate;
        solver.PolarizationFactor[i] = polarization;
    }
    // Flux times this area is the permeate flow: 15 gfd × 400 ft² = 6,000 gpd, about a tenth of
    // the 57,600 gpd feed.
    solver.ElementArea = kArea;
}

// Signed sum in meq/L over species 1 to count. Example: 2 mmol/L at charge +2 with 4 mmol/L at
// charge −1 gives 4 − 4 = 0.
double netCharge(const ComplexIonicCalc& solver, int count) {
    double sum = 0;
    for (int i = 1; i <= count; ++i) sum += solver.SpeciesCharge[i] * solver.PermeateMolar[i];
    return sum;
}

// Same sum with the sign of the charge dropped, so the example above gives 8 meq/L. It scales the
// electroneutrality tolerance, since rounding error grows with the amounts added.
double totalEquivalents(const ComplexIonicCalc& solver, int count) {
    double sum = 0;
    for (int i = 1; i <= count; ++i) sum += std::fabs(solver.SpeciesCharge[i]) * solver.PermeateMolar[i];
    return sum;
}

// ---------------------------------------------------------------- charge balancing

struct BalanceCase {
    const char* name;
    // The three lists must have equal length: the test takes the species count from this one and
    // indexes the other two with it, unchecked.
    std::vector<double> charge;
    std::vector<double> before;
    std::vector<double> after;
};

class BalanceChargesTest : public ::testing::TestWithParam<BalanceCase> {};

// With cation sum C and anion sum A in meq, both sides should end at (C + A)/2. A whole side
// shares one factor, so the proportions among its ions stay as they were.
TEST_P(BalanceChargesTest, ScalesBothSidesToTheirMean) {
    const BalanceCase& c = GetParam();
    SpeciesArray charge{};
    SpeciesArray conc{};
    const int n = static_cast<int>(c.charge.size());
    for (int i = 1; i <= n; ++i) {
        // The case lists start at 0 and the solver's arrays at 1, hence the shift.
        charge[i] = c.charge[i - 1];
        conc[i] = c.before[i - 1];
    }
    ComplexIonicCalc::BalanceCharges(charge, conc, n);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(conc[i], c.after[i - 1], 1e-12) << c.name << " species " << i;
}

// Divalent cation traced: C = 2 × 1.5 = 3, A = 1, mean 2. The cation is scaled by 2/3 to 1 mmol/L
// and the anion by 2 to 2 mmol/L. In the negative case the −1 counts as 0 before the sums are
// taken, so C = 0, A = 2 and the anion is halved to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceChargesTest,
    ::testing::Values(
        // cations 3 meq, anions 1 meq → both 2 meq
        BalanceCase{"monovalent_3_to_1", {1, -1}, {3, 1}, {2, 2}},
        BalanceCase{"divalent_cation_3_to_1", {2, -1}, {1.5, 1}, {1, 2}},
        BalanceCase{"divalent_anion_1_to_3", {1, -2}, {1, 1.5}, {2, 1}},
        // anions only: r = −2, the anions are halved and the empty cation side stays 0
        BalanceCase{"anions_only", {1, -1}, {0, 2}, {0, 1}},
        BalanceCase{"no_cation_species", {-1, -2}, {2, 1}, {1, 0.5}},
        BalanceCase{"cations_only", {1, -1}, {4, 0}, {2, 0}},
        BalanceCase{"neutral_species_untouched", {0, 1, -1}, {5, 3, 1}, {5, 2, 2}},
        BalanceCase{"negative_entries_cleared", {1, -1}, {-1, 2}, {0, 1}},
        BalanceCase{"all_zero_stays_zero", {1, -1}, {0, 0}, {0, 0}},
        BalanceCase{"already_neutral", {2, 1, -1, -2}, {1, 2, 2, 1}, {1, 2, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChargeImbalance, RelativeExcessOfCations) {
    SpeciesArray charge{};
    SpeciesArray conc{};
    charge[1] = 1;
    charge[2] = -1;
    conc[1] = 3;
    conc[2] = 1;
    // 2·(3 − 1)/(3 + 1) = 1
    EXPECT_DOUBLE_EQ(ComplexIonicCalc::ChargeImbalance(charge, conc, 2), 1.0);
    // Anions alone give 2·(0 − 2)/(0 + 2) = −2, the lower end of the range for non-negative
    // concentrations; cations alone would give +2.
    conc[1] = 0;
    conc[2] = 2;
    EXPECT_DOUBLE_EQ(ComplexIonicCalc::ChargeImbalance(charge, conc, 2), -2.0);
    // Both sums are now 0, so the plain formula would divide 0 by 0; the expected answer is 0, not
    // NaN.
    conc[2] = 0;
    EXPECT_DOUBLE_EQ(ComplexIonicCalc::ChargeImbalance(charge, conc, 2), 0.0);
}

// ---------------------------------------------------------------- solutions

TEST(IonSolver, CountZeroChangesNothing) {
    ComplexIonicCalc solver;
    load(solver, {{1, 10, 10, 5}, {-1, 10, 10, 5}}, 1.1);
    solver.Solve(2, kFeedPerDay, 15);
    // Taken by value, so it still holds the first result when compared after the second call.
    const SpeciesArray last = solver.LastSolution();
    // Values unlike the stored solution: if a call with count 0 copied that solution back, the
    // checks below would show it.
    solver.PermeateMolar[1] = 7;
    solver.PermeateMolar[2] = 8;

    solver.Solve(0, kFeedPerDay, 15);

    EXPECT_EQ(solver.SpeciesCount(), 2);
    EXPECT_EQ(solver.LastSolution(), last);
    EXPECT_EQ(solver.PermeateMolar[1], 7);
    EXPECT_EQ(solver.PermeateMolar[2], 8);
}

// A 1:1 salt whose ions pass alike needs no field (E = 0), so the march is linear and
// the permeate follows by hand: with M = Q − P/2, bulk Cb = (Cf·Q − P·Ct/2)/M and
// Ct·J/B = β·(Cb − Ct), hence Ct = β·Cf·Q/M / (J/B + β + β·P/(2M)).
double symmetricSaltPermeate(double cf, double b, double flux, double beta) {
    // Worked at 15 gfd with Cf = B = 10 and β = 1.1: P = 6,000, M = 57,600 − 3,000 = 54,600, so Ct
    // = 11.604 / (1.5 + 1.1 + 0.060) ≈ 4.36 mmol/L. B must not be 0 here, as the flux is divided
    // by it.
    const double p = flux * kArea;
    const double m = kFeedPerDay - p / 2;
    return beta * cf * kFeedPerDay / m / (flux / b + beta + beta * p / (2 * m));
}

TEST(IonSolver, SymmetricSaltMatchesHandCalculation) {
    for (double flux : {5.0, 15.0, 30.0}) {
        ComplexIonicCalc solver;
        load(solver, {{1, 10, 10, 5}, {-1, 10, 10, 5}}, 1.1);
        solver.Solve(2, kFeedPerDay, flux);
        const double expected = symmetricSaltPermeate(10, 10, flux, 1.1);
        // the solver stops at a mismatch of 0.001 relative to the feed: 0.001 × 10 mmol/L
        EXPECT_NEAR(solver.PermeateMolar[1], expected, 0.01) << "flux " << flux;
        EXPECT_NEAR(solver.PermeateMolar[2], expected, 0.01) << "flux " << flux;
    }
}

TEST(IonSolver, HigherFluxDilutesThePermeate) {
    // Larger than any real result, so the first flux passes and sets the mark for the next.
    double previous = 1e300;
    for (double flux : {2.0, 8.0, 16.0, 30.0}) {
        // A new solver for each flux keeps the earlier solution from influencing the next one.
        ComplexIonicCalc solver;
        load(solver, {{2, 0.8, 2, 1}, {1, 10, 12, 6}, {-1, 12, 12, 6}, {-2, 0.4, 2, 1}}, 1.1);
        solver.Solve(4, kFeedPerDay, flux);
        // Species 2 and 3 are the monovalent pair, which carries most of the permeate.
        const double salt = solver.PermeateMolar[2] + solver.PermeateMolar[3];
        EXPECT_LT(salt, previous) << "flux " << flux;
        previous = salt;
    }
}

TEST(IonSolver, StrongerPolarizationRaisesThePermeate) {
    auto permeateAt = [](double beta) {
        ComplexIonicCalc solver;
        load(solver, {{1, 10, 10, 5}, {-1, 10, 10, 5}}, beta);
        solver.Solve(2, kFeedPerDay, 15);
        return solver.PermeateMolar[1];
    };
    // The hand formula gives about 4.13 mmol/L at β = 1.0 and 4.58 at β = 1.2, a gap far wider
    // than the solver's stopping tolerance.
    EXPECT_LT(permeateAt(1.0), permeateAt(1.2));
}

// A brackish water (mg/L: Na 300, Ca 80, Mg 30, Cl 400, SO4 200, HCO3 200) on a
// nanofiltration membrane that passes monovalent ions far more easily than divalent ones.
std::vector<Ion> brackishWater() {
    // Dividing mg/L by g/mol gives mmol/L. The species numbers used by the tests follow this
    // order: 1 Na, 2 Ca, 3 Mg, 4 Cl, 5 SO4, 6 HCO3. The feed is not exactly neutral: about 19.5
    // meq/L of cations against 18.7 of anions.
    return {{1, 10, 300 / 22.99, 5},     {2, 0.6, 80 / 40.08, 0.1},  {2, 0.5, 30 / 24.31, 0.05},
            {-1, 12, 400 / 35.45, 5},    {-2, 0.3, 200 / 96.06, 0.1}, {-1, 4, 200 / 61.02, 1}};
}

TEST(IonSolver, BrackishWaterRejectsDivalentIonsMore) {
    ComplexIonicCalc solver;
    load(solver, brackishWater(), 1.1);
    solver.Solve(6, kFeedPerDay, 15);

    auto rejection = [&](int i) { return 1 - solver.PermeateMolar[i] / solver.FeedMolar[i]; };
    // Ca, Mg and SO4 are compared with Na and Cl. HCO3, species 6, is left out of the ranking.
    for (int divalent : {2, 3, 5})
        for (int monovalent : {1, 4}) EXPECT_GT(rejection(divalent), rejection(monovalent));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_GE(solver.PermeateMolar[i], 0.0);
        EXPECT_LT(solver.PermeateMolar[i], solver.FeedMolar[i]);
    }
    // electroneutral to rounding: 1e-12 of the permeate's equivalents
    EXPECT_NEAR(netCharge(solver, 6), 0.0, 1e-12 * totalEquivalents(solver, 6));
}

TEST(IonSolver, ResultIsStoredAsLastSolution) {
    ComplexIonicCalc solver;
    load(solver, brackishWater(), 1.1);
    solver.Solve(6, kFeedPerDay, 15);
    EXPECT_EQ(solver.SpeciesCount(), 6);
    EXPECT_EQ(solver.FeedFlowPerDay(), kFeedPerDay);
    EXPECT_EQ(solver.FluxPerDay(), 15);
    // Exact equality is right here: the stored solution must be the final permeate, not the one
    // from a pass before it.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(solver.LastSolution()[i], solver.PermeateMolar[i]);
}

// The state kept between calls belongs to the solver object: two fresh solvers given the
// same calls agree exactly, and a solver with a history still finds the same permeate.
TEST(IonSolver, FreshSolversAgreeExactly) {
    ComplexIonicCalc first;
    ComplexIonicCalc second;
    for (ComplexIonicCalc* solver : {&first, &second}) {
        load(*solver, brackishWater(), 1.1);
        solver->Solve(6, kFeedPerDay, 15);
        // The second call changes polarization, feed flow and flux, so it starts with state left
        // by a different problem. Any state shared between solver objects could make the two
        // sequences differ.
        load(*solver, brackishWater(), 1.15);
        solver->Solve(6, kFeedPerDay * 0.8, 12);
    }
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(first.PermeateMolar[i], second.PermeateMolar[i]);

    ComplexIonicCalc fresh;
    load(fresh, brackishWater(), 1.15);
    fresh.Solve(6, kFeedPerDay * 0.8, 12);
    // Each solver may miss by 0.001 of the feed, and in opposite directions, so the two may lie
    // 0.002 apart.
    for (int i = 1; i <= 6; ++i)
        // both met the tolerance 0.001 relative to the feed
        EXPECT_NEAR(fresh.PermeateMolar[i], first.PermeateMolar[i], 0.002 * first.FeedMolar[i]);
}

// Without water flux the ions only diffuse: the permeate equals the feed.
TEST(IonSolver, ZeroFluxGivesThePermeateTheFeedComposition) {
    // At J = 0 the hand formula has P = 0 and M = Q, leaving Ct = β·Cf/β = Cf. The divalent ions
    // start at 0.1 against a feed of 2 mmol/L, so the solver has to move them there itself.
    ComplexIonicCalc solver;
    load(solver, {{1, 10, 10, 5}, {-1, 10, 10, 5}, {2, 1, 2, 0.1}, {-2, 1, 2, 0.1}}, 1.0);
    solver.Solve(4, kFeedPerDay, 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(solver.PermeateMolar[i], solver.FeedMolar[i], 0.001 * solver.FeedMolar[i]) << i;
}

// Degenerate inputs end (the test suite's time-out is the bound) with a finite,
// non-negative permeate; ions that cannot pass or are absent get none.
struct DegenerateCase {
    const char* name;
    std::vector<Ion> ions;
    double flux;
    // Holds 1-based species numbers, not concentrations; they are cast to int before indexing. An
    // empty list means the permeate need only be finite and non-negative.
    std::vector<double> exactZero;  // species whose permeate must be exactly 0
};

class DegenerateInputTest : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateInputTest, EndsWithAFiniteNonNegativePermeate) {
    const DegenerateCase& c = GetParam();
    ComplexIonicCalc solver;
    CountingHost host;
    // Some of these inputs may not converge; notices go to this host and are not checked.
    solver.StartRun(&host);
    load(solver, c.ions, 1.1);
    const int n = static_cast<int>(c.ions.size());
    ASSERT_NO_THROW(solver.Solve(n, kFeedPerDay, c.flux));
    for (int i = 1; i <= n; ++i) {
        EXPECT_TRUE(std::isfinite(solver.PermeateMolar[i])) << i;
        EXPECT_GE(solver.PermeateMolar[i], 0.0) << i;
    }
    for (double i : c.exactZero) EXPECT_EQ(solver.PermeateMolar[static_cast<int>(i)], 0.0) << i;
}

// Species expected at exactly 0 begin with a positive estimate, so a leftover start value would
// fail. A single ion has no partner to balance it, so no figure is demanded for it. The nearly
// impermeable pair makes J/B = 1.5e10, and the huge start lies 100,000 times above its feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DegenerateInputTest,
    ::testing::Values(
        DegenerateCase{"all_zero_coefficients", {{1, 0, 10, 5}, {-1, 0, 10, 5}}, 15, {1, 2}},
        DegenerateCase{"one_ion_without_passage", {{1, 10, 10, 5}, {-1, 10, 10, 5}, {-2, 0, 2, 1}}, 15, {3}},
        DegenerateCase{"ion_absent_from_feed", {{1, 10, 10, 5}, {-1, 10, 10, 5}, {2, 1, 0, 1}}, 15, {3}},
        DegenerateCase{"single_cation", {{1, 10, 10, 5}}, 15, {}},
        DegenerateCase{"single_divalent_anion", {{-2, 1, 2, 0.1}}, 15, {}},
        DegenerateCase{"zero_flux_single_ion", {{1, 10, 10, 5}}, 0, {}},
        DegenerateCase{"uncharged_species", {{0, 10, 10, 5}, {0, 10, 10, 5}}, 15, {}},
        DegenerateCase{"zero_start", {{1, 10, 10, 0}, {-1, 12, 10, 0}, {2, 0.5, 2, 0}, {-2, 0.3, 2, 0}}, 15, {}},
        DegenerateCase{"huge_start", {{1, 10, 10, 1e6}, {-1, 12, 10, 1e6}}, 15, {}},
        DegenerateCase{"nearly_impermeable", {{1, 1e-9, 10, 5}, {-1, 1e-9, 10, 5}}, 15, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IonSolver, TwentySpeciesAreAccepted) {
    ComplexIonicCalc solver;
    std::vector<Ion> ions;
    // Charges alternate over equal feeds of 1 mmol/L, ten cations and ten anions, so the feed is
    // neutral while the passage runs from 2 to 21 gfd.
    for (int i = 0; i < 20; ++i) ions.push_back({i % 2 ? -1.0 : 1.0, 2.0 + i, 1.0, 0.5});
    load(solver, ions, 1.1);
    solver.Solve(20, kFeedPerDay, 15);
    EXPECT_NEAR(netCharge(solver, 20), 0.0, 1e-12 * totalEquivalents(solver, 20));
}

struct InvalidCase {
    const char* name;
    int count;
    double feedPerDay;
    double flux;
    double b;
    double feed;
    long error;
};

class InvalidInputTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidInputTest, RaisesAClearError) {
    const InvalidCase& c = GetParam();
    ComplexIonicCalc solver;
    // The arrays are filled to their limit with otherwise valid data, so the error comes from the
    // one input that the case spoils. The count of 21 is passed to Solve without writing a 21st
    // entry.
    for (int i = 1; i <= ComplexIonicCalc::MaxSpecies; ++i) {
        solver.SpeciesCharge[i] = i % 2 ? 1 : -1;
        solver.SpeciesB[i] = c.b;
        solver.FeedMolar[i] = c.feed;
        solver.PermeateMolar[i] = 1;
        solver.PolarizationFactor[i] = 1.1;
    }
    solver.ElementArea = kArea;
    try {
        solver.Solve(c.count, c.feedPerDay, c.flux);
        // FAIL returns from the test at once, so the state check at the end runs only after an
        // error was caught.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, c.error);
        EXPECT_FALSE(e.Description.empty());
    }
    // The solver is new, so a count other than 0 would mean the call recorded its input before
    // rejecting it.
    EXPECT_EQ(solver.SpeciesCount(), 0) << "a failed call keeps no state";
}

// For the doubled permeate, Q = 3,000 and P = 15 × 400 = 6,000, so Q − P/2 = 0. Zero feed with
// zero flux reaches the same 0 another way. Comparisons with NaN are false, so a check such as
// "less than 0" does not catch it; it has its own error number.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidInputTest,
    ::testing::Values(
        InvalidCase{"more_than_twenty_species", 21, kFeedPerDay, 15, 10, 10, err::SubscriptOutOfRange},
        // P = J·area = 2Q: the mid-element feed flow Q − P/2 is 0
        InvalidCase{"permeate_twice_the_feed", 2, 15 * kArea / 2, 15, 10, 10, err::InvalidArgument},
        InvalidCase{"no_feed_flow", 2, 0, 0, 10, 10, err::InvalidArgument},
        InvalidCase{"negative_flux", 2, kFeedPerDay, -1, 10, 10, err::InvalidArgument},
        InvalidCase{"negative_passage", 2, kFeedPerDay, 15, -1, 10, err::InvalidArgument},
        InvalidCase{"negative_feed", 2, kFeedPerDay, 15, 10, -1, err::InvalidArgument},
        InvalidCase{"not_a_number", 2, kFeedPerDay, std::nan(""), 10, 10, err::Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- non-convergence

// A feed far from electroneutral (90 mmol/L cation against 0.1 mmol/L anion) has no
// electroneutral permeate that matches it, so the passes never settle.
void loadUnsettlingFeed(ComplexIonicCalc& solver) {
    // Two monovalent ions are neutral only at equal concentrations, yet these feeds differ
    // 900-fold. The estimates are half of each feed.
    load(solver, {{1, 3, 90, 45}, {-1, 6, 0.1, 0.05}}, 1.1);
}

TEST(IonSolver, NonConvergenceIsNotifiedOncePerRunAndTheRunGoesOn) {
    ComplexIonicCalc solver;
    CountingHost host;
    // StartRun both names the host and allows one notice again, so the host must outlive the Solve
    // calls that follow.
    solver.StartRun(&host);

    loadUnsettlingFeed(solver);
    ASSERT_NO_THROW(solver.Solve(2, kFeedPerDay, 10));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0], "Did not converge.  Consider increasing count on this line");
    // The last pass is still delivered as a usable result: finite, non-negative, stored as the
    // last solution and, checked below, electroneutral.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(std::isfinite(solver.PermeateMolar[i]));
        EXPECT_GE(solver.PermeateMolar[i], 0.0);
        EXPECT_EQ(solver.LastSolution()[i], solver.PermeateMolar[i]);
    }
    EXPECT_NEAR(netCharge(solver, 2), 0.0, 1e-12 * totalEquivalents(solver, 2));

    // Loaded again because the first Solve replaced the estimates; this repeats the same failing
    // problem within the same run.
    loadUnsettlingFeed(solver);
    solver.Solve(2, kFeedPerDay, 10);
    EXPECT_EQ(host.notices.size(), 1u) << "at most one notice per run";

    solver.StartRun(&host);
    loadUnsettlingFeed(solver);
    solver.Solve(2, kFeedPerDay, 10);
    // The list was not cleared, so 2 means exactly one further notice after the restart.
    EXPECT_EQ(host.notices.size(), 2u) << "a new run notifies again";
}

// Counterpart to the test above: this feed is about 4 % out of charge balance, and that much must
// still settle without a notice.
TEST(IonSolver, ConvergedSolveGivesNoNotice) {
    ComplexIonicCalc solver;
    CountingHost host;
    solver.StartRun(&host);
    load(solver, brackishWater(), 1.1);
    solver.Solve(6, kFeedPerDay, 15);
    EXPECT_TRUE(host.notices.empty());
}

}  // namespace
}  // namespace drev::engine
