#include "drev/engine/spiral_wound_element.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/engine/element_type.h"
#include "drev/engine/membrane.h"
#include "drev/engine/permeability.h"
#include "drev/engine/polarization.h"
#include "drev/engine/stream.h"
#include "drev/engine/last_value.h"
#include "solution_properties.h"
#include "stream_chemistry.h"
#include "wide_vectors.h"

namespace drev::engine {

namespace k = element_constants;

/// The working streams and per-solute arrays of one calculation, kept from call to call
/// so that the iterations allocate nothing. Arrays are indexed by solute position − 1.
/// During the flux iteration the permeate's and the wall stream's concentrations live in
/// `permeate` and `wall`; the streams receive them when it ends.
struct Element::Work {
    std::unique_ptr<Stream> bypass;   // Bp: the feed's bypass, merged into the concentrate
    std::unique_ptr<Stream> wall;     // X: feed side at the membrane surface, average flow
    std::vector<double> feed;         // W_i, working feed concentrations, mg/L
    std::vector<double> bNa;          // B values of the Na reference water, gpm/ft²
    std::vector<int> charge;          // z_i
    std::vector<double> molarMass;    // M_i, g/mol
    std::vector<double> diffusion;    // D_i, 1e-9 m²/s
    std::vector<double> molar;        // c_i/M_i of the element feed
    std::vector<double> diffusivity23;  // D*_i^(2/3) of the polarization model
    std::vector<double> perDiffusivity23;  // their reciprocals
    std::vector<double> diffusivityFrom;  // the D each of them was formed from, NaN before
    std::vector<double> beta;         // polarization factors at the trial flux
    std::vector<double> previous;     // permeate concentrations before an inner pass, mg/L
    std::vector<double> permeateConcentration;  // P_i during the iteration, mg/L
    std::vector<double> wallConcentration;      // X_i during the iteration, mg/L
    std::size_t carbonicAcid = 0;     // position − 1 of "H2CO3"
    solution::ChargeGroups groups;    // positions by the sign of z_i
    // Terms of the temperature alone (and of the membrane's coefficients): the elements of
    // a plant see few temperatures.
    LastValue<1> viscosityFactor;     // of the kinematic viscosity
    LastValue<3> waterTemperatureFactor;   // of the A value

    void resize(std::size_t n) {
        for (std::vector<double>* v : {&feed, &bNa, &molarMass, &diffusion, &molar, &diffusivity23, &perDiffusivity23, &beta,
                                       &previous, &permeateConcentration, &wallConcentration})
            v->resize(n);
        charge.resize(n);
        diffusivityFrom.resize(n, std::numeric_limits<double>::quiet_NaN());
    }
    // The permeate's or the wall stream's concentrations with the solutes' charges and
    // molar masses, for the solution properties.
    solution::ArraySolutes permeateSolutes() { return {permeateConcentration, charge, molarMass, &groups}; }
    solution::ArraySolutes wallSolutes() { return {wallConcentration, charge, molarMass, &groups}; }
};

namespace {

#if DREV_WIDE_VECTORS
// capAtFeed four at a time from the first solute; returns how many it capped.
__attribute__((target("avx2"))) std::size_t capAtFeedByFour(double* p, const double* feed, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(p + i, _mm256_min_pd(_mm256_loadu_pd(feed + i), _mm256_loadu_pd(p + i)));
    return i;
}

// The element's wall concentrations (averageAndWall) four at a time from the first solute,
// each operation the one of its two-lane loop (blendv_pd takes the second value where the
// mask is set, as and/andnot/or do); returns how many it formed.
__attribute__((target("avx2"))) std::size_t wallByFour(const double* feed, const double* permeate, const double* beta,
                                                       double* wallOut, std::size_t n, double feedFlow,
                                                       double averageFlow, double perAverageFlow) {
    const __m256d flowIn = _mm256_set1_pd(feedFlow), flowLeft = _mm256_set1_pd(feedFlow - averageFlow);
    const __m256d perFlow = _mm256_set1_pd(perAverageFlow), two = _mm256_set1_pd(2.0), zero = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d f = _mm256_loadu_pd(feed + i), pi = _mm256_loadu_pd(permeate + i);
        const __m256d balance =
            _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(f, flowIn), _mm256_mul_pd(flowLeft, pi)), perFlow);
        const __m256d negative = _mm256_cmp_pd(balance, zero, _CMP_LT_OS);
        const __m256d a = _mm256_blendv_pd(balance, _mm256_div_pd(f, two), negative);
        const __m256d raised =
            _mm256_max_pd(a, _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(a, pi), _mm256_loadu_pd(beta + i)), pi));
        const __m256d positive = _mm256_cmp_pd(a, zero, _CMP_GT_OS);
        _mm256_storeu_pd(wallOut + i, _mm256_blendv_pd(a, raised, positive));
    }
    return i;
}

