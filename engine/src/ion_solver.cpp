#include "drev/engine/ion_solver.h"

#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/host.h"

namespace drev::engine {
namespace {

using SpeciesArray = ComplexIonicCalc::SpeciesArray;
constexpr double Floor = ComplexIonicCalc::ConcentrationFloor;

// Step lengths of the march across the membrane (thickness 1, h = 1/25): ten steps
// growing from h/1024 to h/2 at the feed face, 23 full steps, ten steps shrinking from
// h/2 to h/1024 at the permeate face — 43 steps covering exactly the thickness.
struct MarchSteps {
    static constexpr int Count = 2 * ComplexIonicCalc::RefinedSteps + ComplexIonicCalc::Segments - 2;
    std::array<double, Count> length{};
    MarchSteps() {
        const double h = 1.0 / ComplexIonicCalc::Segments;
        int s = 0;
        for (int t = 1; t <= ComplexIonicCalc::RefinedSteps; ++t)
            length[s++] = std::ldexp(h, -(ComplexIonicCalc::RefinedSteps + 1 - t));
        for (int t = 1; t <= ComplexIonicCalc::Segments - 2; ++t) length[s++] = h;
        for (int t = 1; t <= ComplexIonicCalc::RefinedSteps; ++t) length[s++] = std::ldexp(h, -t);
    }
};
const MarchSteps kMarch;

// 2^k for the small step exponents of the descent and the extrapolation.
double twoTo(int k) { return std::ldexp(1.0, k); }

void requireFinite(double value, const char* what) { chk::finite(value, what); }

void requireNonNegative(double value, const char* text) {
    if (value < 0) raise(err::InvalidArgument, text);
}

}  // namespace

double ComplexIonicCalc::ChargeImbalance(const SpeciesArray& charge, SpeciesArray& conc, int count) {
    double positive = 0;
    double negative = 0;
    for (int i = 1; i <= count; ++i) {
        if (conc[i] < 0) conc[i] = 0;
        if (charge[i] > 0) positive += conc[i] * charge[i];
        if (charge[i] < 0) negative += conc[i] * charge[i];
    }
    if (positive - negative > 0)
        return chk::div(2 * (positive + negative), positive - negative, "ion charge imbalance");
    return 0;
}

void ComplexIonicCalc::BalanceCharges(const SpeciesArray& charge, SpeciesArray& conc, int count) {
    const double r = ChargeImbalance(charge, conc, count);
    const double cationDivisor = 1 + r / 2;
    const double anionDivisor = 1 - r / 2;
    for (int i = 1; i <= count; ++i) {
        // r = ±2 exactly when one side holds no equivalents: its entries are all 0 and
        // stay 0 instead of becoming 0/0.
        if (charge[i] > 0 && cationDivisor != 0) conc[i] = chk::div(conc[i], cationDivisor, "cation balance");
        if (charge[i] < 0 && anionDivisor != 0) conc[i] = chk::div(conc[i], anionDivisor, "anion balance");
    }
}

void ComplexIonicCalc::StartRun(UserHost* host) {
    host_ = host;
    noticeGiven_ = false;
}

void ComplexIonicCalc::NotifyNotConverged() {
    if (noticeGiven_) return;
    noticeGiven_ = true;
    if (host_) host_->notify(NotConvergedNotice);
}

void ComplexIonicCalc::Solve(int count, double feedFlowPerDay, double fluxPerDay) {
    if (count < 1) return;
    if (count > MaxSpecies) raise(err::SubscriptOutOfRange, "Ion transport: more than 20 charged species");

    requireFinite(feedFlowPerDay, "ion transport feed flow");
    requireFinite(fluxPerDay, "ion transport flux");
    requireFinite(ElementArea, "ion transport element area");
    requireNonNegative(fluxPerDay, "Ion transport: the permeate flux is negative");
    requireNonNegative(ElementArea, "Ion transport: the element area is negative");
    const double permeateFlow = chk::finite(fluxPerDay * ElementArea, "ion transport permeate flow");
    const double midElementFlow = feedFlowPerDay - permeateFlow / 2;
    if (!(midElementFlow > 0))
        raise(err::InvalidArgument,
              "Ion transport: the feed flow must exceed half the permeate flow of the element");

    for (int i = 1; i <= count; ++i) {
        requireFinite(SpeciesCharge[i], "ion charge");
        requireFinite(SpeciesB[i], "ion passage coefficient");
        requireFinite(FeedMolar[i], "ion feed concentration");
        requireFinite(PermeateMolar[i], "ion permeate estimate");
        requireFinite(PolarizationFactor[i], "ion polarization factor");
        requireNonNegative(SpeciesB[i], "Ion transport: a passage coefficient (B value) is negative");
        requireNonNegative(FeedMolar[i], "Ion transport: a feed concentration is negative");
    }

    const bool sameCount = count == speciesCount_;
    speciesCount_ = count;
    feedFlowPerDay_ = feedFlowPerDay;
    fluxPerDay_ = fluxPerDay;
    permeateFlow_ = permeateFlow;
    midElementFlow_ = midElementFlow;

    SelectActiveSpecies(count);
    if (activeCount_ > 0) {
        if (sameCount)
            ChooseStartEstimate();
        else
            TrialPermeate = Compact(PermeateMolar);
        RefinePermeate();

        // The floors and the mid-element correction of the trial can leave a tiny charge
        // error; the solution handed back is the electroneutral one when both signs pass.
        for (int i = 1; i <= activeCount_; ++i)
            if (TrialPermeate[i] < 0) TrialPermeate[i] = 0;
        bool hasCation = false;
        bool hasAnion = false;
        for (int i = 1; i <= activeCount_; ++i) {
            hasCation = hasCation || (charge_[i] > 0 && TrialPermeate[i] > 0);
            hasAnion = hasAnion || (charge_[i] < 0 && TrialPermeate[i] > 0);
        }
        if (hasCation && hasAnion) BalanceCharges(charge_, TrialPermeate, activeCount_);
    }

    for (int i = 1; i <= count; ++i) PermeateMolar[i] = 0;
    for (int a = 1; a <= activeCount_; ++a) PermeateMolar[activeSpecies_[a]] = TrialPermeate[a];
    for (int i = 1; i <= count; ++i) lastSolution_[i] = PermeateMolar[i];
}

void ComplexIonicCalc::SelectActiveSpecies(int count) {
    activeCount_ = 0;
    for (int i = 1; i <= count; ++i) {
        // Without passage or without feed the species cannot reach the permeate.
        if (SpeciesB[i] == 0 || FeedMolar[i] == 0) continue;
        const int a = ++activeCount_;
        activeSpecies_[a] = i;
        charge_[a] = SpeciesCharge[i];
        fluxOverB_[a] = chk::div(fluxPerDay_, SpeciesB[i], "flux over passage coefficient");
        feed_[a] = FeedMolar[i];
        inverseFeed_[a] = chk::div(1.0, FeedMolar[i], "ion feed concentration");
        polarization_[a] = PolarizationFactor[i];
    }
}

ComplexIonicCalc::SpeciesArray ComplexIonicCalc::Compact(const SpeciesArray& callerArray) const {
    SpeciesArray working{};
    for (int a = 1; a <= activeCount_; ++a) working[a] = callerArray[activeSpecies_[a]];
    return working;
}

void ComplexIonicCalc::ChooseStartEstimate() {
    const SpeciesArray estimate = Compact(PermeateMolar);
    const SpeciesArray previous = Compact(lastSolution_);
    const double estimateNorm = ResidualNorm(estimate);
    const double previousNorm = ResidualNorm(previous);
    TrialPermeate = estimateNorm > previousNorm ? previous : estimate;
}

// Outer loop: descent and simplex, then extrapolation of the pass's change. Ends when
// a pass changes the permeate by less than the tolerance (Σ |2·ΔCt/Cf|), or after
// MaxPasses passes with the last pass's permeate and one notice to the host.
void ComplexIonicCalc::RefinePermeate() {
    const int n = activeCount_;
    SpeciesArray previous{};
    SpeciesArray change{};
    bool converged = false;
    const double tolerance = Tolerance * ToleranceFactor;
    for (int pass = 1; pass <= MaxPasses && !converged; ++pass) {
        DescentAndSimplex(tolerance);

        double passChange = 0;
        for (int i = 1; i <= n; ++i) {
            passChange += std::fabs(2 * (TrialPermeate[i] - previous[i]) * inverseFeed_[i]);
            change[i] = TrialPermeate[i] - previous[i];
            previous[i] = TrialPermeate[i];
        }

        // Extrapolation: repeat the pass's change once, twice, four times, … as long as
        // the mismatch does not grow; the step that makes it grow is undone.
        double best = ResidualNorm(TrialPermeate);
        for (int t = 0;; ++t) {
            if (t >= MaxExtrapolationSteps) {
                previous = TrialPermeate;
                break;
            }
            previous = TrialPermeate;
            const double factor = twoTo(t);
            for (int i = 1; i <= n; ++i) {
                TrialPermeate[i] += change[i] * factor;
                if (TrialPermeate[i] < 0) TrialPermeate[i] = Floor;
            }
            BalanceCharges(charge_, TrialPermeate, n);
            const double trial = ResidualNorm(TrialPermeate);
            if (trial > best) {
                TrialPermeate = previous;
                break;
            }
            best = trial;
        }

        converged = passChange < tolerance;
    }
    if (!converged) NotifyNotConverged();
}

void ComplexIonicCalc::DescentAndSimplex(double tol) {
    const int n = activeCount_;
    Vertices simplex{};
    VertexValues values{};

    BalanceCharges(charge_, TrialPermeate, n);
    IntegrateMembrane();
    SpeciesArray start{};     // X0: the best point so far
    SpeciesArray residual{};  // R0: its residual, the descent direction
    for (int i = 1; i <= n; ++i) {
        if (TrialPermeate[i] < Floor) TrialPermeate[i] = Floor;
        start[i] = TrialPermeate[i];
        residual[i] = Residual[i];
    }
    double mismatch = MismatchOfResidual();
    simplex[n + 1] = TrialPermeate;
    values[n + 1] = mismatch;

    // Descent along the residual with step 1/2^k: a rejected step halves the next one,
    // an accepted step doubles it again (down to 1/4). Ends after more than 100 accepted
    // steps, at an exponent above 10 or below the tolerance.
    int k = 1;
    int accepted = 0;
    bool done = false;
    while (!done) {
        const double scale = twoTo(k);
        auto recomputeThrough = [&](int j) {
            for (int i = 1; i <= j; ++i) TrialPermeate[i] = start[i] + residual[i] / scale;
        };
        for (int j = 1; j <= n; ++j) {
            TrialPermeate[j] = start[j] + residual[j] / scale;
            if (TrialPermeate[j] < 0) {
                const double lambda = chk::div((Floor - start[j]) * scale, residual[j], "descent step");
                for (int m = 1; m <= j; ++m) residual[m] *= lambda;
                recomputeThrough(j);
            }
            if (TrialPermeate[j] > MaxDescentGrowth * start[j]) {
                const double lambda = chk::div(MaxDescentGrowth * start[j], residual[j] * scale, "descent step");
                for (int m = 1; m <= j; ++m) residual[m] *= lambda;
                recomputeThrough(j);
            }
        }
        if (k > MaxDescentExponent || accepted > MaxAcceptedSteps) done = true;

        BalanceCharges(charge_, TrialPermeate, n);
        IntegrateMembrane();
        const double trial = MismatchOfResidual();
        if (trial < mismatch) {
            ++accepted;
            mismatch = trial;
            start = TrialPermeate;
            residual = Residual;
            simplex[n + 1] = TrialPermeate;
            values[n + 1] = mismatch;
            if (k > 2) --k;
            if (mismatch < tol) done = true;
        } else {
            ++k;
        }
    }
    if (mismatch <= tol) {
        TrialPermeate = start;  // the best point of the descent, not its last trial
        return;
    }

    // Downhill simplex around the descent's best point.
    for (int j = 1; j <= n; ++j) {
        TrialPermeate = start;
        if (std::fabs(chk::div(residual[j], start[j], "simplex start")) > tol) {
            TrialPermeate[j] = start[j] + 0.5 * residual[j];
            if (TrialPermeate[j] < Floor) TrialPermeate[j] = Floor;
        } else {
            TrialPermeate[j] = start[j] + std::fabs(tol * start[j]);
        }
        BalanceCharges(charge_, TrialPermeate, n);
        IntegrateMembrane();
        simplex[j] = TrialPermeate;
        values[j] = MismatchOfResidual();
    }
    NelderMeadSimplex(simplex, values, n, tol);

    int best = 1;
    for (int i = 2; i <= n + 1; ++i)
        if (values[i] < values[best]) best = i;
    TrialPermeate = simplex[best];  // the best vertex, not the last point evaluated
}

// Downhill simplex (reflection −1, expansion 2, contraction and shrink 0.5). Ends when
// the best and worst vertex values differ by less than tol/2 or after 50 counted
// evaluations (reflections are not counted); the caller takes the best vertex.
void ComplexIonicCalc::NelderMeadSimplex(Vertices& simplex, VertexValues& values, int n, double tol) {
    auto sumVertices = [&](SpeciesArray& sum) {
        for (int j = 1; j <= n; ++j) {
            sum[j] = 0;
            for (int i = 1; i <= n + 1; ++i) sum[j] += simplex[i][j];
        }
    };
    SpeciesArray pointSum{};
    sumVertices(pointSum);
    int evaluations = 0;
    for (;;) {
        int lo = 1;
        int hi = values[1] > values[2] ? 1 : 2;
        for (int i = 1; i <= n + 1; ++i) {
            if (values[i] < values[lo]) lo = i;
            if (values[i] > values[hi]) hi = i;
        }
        if (2 * std::fabs(values[hi] - values[lo]) < tol || evaluations >= MaxSimplexEvaluations) return;

        const double reflected = TrySimplexPoint(simplex, values, pointSum, n, hi, -1.0);
        if (reflected <= values[lo]) {
            TrySimplexPoint(simplex, values, pointSum, n, hi, 2.0);
            ++evaluations;
            continue;
        }
        const double saved = values[hi];
        const double contracted = TrySimplexPoint(simplex, values, pointSum, n, hi, 0.5);
        ++evaluations;
        if (contracted >= saved) {
            for (int i = 1; i <= n + 1; ++i) {
                if (i == lo) continue;
                for (int j = 1; j <= n; ++j) simplex[i][j] = 0.5 * (simplex[i][j] + simplex[lo][j]);
                values[i] = ResidualNorm(simplex[i]);
            }
            evaluations += n;
            sumVertices(pointSum);
        }
    }
}

double ComplexIonicCalc::TrySimplexPoint(Vertices& simplex, VertexValues& values, SpeciesArray& pointSum,
                                         int n, int worst, double factor) {
    const double a1 = chk::div(1 - factor, n, "simplex point");
    const double a2 = a1 - factor;
    SpeciesArray point{};
    for (int j = 1; j <= n; ++j) {
        point[j] = a1 * pointSum[j] - a2 * simplex[worst][j];
        if (point[j] < 0) point[j] = Floor;
    }
    BalanceCharges(charge_, point, n);
    const double value = ResidualNorm(point);
    if (value < values[worst]) {
        values[worst] = value;
        for (int j = 1; j <= n; ++j) pointSum[j] += point[j] - simplex[worst][j];
        simplex[worst] = point;
    }
    return value;
}

double ComplexIonicCalc::ResidualNorm(const SpeciesArray& conc) {
    TrialPermeate = conc;
    IntegrateMembrane();
    return MismatchOfResidual();
}

double ComplexIonicCalc::MismatchOfResidual() const {
    double sum = 0;
    for (int i = 1; i <= activeCount_; ++i) sum += std::fabs(Residual[i]) * inverseFeed_[i];
    return chk::finite(sum, "ion transport mismatch");
}

void ComplexIonicCalc::IntegrateMembrane() {
    const int n = activeCount_;
    // Feed side at mid-element, raised to the membrane wall by polarization.
    for (int i = 1; i <= n; ++i) {
        double bulk = chk::div(feed_[i] * feedFlowPerDay_ - permeateFlow_ * TrialPermeate[i] / 2,
                               midElementFlow_, "mid-element concentration");
        // A trial permeate richer than the mass balance allows: half the feed stays on
        // the feed side and the trial is cut to what the permeate can carry. (At exactly 0
        // the wall ratio below would divide by zero; P > 0 here since Cf·Q > 0.)
        if (bulk <= 0) {
            bulk = feed_[i] / 2;
            TrialPermeate[i] = chk::div(midElementFlow_ * bulk, permeateFlow_ / 2, "mid-element permeate");
        }
        double ratio = chk::div((bulk - TrialPermeate[i]) * polarization_[i] + TrialPermeate[i], bulk,
                                "wall concentration ratio");
        if (ratio < 1) ratio = 1;
        WallMolar[i] = ratio * bulk;
    }
    BalanceCharges(charge_, WallMolar, n);

    // March across the membrane; every species uses the field of the step's start.
    for (double step : kMarch.length) {
        double driving = 0;
        double conductance = 0;
        for (int k = 1; k <= n; ++k) {
            driving -= charge_[k] * fluxOverB_[k] * TrialPermeate[k];
            conductance += charge_[k] * charge_[k] * WallMolar[k];
        }
        // Without charged species on the path no field is needed to keep neutrality.
        const double field = conductance > 0 ? chk::div(driving, conductance, "membrane field") : 0.0;
        for (int m = 1; m <= n; ++m) {
            WallMolar[m] += step * (-TrialPermeate[m] * fluxOverB_[m] - field * charge_[m] * WallMolar[m]);
            if (WallMolar[m] < 0) WallMolar[m] = Floor;
        }
    }
    for (int i = 1; i <= n; ++i) Residual[i] = WallMolar[i] - TrialPermeate[i];
}

}  // namespace drev::engine
