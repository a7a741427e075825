#pragma once
// Charge-coupled ion transport across a nanofiltration membrane.
//
// The unknowns are the permeate molar concentrations Ct_i of all charged species of an
// element, solved together. For a trial permeate the solver
//   1. takes the feed-side bulk concentration at mid-element from the mass balance
//        Cb_i = (Cf_i·Q − P·Ct_i/2) / (Q − P/2)        (Q feed flow, P = J·area permeate flow),
//   2. raises it to the membrane wall with the element's polarization factor β_i,
//   3. marches the extended Nernst–Planck equation across the membrane (thickness 1):
//        dC_i/dx = −Ct_i·J/B_i − E·z_i·C_i,   E = −Σ z_k·Ct_k·J/B_k / Σ z_k²·C_k,
//      where E is the field gradient that keeps Σ z·C = 0 (electroneutrality) on the path,
// and compares the concentration reached at the permeate face with the trial permeate.
// The mismatch Σ |C_i(face) − Ct_i| / Cf_i is minimised by a residual-driven descent, a
// downhill simplex and an extrapolating outer loop.
//
// Units: concentrations molar (mg/L over the molecular weight); flows, flux and B values
// per day with the area in ft², so that J·area is the permeate flow per day and J/B is
// dimensionless.
//
// Sources: the transport is the Nernst–Planck equation (diffusion and electromigration,
// no convective term) under electroneutrality; the downhill simplex is that of Nelder &
// Mead (1965, Computer Journal 7, 308). No fitted numbers: the B values come with the
// membrane, the constants below are limits and tolerances of the numerical solution.
//
// The solver keeps its last solution between calls (a later element with the same number
// of species may start from it), so one object belongs to one engine, never to the process.
#include <array>

namespace drev {
class UserHost;
}

namespace drev::engine {

class ComplexIonicCalc {
public:
    static constexpr int MaxSpecies = 20;
    // Positions 1..MaxSpecies are used; position 0 is unused, so that species numbers
    // read as they do in the element's hand-off.
    using SpeciesArray = std::array<double, MaxSpecies + 1>;

    // Inputs the caller fills for species 1..count before Solve.
    SpeciesArray SpeciesCharge{};       // ionic charge z
    SpeciesArray SpeciesDiffusivity{};  // kept for the caller; transport uses SpeciesB
    SpeciesArray SpeciesB{};            // membrane passage coefficient, per day (same unit as the flux)
    SpeciesArray FeedMolar{};           // element feed (inlet), mol/L
    SpeciesArray PermeateMolar{};       // on entry the permeate estimate, on return the solution, mol/L
    SpeciesArray PolarizationFactor{};  // wall-to-bulk concentration factor
    double ElementArea = 0;             // ft²

    // Solves the permeate of species 1..count at the given feed flow and flux (both per
    // day). A count below 1 returns at once and changes nothing; a count above
    // MaxSpecies raises error 9. The result is non-negative and, when both cations and
    // anions pass, electroneutral. A species without passage (B = 0) or absent from the
    // feed gets a permeate of 0. Inputs that admit no mass balance (feed flow not above
    // half the permeate flow, negative flux, area, B or feed) raise error 5.
    void Solve(int count, double feedFlowPerDay, double fluxPerDay);

    // Begins a new engine run: notices go to `host` (none without a host), and the
    // non-convergence notice is given at most once until the next StartRun.
    void StartRun(UserHost* host);

    int SpeciesCount() const { return speciesCount_; }
    double FeedFlowPerDay() const { return feedFlowPerDay_; }
    double FluxPerDay() const { return fluxPerDay_; }
    const SpeciesArray& LastSolution() const { return lastSolution_; }

    // Charge balance of concentrations conc(1..count) with charges charge(1..count).
    // Negative entries are first set to 0. With Pos = Σ z·C over cations and Neg the same
    // over anions (negative): r = 2·(Pos + Neg)/(Pos − Neg) when Pos − Neg > 0, else 0.
    static double ChargeImbalance(const SpeciesArray& charge, SpeciesArray& conc, int count);
    // Divides every cation by 1 + r/2 and every anion by 1 − r/2, so that cation and anion
    // equivalents both become their former mean. A side without any equivalents stays 0
    // (the divisor is 0 exactly when that side holds nothing), so a solution of anions only
    // has its anions halved.
    static void BalanceCharges(const SpeciesArray& charge, SpeciesArray& conc, int count);

    // Iteration limits and tolerances. The outer loop ends when the change of the permeate
    // between two passes, Σ |2·ΔCt_i/Cf_i|, falls below Tolerance; after MaxPasses it
    // ends anyway, notifies the host and keeps the last pass's result.
    static constexpr double Tolerance = 0.001;
    // Multiplies Tolerance: 1 for the program; the engine's setting.
    double ToleranceFactor = 1;
    static constexpr int MaxPasses = 1000;
    static constexpr double ConcentrationFloor = 1e-7;    // mol/L
    static constexpr int Segments = 25;                   // integration segments, h = 1/25
    static constexpr int RefinedSteps = 10;               // halved steps at each membrane face
    static constexpr int MaxDescentExponent = 10;         // descent ends when the step exponent exceeds it
    static constexpr int MaxAcceptedSteps = 100;          // ... or after more accepted steps than this
    static constexpr double MaxDescentGrowth = 3;         // a descent step may not triple a concentration
    static constexpr int MaxSimplexEvaluations = 50;
    // The extrapolation repeats the last pass's change 1, 2, 4, … times while the mismatch
    // does not grow; this caps the doublings so that a flat mismatch cannot loop forever.
    static constexpr int MaxExtrapolationSteps = 20;

    static constexpr const char* NotConvergedNotice =
        "Did not converge.  Consider increasing count on this line";

private:
    using Vertices = std::array<SpeciesArray, MaxSpecies + 2>;  // simplex vertices 1..N+1
    using VertexValues = std::array<double, MaxSpecies + 2>;

    void ChooseStartEstimate();
    void RefinePermeate();
    void DescentAndSimplex(double tol);
    void NelderMeadSimplex(Vertices& simplex, VertexValues& values, int n, double tol);
    double TrySimplexPoint(Vertices& simplex, VertexValues& values, SpeciesArray& pointSum, int n,
                           int worst, double factor);
    double ResidualNorm(const SpeciesArray& conc);
    void IntegrateMembrane();
    double MismatchOfResidual() const;

    // Species of the caller that take part in the transport (B > 0 and Cf > 0), copied
    // to positions 1..activeCount_ of the working arrays below.
    void SelectActiveSpecies(int count);
    SpeciesArray Compact(const SpeciesArray& callerArray) const;
    void NotifyNotConverged();

    int speciesCount_ = 0;
    double feedFlowPerDay_ = 0;
    double fluxPerDay_ = 0;
    SpeciesArray TrialPermeate{};
    SpeciesArray WallMolar{};
    SpeciesArray Residual{};
    SpeciesArray lastSolution_{};

    int activeCount_ = 0;
    std::array<int, MaxSpecies + 1> activeSpecies_{};  // working position → caller position
    SpeciesArray charge_{};             // z of the working species
    SpeciesArray fluxOverB_{};          // J/B, dimensionless
    SpeciesArray feed_{};               // Cf
    SpeciesArray inverseFeed_{};        // 1/Cf, weights of the mismatch
    SpeciesArray polarization_{};       // β
    double midElementFlow_ = 0;         // Q − P/2
    double permeateFlow_ = 0;           // P = J·area

    UserHost* host_ = nullptr;
    bool noticeGiven_ = false;
};

}  // namespace drev::engine