// The damping of the inner passes four at a time from the first solute, each operation the
// one of its two-lane loop; clears allConverged and innerDone as that loop does. Returns how
// many solutes it went through.
struct Damping {
    double tolerance, negligible, largeChange;
    bool halfDamping, extraDamping, narrow;
};
__attribute__((target("avx2"))) std::size_t dampByFour(double* p, const double* previous, std::size_t n,
                                                       const Damping& d, bool& allConverged, bool& innerDone) {
    const __m256d tolerance = _mm256_set1_pd(d.tolerance), negligible = _mm256_set1_pd(d.negligible);
    const __m256d largeChange = _mm256_set1_pd(d.largeChange);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    const __m256d ofPrevious = _mm256_set1_pd(d.halfDamping ? 0.5 : 0.25);
    const __m256d ofNew = _mm256_set1_pd(d.halfDamping ? 0.5 : 0.75), half = _mm256_set1_pd(0.5);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d pi = _mm256_loadu_pd(p + i), q = _mm256_loadu_pd(previous + i);
        const __m256d change = _mm256_sub_pd(pi, q);
        const __m256d notConverged = _mm256_and_pd(
            _mm256_cmp_pd(_mm256_and_pd(change, magnitude), _mm256_mul_pd(tolerance, _mm256_add_pd(q, pi)), _CMP_GT_OS),
            _mm256_cmp_pd(pi, negligible, _CMP_GT_OS));
        if (_mm256_movemask_pd(notConverged) == 0) continue;
        allConverged = false;
        if (d.narrow ||
            _mm256_movemask_pd(_mm256_and_pd(notConverged, _mm256_cmp_pd(change, largeChange, _CMP_GT_OS))) != 0)
            innerDone = false;
        __m256d damped = _mm256_add_pd(_mm256_mul_pd(ofPrevious, q), _mm256_mul_pd(ofNew, pi));
        if (d.extraDamping) damped = _mm256_add_pd(_mm256_mul_pd(half, q), _mm256_mul_pd(half, damped));
        _mm256_storeu_pd(p + i, _mm256_blendv_pd(pi, damped, notConverged));
    }
    return i;
}
#endif

// p[i] = min(p[i], feed[i]) for i < n: no solute ends above its feed value. Two at a time
// where the processor has SSE2: min_pd(f, p) is (f < p ? f : p), which is std::min(p, f).
void capAtFeed(double* p, const double* feed, std::size_t n) {
    std::size_t i = 0;
#if DREV_WIDE_VECTORS
    if (wide::available()) i = capAtFeedByFour(p, feed, n);
#endif
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2) _mm_storeu_pd(p + i, _mm_min_pd(_mm_loadu_pd(feed + i), _mm_loadu_pd(p + i)));
#endif
    for (; i < n; ++i) p[i] = std::min(p[i], feed[i]);
}


// The message for a feed whose charges are too far from balance for the film model of
// polarization: the totals of both signs and the ion that would balance them, sodium for
// too many anions and chloride for too many cations (the ions that balance a water before
// it is calculated).
std::string unbalancedWater(const colSolutes& solutes, const std::vector<int>& charge, const std::vector<double>& molar) {
    double cations = 0, anions = 0;   // meq/L
    for (std::size_t i = 0; i < charge.size(); ++i) {
        const double equivalents = charge[i] * std::max(molar[i], 0.0);   // amounts present only
        if (equivalents > 0) cations += equivalents;
        else anions -= equivalents;
    }
    const bool anionExcess = anions > cations;
    const char* id = anionExcess ? "Na" : "Cl";
    double present = 0;
    for (const Solute& solute : solutes)
        if (equalsIgnoreCase(solute.ID, id)) present += solute.Concentration;
    auto meq = [](double value) { return WriteNumberBare(std::round(value * 100) / 100) + " meq/L"; };
    const std::string ion = anionExcess ? "sodium (Na)" : "chloride (Cl)";
    return std::string("The water's charge balance cannot be met: its ") + (anionExcess ? "anions" : "cations") + " (" +
           meq(anionExcess ? anions : cations) + ") far outweigh its " + (anionExcess ? "cations" : "anions") + " (" +
           meq(anionExcess ? cations : anions) + "), and it holds " + (present > 0 ? "too little " : "no ") + ion +
           " to balance them. Balance the water with " + ion + ".";
}

}  // namespace

void raise_part_not_set(const char* what) {
    raise(err::ObjectNotSet, std::string("The element's ") + what + " is not set", "Element");
}

Element::Element() : work_(std::make_unique<Work>()) {}
Element::~Element() = default;

std::int16_t Element::perform_calculations(bool Refine) {
    const Stream& F = required_part(Feed_Stream, "feed stream");
    Stream& P = required_part(Permeate_Stream, "permeate stream");
    Stream& C = required_part(Concentrate_Stream, "concentrate stream");
    engine::Membrane& M = required_part(Membrane, "membrane");
    const engine::ElementType& E = required_part(ElementType, "element type");

    const double bypassFactor = E.Bypass_Flow_Factor;
    if (!(bypassFactor >= 0 && bypassFactor <= 1))
        raise(err::InvalidArgument,
              "The bypass flow factor of element construction \"" + E.ID +
                  "\" must lie between 0 and 1",
              "Element");

    // Streams and per-solute data of this call; a change of the solute list (a new run)
    // makes new working streams.
    const colSolutes& fed = F.Solute();
    const std::size_t n = static_cast<std::size_t>(fed.Count());
    if (static_cast<std::size_t>(P.Solute().Count()) != n ||
        static_cast<std::size_t>(C.Solute().Count()) != n)
        raise(err::SubscriptOutOfRange, "The element's streams do not hold the same solutes",
              "Element");
    Work& w = *work_;
    if (!working_ || static_cast<std::size_t>(working_->Solute().Count()) != n) {
        working_ = std::make_unique<Stream>();
        w.bypass = std::make_unique<Stream>();
        w.wall = std::make_unique<Stream>();
    }
    w.resize(n);
    Stream& W = *working_;
    Stream& Bp = *w.bypass;
    Stream& X = *w.wall;

    // 1. Bypass and working feed; W.Pressure holds the trans-membrane pressure until the end.
    Bp.copy_from(F);
    Bp.flow = bypassFactor * F.flow;
    W.copy_from(F);
    W.flow -= Bp.flow;
    W.Pressure -= P.Pressure;
    const double TMP = W.Pressure;   // psi

    // 2. No driving pressure.
    if (TMP < 0) {
        P.flow = 0;
        C.copy_from(F);
        return element_status::NoPermeate;
    }
    // 3. Nothing to treat: whatever bypasses the membrane leaves as concentrate.
    if (W.flow <= 0) {
        P.flow = 0;
        C.copy_from(Bp);
        return element_status::AllPermeate;
    }
    // 4. Beyond any solution.
    const colSolutes& Ws = W.Solute();
    double S = 0;   // mg/L
    for (std::size_t i = 0; i < n; ++i) {
        w.feed[i] = Ws[i].Concentration;
        // A water holds no less than nothing of a solute; a negative amount would turn a
        // cation's charge into an anion's and the totals below into nonsense.
        if (w.feed[i] < 0)
            raise(err::InvalidArgument,
                  "The element's feed holds a negative concentration of " + Ws[i].ID + " (" +
                      WriteNumberBare(w.feed[i]) + " mg/L)",
                  "Element");
        S += w.feed[i];
    }
    if (S > k::MaximumTotalSolids) {
        P.flow = 0;
        C.copy_from(F);
        return element_status::NoPermeate;
    }

    // Per-solute data that stays fixed for the call.
    {
        if (M.B_value_Na_stream.Count() < static_cast<long>(n))
            raise(err::SubscriptOutOfRange,
                  "The membrane has fewer B values than the run has solutes", "Element");
        // The charge groups and their reciprocal molar masses are formed again only when a
        // charge or a molar mass differs from the last call's (a new solute list): the
        // same values give the same groups.
        bool sameSolutes = w.groups.perMolarMass.size() == n;
        for (std::size_t i = 0; i < n; ++i) {
            const Solute& solute = fed[i];
            const int charge = solute.Ionic_Charge();
            const double molarMass = chk::divisor(solute.Molecular_Weight(), "molecular weight of a solute");
            sameSolutes = sameSolutes && w.charge[i] == charge && w.molarMass[i] == molarMass;
            w.charge[i] = charge;
            w.molarMass[i] = molarMass;
            w.diffusion[i] = solute.Diffusion_Constant();
            w.molar[i] = chk::div(solute.Concentration, molarMass, "molecular weight of a solute");
            w.bNa[i] = M.B_value_Na_stream.Item(static_cast<long>(i + 1)).Value;
        }
        if (!sameSolutes) w.groups.form(w.charge, w.molarMass);
        // Found again only when the solute list changed: keys are unique without regard to
        // case, so the solute found last time, when it still bears the name, is the one.
        if (!(w.carbonicAcid < n && equalsIgnoreCase(Ws[w.carbonicAcid].ID, "H2CO3"))) {
            const Solute& carbonicAcid = W.Solute().Item(CollectionIndex("H2CO3"));
            w.carbonicAcid = static_cast<std::size_t>(&carbonicAcid - &Ws[0]);
        }
    }
    const std::size_t h = w.carbonicAcid;

    // 5. Permeability, B values at the working feed, flux cap and the first flux.
    const double pi_f = solution::osmoticPressure(solution::ConstArraySolutes(w.feed, w.charge, w.molarMass, &w.groups),
                                                  W.temperature);   // psi, the working feed's
    const PermeabilityData permeability{M.A_value, M.PercentPolysulfoneSolids, E.Leaf_Length};
    const double A_eff = effective_permeability(permeability, W.temperature, pi_f, TMP) *
                         M.Fouling_Factor *
                         w.waterTemperatureFactor(permeability_temperature_factor, M.A_TCF_Factor_Lo,
                                                  M.A_TCF_Factor_Hi, F.temperature);   // gpm/(ft²·psi)
    M.Feed_Stream = &W;
    M.CalculateDms();
    const double area = E.Effective_Surface_Area * k::SquareFeetPerSquareMetre;   // ft²
    const double Jcap =
        std::min({TMP * A_eff,
                  k::MaximumFeedFraction * chk::div(W.flow, area, "membrane area of the element"),
                  k::MaximumFlux});
    P.temperature = W.temperature;

    const FeedChannel channel{E.Brine_Thickness, E.Path_Length, E.Effective_Surface_Area};
    const ReynoldsCorrelation friction{E.Pressure_Drop_Coefficient, E.Pressure_Drop_Exponent};
    // Stream::kinematic_viscosity with the temperature term kept from call to call.
    auto kinematicViscosity = [&w](const Stream& s) {
        return solution::kinematicViscosity(chemistry::totalConcentration(s.Solute()),
                                            w.viscosityFactor(solution::viscosityTemperatureFactor, s.temperature));
    };
    auto pressureDrop = [&](const Stream& s) {
        return feed_channel_pressure_drop(channel, friction, s.flow, [&] { return kinematicViscosity(s); });
    };

    colSolutes& Ps = P.Solute();
    std::vector<double>& p = w.permeateConcentration;   // P_i until the iteration ends
    std::vector<double>& x = w.wallConcentration;       // X_i until the iteration ends
    for (std::size_t i = 0; i < n; ++i) p[i] = Ps[i].Concentration;
    solution::ArraySolutes permeate = w.permeateSolutes();
    solution::ArraySolutes wall = w.wallSolutes();
    double lo = 0, hi = Jcap;
    // Osmotic pressure per mg/L of the working feed; a feed without solutes has none.
    const double r = S > 0 ? pi_f / S : 0.0;
    double pi_p = r * solution::totalConcentration(permeate);
    double dP = pressureDrop(W);   // psi; the working feed does not change in the estimate
    double J = (TMP - dP / 2 - pi_f + pi_p) * A_eff;
    if (J > hi) J = hi;
    if (J < lo) J = (lo + hi) / 2;

    // The tolerances of this call.
    const double estimateTolerance = k::EstimateTolerance * ToleranceFactor;
    const double innerTolerance = k::InnerRelativeTolerance * ToleranceFactor;
    const double innerNegligible = k::InnerNegligible * ToleranceFactor;   // mg/L
    const double innerLargeChange = k::InnerLargeChange * ToleranceFactor;   // mg/L
    const double bracketTolerance = k::BracketTolerance * ToleranceFactor;

    // 6. First estimate without polarization, osmotic pressure linear in the total.
    //    Ends when π_p changes by less than 0.5 % or not at all (a permeate without
    //    solutes keeps π_p at 0); more than MaxEstimatePasses passes is an error.
    for (int pass = 1;; ++pass) {
        if (pass > k::MaxEstimatePasses)
            raise(err::EngineNotConverged,
                  "The element's first flux estimate did not converge in " +
                      std::to_string(k::MaxEstimatePasses) + " passes",
                  "Element");
        const double J_old = J, pi_old = pi_p;
        if (plainPassageFlux(J))
            for (std::size_t i = 0; i < n; ++i) p[i] = w.feed[i] * passageAtPlainFlux(w.bNa[i], J);
        else
            for (std::size_t i = 0; i < n; ++i) p[i] = w.feed[i] * solution_diffusion_passage(w.bNa[i], J);
        p[h] = w.feed[h];
        solution::correctChargeImbalance(permeate);
        pi_p = r * solution::totalConcentration(permeate);
        J = chk::finite((TMP - dP / 2 - pi_f + pi_p) * A_eff, "estimated flux of the element");
        if (J < J_old && J_old < hi) hi = J_old;
        if (J > J_old && J_old > lo) lo = J_old;
        // The plain step is a fixed-point iteration. Where the flux and the permeate's
        // osmotic pressure pull against each other about equally (a trans-membrane pressure
        // barely above the feed's osmotic pressure, far down a long vessel) it swings
        // across the fixed point and closes in by a fraction of a percent per pass; from
        // pass EstimatePlainPasses on each pass bisects the bracket instead.
        if (!(lo < J && J < hi) || pass >= k::EstimatePlainPasses) J = (hi + lo) / 2;
        if (estimateTolerance * pi_p > std::fabs(pi_old - pi_p) || pi_p == pi_old) break;
    }

    // 7. Main iteration on the bracket [lo, hi].
    lo = 0;
    hi = Jcap;
    const bool nanofiltration = Refine && ChargedIons != nullptr &&
                                RoughCalculationPrefix.size() == 4 &&
                                M.ID.starts_with(RoughCalculationPrefix);
    if (polarization_diffusivities(w.charge, w.diffusion, w.molar, w.diffusivity23, w.diffusivityFrom) < n)
        raise(err::InvalidArgument, unbalancedWater(fed, w.charge, w.molar), "Element");
    for (std::size_t i = 0; i < n; ++i)
        w.perDiffusivity23[i] = chk::div(1.0, w.diffusivity23[i], "mass-transfer coefficient");
    const double feedViscosity = kinematicViscosity(F);   // m²/s
    const double feedViscosityCubeRoot = chk::pow(feedViscosity, 1.0 / 3.0, "kinematic viscosity");
    const ReynoldsCorrelation polarization{E.Polarization_Coefficient, E.Polarization_Exponent};
    X.copy_from(W);   // the wall stream keeps the working feed's temperature, pH and pressure
    colSolutes& Xs = X.Solute();
    // The wall stream's viscosity varies with its solids only: its temperature is the feed's.
    const double wallViscosityFactor = w.viscosityFactor(solution::viscosityTemperatureFactor, X.temperature);

    // Average feed-side concentrations from the balance over half the element, raised to
    // the membrane surface by the polarization factors (at least by 1).
    // The wall value a·max(((a − P)·β + P) / a, 1) is max((a − P)·β + P, a) for a > 0.
    auto averageAndWall = [&](double averageFlow) {
        const double Wf = W.flow;
        const double perAverageFlow = 1.0 / averageFlow;
        // Both sides of each choice are formed and one is taken; each value is the one the
        // branches would give, NaN included.
        const double* feed = w.feed.data();
        const double* beta = w.beta.data();
        const double* permeate = p.data();
        double* wallOut = x.data();
        std::size_t i = 0;
#if DREV_WIDE_VECTORS
        if (wide::available()) i = wallByFour(feed, permeate, beta, wallOut, n, Wf, averageFlow, perAverageFlow);
#endif
#if defined(__SSE2__)
        // Two solutes at a time, every operation the one of the loop below in its order:
        // max_pd(a, r) is (a > r ? a : r), which is std::max(r, a).
        {
            const __m128d flowIn = _mm_set1_pd(Wf), flowLeft = _mm_set1_pd(Wf - averageFlow);
            const __m128d perFlow = _mm_set1_pd(perAverageFlow), two = _mm_set1_pd(2.0), zero = _mm_setzero_pd();
            for (; i + 2 <= n; i += 2) {
                const __m128d f = _mm_loadu_pd(feed + i), pi = _mm_loadu_pd(permeate + i);
                const __m128d balance =
                    _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(f, flowIn), _mm_mul_pd(flowLeft, pi)), perFlow);
                const __m128d negative = _mm_cmplt_pd(balance, zero);
                const __m128d a =
                    _mm_or_pd(_mm_and_pd(negative, _mm_div_pd(f, two)), _mm_andnot_pd(negative, balance));
                const __m128d raised =
                    _mm_max_pd(a, _mm_add_pd(_mm_mul_pd(_mm_sub_pd(a, pi), _mm_loadu_pd(beta + i)), pi));
                const __m128d positive = _mm_cmpgt_pd(a, zero);
                _mm_storeu_pd(wallOut + i, _mm_or_pd(_mm_and_pd(positive, raised), _mm_andnot_pd(positive, a)));
            }
        }
#endif
        for (; i < n; ++i) {
            const double pi = permeate[i];
            const double balance = (feed[i] * Wf - (Wf - averageFlow) * pi) * perAverageFlow;
            const double a = balance < 0 ? feed[i] / 2 : balance;
            const double raised = std::max((a - pi) * beta[i] + pi, a);
            wallOut[i] = a > 0 ? raised : a;
        }
        X.flow = averageFlow;
    };

    int outer = 0;   // i of the bracket iteration
    for (;;) {
        if (outer >= k::MaxOuterSteps)
            raise(err::EngineNotConverged,
                  "The element's flux did not converge in " + std::to_string(k::MaxOuterSteps) +
                      " steps",
                  "Element");
        // 8.1 Flows at the trial flux.
        P.flow = area * J;
        C.flow = std::max(W.flow - P.flow, 0.0);
        const double averageFlow = (C.flow + W.flow) / 2;
        // 8.2 Polarization at the trial flux and the average feed-side flow.
        polarization_factors(
            w.perDiffusivity23, J,
            mass_transfer_factor(channel, polarization, averageFlow, feedViscosity, feedViscosityCubeRoot), w.beta);

        bool allConverged = true;
        if (nanofiltration) {
            // 8.3 The ion model gives the charged solutes' permeate (it works on the
            // permeate stream).
            for (std::size_t i = 0; i < n; ++i) Ps[i].Concentration = p[i];
            ChargedIons->solve_charged_ions(*this, W, J, w.beta);
            for (std::size_t i = 0; i < n; ++i) p[i] = Ps[i].Concentration;
            averageAndWall(averageFlow);
        } else {
            // 8.4 Inner passes on the permeate composition.
            for (int j = 1;; ++j) {
                std::copy(p.begin(), p.end(), w.previous.begin());
                averageAndWall(averageFlow);
                solution::correctChargeImbalance(wall);
                M.perform_calculations(J, x, p, w.charge, w.molarMass, w.groups.perMolarMass, w.groups.neutral);
                // Carbon dioxide passes unchanged; no solute ends above its feed value.
                p[h] = w.feed[h];
                capAtFeed(p.data(), w.feed.data(), n);
                solution::correctChargeImbalance(permeate);

                bool innerDone = true;
                allConverged = true;
                const bool narrow = k::NarrowBracketInner * hi > hi - lo;
                const bool halfDamping = k::NarrowBracketDamping * hi > hi - lo;
                const bool extraDamping = (j + outer) % k::ExtraDampingPeriod == 9;
                // A solute that moved by more than the tolerance (and is not negligible) has
                // not converged: it is damped towards its value before the pass.
                auto damp = [&](std::size_t i) {
                    const double pi = p[i], q = w.previous[i];
                    allConverged = false;
                    if (pi - q > innerLargeChange || narrow) innerDone = false;
                    double damped = halfDamping ? 0.5 * q + 0.5 * pi : 0.25 * q + 0.75 * pi;
                    if (extraDamping) damped = 0.5 * q + 0.5 * damped;
                    p[i] = damped;
                };
                std::size_t i = 0;
#if DREV_WIDE_VECTORS
                if (wide::available())
                    i = dampByFour(p.data(), w.previous.data(), n,
                                   {innerTolerance, innerNegligible, innerLargeChange, halfDamping, extraDamping, narrow},
                                   allConverged, innerDone);
#endif
#if defined(__SSE2__)
                // Two solutes at a time, every operation the one of the loop below in its
                // order; the damped value is taken where the test fails.
                {
                    const __m128d tolerance = _mm_set1_pd(innerTolerance), negligible = _mm_set1_pd(innerNegligible);
                    const __m128d largeChange = _mm_set1_pd(innerLargeChange);
                    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
                    const __m128d ofPrevious = _mm_set1_pd(halfDamping ? 0.5 : 0.25);
                    const __m128d ofNew = _mm_set1_pd(halfDamping ? 0.5 : 0.75), half = _mm_set1_pd(0.5);
                    for (; i + 2 <= n; i += 2) {
                        const __m128d pi = _mm_loadu_pd(p.data() + i), q = _mm_loadu_pd(w.previous.data() + i);
                        const __m128d change = _mm_sub_pd(pi, q);
                        const __m128d notConverged =
                            _mm_and_pd(_mm_cmpgt_pd(_mm_and_pd(change, magnitude), _mm_mul_pd(tolerance, _mm_add_pd(q, pi))),
                                       _mm_cmpgt_pd(pi, negligible));
                        if (_mm_movemask_pd(notConverged) == 0) continue;
                        allConverged = false;
                        if (narrow || _mm_movemask_pd(_mm_and_pd(notConverged, _mm_cmpgt_pd(change, largeChange))) != 0)
                            innerDone = false;
                        __m128d damped = _mm_add_pd(_mm_mul_pd(ofPrevious, q), _mm_mul_pd(ofNew, pi));
                        if (extraDamping) damped = _mm_add_pd(_mm_mul_pd(half, q), _mm_mul_pd(half, damped));
                        _mm_storeu_pd(p.data() + i,
                                      _mm_or_pd(_mm_and_pd(notConverged, damped), _mm_andnot_pd(notConverged, pi)));
                    }
                }
#endif
                for (; i < n; ++i) {
                    const double pi = p[i], q = w.previous[i];
                    if (std::fabs(pi - q) > innerTolerance * (q + pi) && pi > innerNegligible) damp(i);
                }
                p[h] = w.feed[h];
                if (!allConverged) solution::correctChargeImbalance(permeate);
                if (j + outer > k::InnerOuterLimit) {
                    allConverged = true;
                    break;
                }
                if (innerDone) break;
            }
        }

        // 8.5 Driving pressure at the wall. A drop beyond the trans-membrane pressure is
        //     held at it: the feed side cannot lose more than it has over the permeate.
        // The membrane formed the wall stream's molar concentrations at its last pass.
        // The wall stream's solids and viscosity (sums and products that raise nothing) come
        // first, so that the processor forms them while it forms the osmotic pressures.
        const double wallViscosity =
            solution::kinematicViscosity(solution::totalConcentration(wall), wallViscosityFactor);   // m²/s
        double pi_w, pi_perm;   // psi
        if (nanofiltration || M.feed_molar().size() != n) {
            pi_w = solution::osmoticPressure(wall, X.temperature);
            pi_perm = solution::osmoticPressure(permeate, P.temperature);
        } else {
            solution::osmoticPressuresOfCharged(
                solution::ArraySolutesWithMolar(solution::ConstArraySolutes(x, w.charge, w.molarMass, &w.groups),
                                                M.feed_molar()),
                X.temperature, permeate, P.temperature, pi_w, pi_perm);
        }
        dP = std::min(feed_channel_pressure_drop(channel, friction, X.flow, [wallViscosity] { return wallViscosity; }),
                      TMP);
        // 8.6 Flux from the driving pressure.
        const double J_calc =
            chk::finite((TMP - dP / 2 - pi_w + pi_perm) * A_eff, "flux of the element");
        ++outer;
        // 8.7 Bracket.
        if (J_calc == J) {
            lo = J;
            hi = J;
        } else if (J_calc < J) {
            hi = J;
            if (J < k::VanishingFlux) hi = lo;
        } else {
            lo = J;
        }
        // 8.8 Next trial: the computed flux when well inside the bracket, else bisection.
        const double margin = (hi - lo) * k::TrialMargin;
        J = (lo + margin < J_calc && J_calc < hi - margin) ? J_calc : (hi + lo) / 2;
        // 8.9
        if (bracketTolerance * hi >= hi - lo && allConverged) break;
    }

    // The streams take the iteration's concentrations; the membrane is left on the wall
    // stream and the permeate, where the inner passes leave it.
    for (std::size_t i = 0; i < n; ++i) {
        Ps[i].Concentration = p[i];
        Xs[i].Concentration = x[i];
    }
    if (!nanofiltration) {
        M.Feed_Stream = &X;
        M.Permeate_Stream = &P;
    }

    // 9. Concentrate; pressures relative to the permeate until the end.
    const double concentrateOverPermeate = dP < TMP ? TMP - dP : 0.0;   // psi
    const double permeatePressure = P.Pressure;
    if (k::AllPermeateMargin * P.flow > W.flow) {
        // The whole treated flow permeates; the permeate keeps its own pressure.
        P.copy_from(W);
        P.Pressure = permeatePressure;
        C.copy_from(Bp);
        W.Pressure = permeatePressure + TMP;
        return element_status::AllPermeate;
    }
    P.temperature = W.temperature;
    P.pH = W.pH;
    C.flow = W.flow - P.flow;
    C.temperature = W.temperature;
    C.pH = W.pH;
    if (C.flow > 0) {
        colSolutes& Cs = C.Solute();
        for (std::size_t i = 0; i < n; ++i)
            Cs[i].Concentration = (W.flow * w.feed[i] - P.flow * Ps[i].Concentration) / C.flow;
    }
    P.Rebalance();
    W.Pressure = permeatePressure + TMP;
    C.Pressure = permeatePressure + concentrateOverPermeate;
    C.merge_streams(C, Bp);
    return element_status::Solved;
}

}  // namespace drev::engine
