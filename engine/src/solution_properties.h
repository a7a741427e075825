#pragma once
// Properties of a solution given by its solute concentrations: the charge-balance
// correction, the osmotic pressure and the kinematic viscosity. One code serves a
// stream's solute list and the element's working arrays, through a small view of the
// solution: per solute position i (from 0) its concentration (mg/L), charge and molar
// mass (g/mol).
//
// Osmotic pressure (psi) of the charged solutes, c in mg/L, M in g/mol, m = c / M in
// mmol/L, T in °C:
//   π = Σm/1000 · F · (T + 273.15) · φ · 1.206 · (1 + 7.2E-7 · TDS) / F,  F = 1E6 / (1E6 − TDS)
//   φ = 1 − 0.47 · 1.535333333 · (I^1.5 σ − (0.001676 T + 0.054623) · Σm_c Σm_a / 1E6 · F²) / (Σm/1000 · F)
//   σ = 3 / x³ · (1 + x − 1/(1 + x) − 2 ln(1 + x)),  x = √I,  I = Σz²m / 2000 · F  (mol/kg)
// with TDS the sum of c over the charged solutes.
// Charge balance: cations scaled by A / (2 Σe_cation) and anions by A / (2 Σe_anion), A the
// sum of both, e = z·c/M meq/L; a side without any charge is left at 0.
// Kinematic viscosity, m²/s: ν = (2.66906 x² + 1.01784 x + 1.004) · 1E-6 ·
// exp(−2187 (1/298.15 − 1/(T + 273.15))), x the dissolved solids in kg/L, at most 0.25.
//
// Sources, units and validity:
//  - osmotic pressure: van 't Hoff's law π = φ · Σm · R · T with the gas constant in psi,
//    R = 0.083145 L·bar/(mol·K) = 1.206 psi·L/(mol·K), a kilogram of water taken as a
//    litre (molalities in mol/kg, T in K).
//    The osmotic coefficient φ has the form of the Debye–Hückel theory with its function
//    σ(x) (as in Harned & Owen, "The Physical Chemistry of Electrolytic Solutions", and
//    Robinson & Stokes, "Electrolyte Solutions"), at x = √I, and a cation–anion
//    interaction term of the Brønsted–Guggenheim kind; its coefficients (0.47,
//    1.535333333, 0.001676, 0.054623) and the factor 1 + 7.2E-7 · TDS are an empirical
//    fit, source unknown (range of validity not stated by the source; TDS in mg/L, T in °C).
//  - charge balance: a rule of the program, no fitted numbers.
//  - kinematic viscosity: empirical fit, source unknown (dissolved solids capped at
//    250 000 mg/L; range of validity not stated by the source). Its 1.004 mm²/s is pure
//    water's kinematic viscosity at 20 °C, taken here at the 25 °C reference of the
//    Arrhenius term as the fit has it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/engine/stream.h"
#include "wide_vectors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace drev::engine::solution {

inline constexpr double MilligramsPerKilogram = 1.0e6;   // mg/L of water taken as mg/kg
// Osmotic coefficient: Debye-Hückel slope factors and the temperature line of the
// cation-anion interaction term, each used as the correlation gives it (empirical fit,
// source unknown; see the file comment).
inline constexpr double DebyeHuckelFactor = 0.47;
inline constexpr double DebyeHuckelSlope = 1.535333333;
inline constexpr double InteractionSlope = 0.001676;     // per °C
inline constexpr double InteractionIntercept = 0.054623;
inline constexpr double OsmoticGasFactor = 1.206;        // psi per (mol/kg · K): the gas constant R
inline constexpr double OsmoticSalinityFactor = 0.00000072;  // per mg/L
// Kinematic viscosity of a salt solution at 25 °C and its Arrhenius temperature term
// (empirical fit, source unknown).
inline constexpr double ViscositySolidsCap = 250000.0;   // mg/L
inline constexpr double ViscosityQuadratic = 2.66906;
inline constexpr double ViscosityLinear = 1.01784;
inline constexpr double ViscosityPureWater = 1.004;      // 1E-6 m²/s at 25 °C
inline constexpr double ViscosityActivation = 2187.0;    // K
inline constexpr double ReferenceTemperature = 298.15;   // K

// A stream's solutes; charge and molar mass come through each solute's component
// (error 91 when it has none). `List` is colSolutes, or const colSolutes for reading.
template <class List>
class StreamSolutesOf {
public:
    static constexpr bool MolarMassesChecked = false;
    explicit StreamSolutesOf(List& solutes) : solutes_(solutes) {}
    std::size_t size() const { return static_cast<std::size_t>(solutes_.Count()); }
    double& concentration(std::size_t i) { return solutes_[i].Concentration; }
    double concentration(std::size_t i) const { return solutes_[i].Concentration; }
    int charge(std::size_t i) const { return solutes_[i].Ionic_Charge(); }
    double molarMass(std::size_t i) const { return solutes_[i].Molecular_Weight(); }

private:
    List& solutes_;
};
using StreamSolutes = StreamSolutesOf<colSolutes>;
using ConstStreamSolutes = StreamSolutesOf<const colSolutes>;

// The positions of a solute list by the sign of their charges, each group in list order,
// so that the loops over a solution of many neutral solutes touch the charged ones only.
// Sums taken over a group in list order are the sums of the loop over every position.
// With them go the reciprocals 1/M of the molar masses by position (mol/g), so that the
// loops of every flux step multiply where they would divide.
struct ChargeGroups {
    std::vector<std::size_t> cations, anions, charged, neutral;
    std::vector<double> perMolarMass;   // 1/M_i, mol/g
    std::vector<double> chargeSquared;  // z_i²
    std::vector<double> chargeValue;    // z_i, as the double it turns into in a product
    // For the charge balance four positions at a time: every bit set at a cation's
    // (an anion's) position, else none; 1 at a neutral solute's position, else 0.
    std::vector<double> cationLanes, anionLanes, neutralOnes;
    // Room for the equivalents z_i·c_i/M_i of a solution by position, meq/L.
    mutable std::vector<double> equivalents;
    // Every molar mass positive: a solute's equivalents z·c/M then carry its charge's sign
    // (or are 0), which the charge balance's sums by group rely on.
    bool positiveMolarMasses = false;

    void form(std::span<const int> charges, std::span<const double> molarMasses) {
        cations.clear();
        anions.clear();
        charged.clear();
        neutral.clear();
        perMolarMass.resize(charges.size());
        chargeSquared.resize(charges.size());
        chargeValue.resize(charges.size());
        cationLanes.resize(charges.size());
        anionLanes.resize(charges.size());
        neutralOnes.resize(charges.size());
        equivalents.resize(charges.size());
        positiveMolarMasses = true;
        const double allBits = std::bit_cast<double>(~std::uint64_t{0});
        for (std::size_t i = 0; i < charges.size(); ++i) {
            const int z = charges[i];
            (z > 0 ? cations : z < 0 ? anions : neutral).push_back(i);
            if (z != 0) charged.push_back(i);
            if (!(molarMasses[i] > 0)) positiveMolarMasses = false;
            perMolarMass[i] = 1.0 / molarMasses[i];
            chargeSquared[i] = static_cast<double>(z * z);
            chargeValue[i] = static_cast<double>(z);
            cationLanes[i] = z > 0 ? allBits : 0.0;
            anionLanes[i] = z < 0 ? allBits : 0.0;
            neutralOnes[i] = z == 0 ? 1.0 : 0.0;
        }
    }
};

// Concentrations held in an array beside the charges and molar masses of their solutes.
// `Value` is double, or const double for reading. The owner of the arrays has checked
// every molar mass with chk::divisor; it may add the groups of the charges.
template <class Value>
class ArraySolutesOf {
public:
    static constexpr bool MolarMassesChecked = true;
    ArraySolutesOf(std::span<Value> concentrations, std::span<const int> charges, std::span<const double> molarMasses,
                   const ChargeGroups* groups = nullptr)
        : c_(concentrations), z_(charges), M_(molarMasses), groups_(groups) {}
    std::size_t size() const { return c_.size(); }
    Value& concentration(std::size_t i) { return c_[i]; }
    double concentration(std::size_t i) const { return c_[i]; }
    int charge(std::size_t i) const { return z_[i]; }
    double molarMass(std::size_t i) const { return M_[i]; }
    const ChargeGroups* groups() const { return groups_; }
    std::span<Value> concentrations() const { return c_; }
    std::span<const double> molarMasses() const { return M_; }
    std::span<const int> charges() const { return z_; }

private:
    std::span<Value> c_;
    std::span<const int> z_;
    std::span<const double> M_;
    const ChargeGroups* groups_;
};
using ArraySolutes = ArraySolutesOf<double>;
using ConstArraySolutes = ArraySolutesOf<const double>;

// Concentrations in an array whose molar concentrations c / M (mmol/L) are known already,
// formed by the owner of the concentrations (the membrane forms them for its feed).
class ArraySolutesWithMolar : public ConstArraySolutes {
public:
    ArraySolutesWithMolar(const ConstArraySolutes& solutes, std::span<const double> molar)
        : ConstArraySolutes(solutes), m_(molar) {}
    double molar(std::size_t i) const { return m_[i]; }

private:
    std::span<const double> m_;
};

// Concentrations in an array with the reciprocals 1/M of their molar masses (mol/g), for
// molar concentrations c·(1/M) by multiplication.
class ArraySolutesWithReciprocals : public ConstArraySolutes {
public:
    ArraySolutesWithReciprocals(const ConstArraySolutes& solutes, std::span<const double> perMolarMass)
        : ConstArraySolutes(solutes), perM_(perMolarMass) {}
    double perMolarMass(std::size_t i) const { return perM_[i]; }
    std::span<const double> perMolarMasses() const { return perM_; }

private:
    std::span<const double> perM_;
};

// c / M of solute i, mmol/L; for checked molar masses c·(1/M), with the groups'
// reciprocals where the view has them.
template <class Solutes>
double molarConcentration(const Solutes& s, std::size_t i) {
    if constexpr (requires { s.molar(i); })
        return s.molar(i);
    else if constexpr (Solutes::MolarMassesChecked)
        return chk::finite(s.concentration(i) *
                               (s.groups() ? s.groups()->perMolarMass[i] : 1.0 / s.molarMass(i)),
                           "solute molar mass");
    else
        return chk::div(s.concentration(i), s.molarMass(i), "solute molar mass");
}

#if DREV_WIDE_VECTORS
// The charge balance of a solution in one array four positions at a time where the
// processor has AVX2 (from the first position; each returns how many it did). The first
// holds every concentration at 0 or above (max_pd(0, c) is 0 > c ? 0 : c, which is
// c < 0 ? 0 : c) and forms its equivalents z·(c·(1/M)); the second multiplies each by its
// side's factor, a neutral solute's by 1, which leaves it as it is.
__attribute__((target("avx2"))) inline std::size_t holdAndFormEquivalentsByFour(double* c, const double* charge,
                                                                             const double* perMolarMass,
                                                                             double* equivalents, std::size_t n) {
    const __m256d zero = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d held = _mm256_max_pd(zero, _mm256_loadu_pd(c + i));
        _mm256_storeu_pd(c + i, held);
        _mm256_storeu_pd(equivalents + i, _mm256_mul_pd(_mm256_loadu_pd(charge + i),
                                                        _mm256_mul_pd(held, _mm256_loadu_pd(perMolarMass + i))));
    }
    return i;
}
__attribute__((target("avx2"))) inline std::size_t scaleBySideByFour(double* c, const ChargeGroups& groups,
                                                                  double cationFactor, double anionFactor,
                                                                  std::size_t n) {
    const __m256d ofCations = _mm256_set1_pd(cationFactor), ofAnions = _mm256_set1_pd(anionFactor);
    const double* const cationLanes = groups.cationLanes.data();
    const double* const anionLanes = groups.anionLanes.data();
    const double* const neutralOnes = groups.neutralOnes.data();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d factor = _mm256_or_pd(
            _mm256_or_pd(_mm256_and_pd(_mm256_loadu_pd(cationLanes + i), ofCations),
                         _mm256_and_pd(_mm256_loadu_pd(anionLanes + i), ofAnions)),
            _mm256_loadu_pd(neutralOnes + i));
        _mm256_storeu_pd(c + i, _mm256_mul_pd(_mm256_loadu_pd(c + i), factor));
    }
    return i;
}

// correctChargeImbalanceByGroup for a solution in one array of as many positions as the
// groups have, four at a time: the same values in the same order (the sums by group in
// list order from the equivalents by position). False when the processor has no AVX2 or
// the array is not such; nothing is then changed.
template <class Solutes>
bool correctChargeImbalanceByFour(Solutes& s, const ChargeGroups& groups) {
    if constexpr (requires { s.concentrations().data(); }) {
        const std::size_t n = s.concentrations().size();
        if (!wide::available() || n != groups.equivalents.size() || n != groups.neutralOnes.size()) return false;
        double* const c = s.concentrations().data();
        const double* const charge = groups.chargeValue.data();
        const double* const perMolarMass = groups.perMolarMass.data();
        double* const e = groups.equivalents.data();
        for (std::size_t i = holdAndFormEquivalentsByFour(c, charge, perMolarMass, e, n); i < n; ++i) {
            if (c[i] < 0) c[i] = 0;
            e[i] = charge[i] * (c[i] * perMolarMass[i]);
        }
        double cationEq = 0, anionEq = 0;
        for (std::size_t i : groups.cations) cationEq += e[i];
        for (std::size_t i : groups.anions) anionEq -= e[i];
        const double total = cationEq + anionEq;
        if (total == 0) return true;
        chk::finite(total, "charge balance");
        // A side whose sum is 0 holds no solute to scale: its factor is 1.
        const double half = total / 2.0;
        const double cationFactor = cationEq != 0 ? half / cationEq : 1.0;
        const double anionFactor = anionEq != 0 ? half / anionEq : 1.0;
        for (std::size_t i = scaleBySideByFour(c, groups, cationFactor, anionFactor, n); i < n; ++i) {
            if (charge[i] > 0) c[i] *= cationFactor;
            else if (charge[i] < 0) c[i] *= anionFactor;
        }
        return true;
    } else {
        return false;
    }
}
#endif

// correctChargeImbalance over the groups of the charges, every molar mass positive and
// checked: a cation's equivalents are never negative and an anion's never positive, so
// that each side's sum is the sum of its group in list order (an amount of 0 adds 0 to
// either side). The same bits as the loop over every position.
template <class Solutes>
void correctChargeImbalanceByGroup(Solutes& s, const ChargeGroups& groups) {
#if DREV_WIDE_VECTORS
    if (correctChargeImbalanceByFour(s, groups)) return;
#endif
    for (std::size_t i : groups.neutral) {
        double& c = s.concentration(i);
        if (c < 0) c = 0;
    }
    const double* const charge = groups.chargeValue.data();
    const double* const perMolarMass = groups.perMolarMass.data();
    auto equivalents = [&s, charge, perMolarMass](std::size_t i) {
        double& c = s.concentration(i);
        if (c < 0) c = 0;
        return charge[i] * (c * perMolarMass[i]);
    };
    double cationEq = 0, anionEq = 0;
#pragma GCC unroll 4
    for (std::size_t i : groups.cations) cationEq += equivalents(i);
#pragma GCC unroll 4
    for (std::size_t i : groups.anions) anionEq -= equivalents(i);
    const double total = cationEq + anionEq;
    if (total == 0) return;
    chk::finite(total, "charge balance");
    // Each side is scaled by half the total over its own sum; a side whose sum is 0 holds
    // no solute to scale. Every concentration is finite where the total is.
    auto scaleSide = [&s, half = total / 2.0](const std::vector<std::size_t>& side, double sideEq) {
        if (sideEq == 0) return;
        const double factor = half / sideEq;
#pragma GCC unroll 4
        for (std::size_t i : side) s.concentration(i) *= factor;
    };
    scaleSide(groups.cations, cationEq);
    scaleSide(groups.anions, anionEq);
}

// Rescales the charged solutes so that cation and anion equivalents are equal (see the
// file comment); negative concentrations are first set to 0.
template <class Solutes>
void correctChargeImbalance(Solutes& s) {
    if constexpr (requires { s.groups(); }) {
        if (s.groups() && s.groups()->positiveMolarMasses) {
            correctChargeImbalanceByGroup(s, *s.groups());
            return;
        }
    }
    const std::size_t n = s.size();
    double cationEq = 0, anionEq = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double& c = s.concentration(i);
        if (c < 0) c = 0;
        const int z = s.charge(i);
        double m;   // mmol/L
        if constexpr (Solutes::MolarMassesChecked) {
            // A neutral solute carries no equivalents. A quotient that is not finite (of a
            // concentration that is not) makes the total below not finite, raised there.
            if (z == 0) continue;
            m = c * (1.0 / s.molarMass(i));   // as by the groups' reciprocals
        } else {
            m = molarConcentration(s, i);   // a molar mass of 0 is an error for every solute
        }
        const double e = z * m;
        if (e > 0) cationEq += e; else anionEq -= e;
    }
    const double total = cationEq + anionEq;
    if (total == 0) return;
    if constexpr (Solutes::MolarMassesChecked) {
        // Each side's sum is finite when the total is; a side whose sum is 0 holds no
        // solute to scale.
        chk::finite(total, "charge balance");
        const double half = total / 2.0;
        const double cationFactor = cationEq != 0 ? half / cationEq : 1.0;
        const double anionFactor = anionEq != 0 ? half / anionEq : 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            const int z = s.charge(i);
            if (z != 0) s.concentration(i) *= z > 0 ? cationFactor : anionFactor;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const int z = s.charge(i);
            double& c = s.concentration(i);
            if (z == 0 || c == 0) continue;
            const double sideEq = z > 0 ? cationEq : anionEq;
            c = chk::div(c, sideEq, "charge balance") * (total / 2.0);
        }
    }
}

// The positions 0 … n − 1 in order, as a range (what std::views::iota gives, which
// clang cannot compile with the standard library of GCC 12).
struct EveryPosition {
    std::size_t n;
    struct Iterator {
        std::size_t i;
        std::size_t operator*() const { return i; }
        Iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i != other.i; }
    };
    Iterator begin() const { return {0}; }
    Iterator end() const { return {n}; }
};

// The sums over the charged solutes from which the osmotic pressure follows: z²m, m, M·m
// (= c) and the cation and anion molalities whose product is the pair sum
// Σ_cations Σ_anions m_c m_a (m in mmol/L).
struct OsmoticSums {
    double sumZ2m = 0, sumM = 0, tds = 0, cations = 0, anions = 0;
};

// Osmotic pressure at `temperature` °C, psi, from the sums over the charged solutes.
inline double osmoticPressureOfSums(const OsmoticSums& sums, double temperature) {
    const double waterFactor = chk::div(MilligramsPerKilogram, MilligramsPerKilogram - sums.tds,
                                        "water fraction of the stream");
    const double ionicStrength = sums.sumZ2m * 0.0005 * waterFactor;   // mol/kg
    const double molality = sums.sumM * 0.001 * waterFactor;           // mol/kg

    double phi = 1.0;
    if (ionicStrength > 0) {
        const double x = chk::sqrt(ionicStrength);   // I^1.5 = I·√I
        const double sigma = chk::div(3.0, x * x * x, "osmotic coefficient") *
                             ((1.0 + x) - chk::div(1.0, 1.0 + x) - 2.0 * chk::ln(1.0 + x));
        const double pairs = sums.cations * sums.anions * 1.0e-6 * waterFactor * waterFactor;
        const double interaction = InteractionSlope * temperature + InteractionIntercept;
        phi = 1.0 - DebyeHuckelFactor * DebyeHuckelSlope *
                        chk::div(ionicStrength * x * sigma - interaction * pairs,
                                 molality, "osmotic coefficient");
    }
    const double kelvin = temperature + unit_factor::KelvinOffset;
    return chk::finite(chk::div(molality * kelvin * phi * OsmoticGasFactor *
                                    (1.0 + OsmoticSalinityFactor * sums.tds),
                                waterFactor, "osmotic pressure"),
                       "osmotic pressure");
}

// Osmotic pressure of the charged solutes at `temperature` °C, psi (see the file comment).
// `positions`: the solute positions to sum over, in list order (every position, or the
// charged ones of the view's groups).
template <class Solutes, class Positions>
double osmoticPressureOver(const Solutes& s, double temperature, const Positions& positions) {
    OsmoticSums sums;
    bool anyCharged = false;
    for (const std::size_t i : positions) {
        const int z = s.charge(i);
        // Neutral solutes do not count; unless the molar masses are checked, a molar mass of
        // 0 is an error for them too.
        if (Solutes::MolarMassesChecked && z == 0) continue;
        const double M = s.molarMass(i);
        const double m = molarConcentration(s, i);
        if (z == 0) continue;
        anyCharged = true;
        sums.sumZ2m += static_cast<double>(z * z) * m;
        sums.sumM += m;
        sums.tds += M * m;
        if (z > 0) sums.cations += m; else sums.anions += m;
    }
    if (!anyCharged) return 0.0;
    return osmoticPressureOfSums(sums, temperature);
}

// The sums of the osmotic pressure over the charged positions of the groups, in list
// order; false when a molar concentration c·(1/M) is not finite.
template <class Solutes>
bool chargedSums(const Solutes& s, const ChargeGroups& groups, OsmoticSums& sums) {
    const double* const c = s.concentrations().data();
    const double* const M = s.molarMasses().data();
    const double* const perMolarMass = groups.perMolarMass.data();
    const double* const chargeSquared = groups.chargeSquared.data();
    const int* const charge = s.charges().data();
    double cations = 0, anions = 0;
    bool finite = true;
    for (const std::size_t i : groups.charged) {
        double m;
        if constexpr (requires { s.molar(i); }) {
            m = s.molar(i);
        } else {
            m = c[i] * perMolarMass[i];
            finite &= std::fabs(m) <= std::numeric_limits<double>::max();
        }
        sums.sumZ2m += chargeSquared[i] * m;
        sums.sumM += m;
        sums.tds += M[i] * m;
        if (charge[i] > 0) cations += m; else anions += m;
    }
    sums.cations = cations;
    sums.anions = anions;
    return finite;
}

// The same over the charged positions of an array view with the groups of its charges:
// the same sums in the same order, each molar concentration c·(1/M) (or the one the view
// holds); a molar concentration that is not finite raises what checking it on its own
// raises, after all are formed.
template <class Solutes>
double osmoticPressureOfCharged(const Solutes& s, double temperature, const ChargeGroups& groups) {
    if (groups.charged.empty()) return 0.0;
    OsmoticSums sums;
    if (!chargedSums(s, groups, sums)) [[unlikely]]
        for (const std::size_t i : groups.charged) molarConcentration(s, i);
    return osmoticPressureOfSums(sums, temperature);
}

// The osmotic pressure over every position, or over the charged ones where the view has
// the groups of its charges (the same sums in the same order).
template <class Solutes>
double osmoticPressure(const Solutes& s, double temperature) {
    if constexpr (requires { s.groups(); }) {
        if (s.groups()) return osmoticPressureOfCharged(s, temperature, *s.groups());
    }
    return osmoticPressureOver(s, temperature, EveryPosition{s.size()});
}

// The osmotic pressures of two solutions from their sums, formed side by side: each value
// of each is the one osmoticPressureOfSums forms, operation by operation (SSE2 divides,
// multiplies and takes square roots lane by lane with the same rounding), so that the two
// chains of divisions, roots and logarithms overlap. False when a value fails a check of
// osmoticPressureOfSums, or a solution's ionic strength is not positive (its other
// branch): the caller then forms them one after the other, raising what they raise.
inline bool osmoticPressuresOfSums(const OsmoticSums& first, double firstTemperature, const OsmoticSums& second,
                                   double secondTemperature, double& firstPressure, double& secondPressure) {
#if defined(__SSE2__)
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
    const __m128d zero = _mm_setzero_pd();
    __m128d failed = zero;   // lanes of a value that is not finite, or a divisor of 0
    auto requireFinite = [&](__m128d v) { failed = _mm_or_pd(failed, _mm_cmpnle_pd(_mm_and_pd(v, magnitude), largest)); };
    auto requireNonzero = [&](__m128d v) { failed = _mm_or_pd(failed, _mm_cmpeq_pd(v, zero)); };
    auto pair = [](double a, double b) { return _mm_set_pd(b, a); };
    const __m128d one = _mm_set1_pd(1.0);

    const __m128d tds = pair(first.tds, second.tds);
    const __m128d remaining = _mm_sub_pd(_mm_set1_pd(MilligramsPerKilogram), tds);
    requireFinite(remaining);
    requireNonzero(remaining);
    const __m128d waterFactor = _mm_div_pd(_mm_set1_pd(MilligramsPerKilogram), remaining);
    requireFinite(waterFactor);
    requireNonzero(waterFactor);
    const __m128d ionicStrength =
        _mm_mul_pd(_mm_mul_pd(pair(first.sumZ2m, second.sumZ2m), _mm_set1_pd(0.0005)), waterFactor);
    const __m128d molality = _mm_mul_pd(_mm_mul_pd(pair(first.sumM, second.sumM), _mm_set1_pd(0.001)), waterFactor);
    failed = _mm_or_pd(failed, _mm_cmpnlt_pd(zero, ionicStrength));   // not positive: the other branch
    requireFinite(ionicStrength);
    const __m128d x = _mm_sqrt_pd(ionicStrength);
    const __m128d cube = _mm_mul_pd(_mm_mul_pd(x, x), x);
    requireFinite(cube);
    requireNonzero(cube);
    const __m128d onePlusX = _mm_add_pd(one, x);
    requireFinite(onePlusX);
    const __m128d perCube = _mm_div_pd(_mm_set1_pd(3.0), cube);
    const __m128d perOnePlusX = _mm_div_pd(one, onePlusX);
    requireFinite(perCube);
    requireFinite(perOnePlusX);
    // x > 0, so that 1 + x > 0: the logarithm's argument is in its domain where finite.
    const double lnFirst = std::log(_mm_cvtsd_f64(onePlusX));
    const double lnSecond = std::log(_mm_cvtsd_f64(_mm_unpackhi_pd(onePlusX, onePlusX)));
    const __m128d logarithm = pair(lnFirst, lnSecond);
    requireFinite(logarithm);
    const __m128d sigma =
        _mm_mul_pd(perCube, _mm_sub_pd(_mm_sub_pd(onePlusX, perOnePlusX), _mm_mul_pd(_mm_set1_pd(2.0), logarithm)));
    const __m128d pairs = _mm_mul_pd(
        _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(pair(first.cations, second.cations), pair(first.anions, second.anions)),
                              _mm_set1_pd(1.0e-6)),
                   waterFactor),
        waterFactor);
    const __m128d temperature = pair(firstTemperature, secondTemperature);
    const __m128d interaction =
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(InteractionSlope), temperature), _mm_set1_pd(InteractionIntercept));
    const __m128d excess =
        _mm_sub_pd(_mm_mul_pd(_mm_mul_pd(ionicStrength, x), sigma), _mm_mul_pd(interaction, pairs));
    requireFinite(excess);
    requireFinite(molality);
    requireNonzero(molality);
    const __m128d ratio = _mm_div_pd(excess, molality);
    requireFinite(ratio);
    const __m128d phi = _mm_sub_pd(one, _mm_mul_pd(_mm_set1_pd(DebyeHuckelFactor * DebyeHuckelSlope), ratio));
    const __m128d kelvin = _mm_add_pd(temperature, _mm_set1_pd(unit_factor::KelvinOffset));
    const __m128d salinityFactor = _mm_add_pd(one, _mm_mul_pd(_mm_set1_pd(OsmoticSalinityFactor), tds));
    const __m128d numerator = _mm_mul_pd(
        _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(molality, kelvin), phi), _mm_set1_pd(OsmoticGasFactor)), salinityFactor);
    requireFinite(numerator);
    const __m128d pressure = _mm_div_pd(numerator, waterFactor);
    requireFinite(pressure);
    if (_mm_movemask_pd(failed) != 0) return false;
    firstPressure = _mm_cvtsd_f64(pressure);
    secondPressure = _mm_cvtsd_f64(_mm_unpackhi_pd(pressure, pressure));
    return true;
#else
    firstPressure = osmoticPressureOfSums(first, firstTemperature);
    secondPressure = osmoticPressureOfSums(second, secondTemperature);
    return true;
#endif
}

// chargedSums of two solutions with the same molar masses and charges in one pass over
// the charged positions, each sum in the same order.
template <class First, class Second>
bool chargedSumsOfBoth(const First& first, const Second& second, const ChargeGroups& groups, OsmoticSums& firstSums,
                       OsmoticSums& secondSums) {
    const double* const a = first.concentrations().data();
    const double* const b = second.concentrations().data();
    const double* const M = first.molarMasses().data();
    const double* const perMolarMass = groups.perMolarMass.data();
    const double* const chargeSquared = groups.chargeSquared.data();
    const int* const charge = first.charges().data();
    double firstCations = 0, firstAnions = 0, secondCations = 0, secondAnions = 0;
    bool finite = true;
    for (const std::size_t i : groups.charged) {
        auto molar = [&](const auto& s, const double* c) {
            if constexpr (requires { s.molar(i); }) {
                return s.molar(i);
            } else {
                const double m = c[i] * perMolarMass[i];
                finite &= std::fabs(m) <= std::numeric_limits<double>::max();
                return m;
            }
        };
        const double mA = molar(first, a), mB = molar(second, b);
        const double z2 = chargeSquared[i], molarMass = M[i];
        firstSums.sumZ2m += z2 * mA;
        secondSums.sumZ2m += z2 * mB;
        firstSums.sumM += mA;
        secondSums.sumM += mB;
        firstSums.tds += molarMass * mA;
        secondSums.tds += molarMass * mB;
        if (charge[i] > 0) {
            firstCations += mA;
            secondCations += mB;
        } else {
            firstAnions += mA;
            secondAnions += mB;
        }
    }
    firstSums.cations = firstCations;
    firstSums.anions = firstAnions;
    secondSums.cations = secondCations;
    secondSums.anions = secondAnions;
    return finite;
}

// The osmotic pressures of two solutions of one solute list, each by its charge groups:
// the values osmoticPressure gives them one after the other, and the same errors in the
// same order, the two formed side by side.
template <class First, class Second>
void osmoticPressuresOfCharged(const First& first, double firstTemperature, const Second& second,
                               double secondTemperature, double& firstPressure, double& secondPressure) {
    const ChargeGroups* groups = first.groups();
    if (groups && groups == second.groups() && !groups->charged.empty()) {
        OsmoticSums firstSums, secondSums;
        bool finite;
        if (first.molarMasses().data() == second.molarMasses().data() &&
            first.charges().data() == second.charges().data())
            finite = chargedSumsOfBoth(first, second, *groups, firstSums, secondSums);
        else
            finite = chargedSums(first, *groups, firstSums) && chargedSums(second, *groups, secondSums);
        if (finite && osmoticPressuresOfSums(firstSums, firstTemperature, secondSums, secondTemperature,
                                             firstPressure, secondPressure))
            return;
    }
    firstPressure = osmoticPressure(first, firstTemperature);
    secondPressure = osmoticPressure(second, secondTemperature);
}

// Sum of the concentrations, mg/L.
template <class Solutes>
double totalConcentration(const Solutes& s) {
    double total = 0;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) total += s.concentration(i);
    return total;
}

// The temperature term of the kinematic viscosity, exp(−2187 (1/298.15 − 1/(T + 273.15))).
inline double viscosityTemperatureFactor(double temperature) {
    const double kelvin = temperature + unit_factor::KelvinOffset;
    return chk::exp(-ViscosityActivation *
                    (1.0 / ReferenceTemperature - chk::div(1.0, kelvin, "absolute temperature")));
}

// Kinematic viscosity, m²/s, of a solution of `totalSolids` mg/L with the temperature term
// of its temperature.
inline double kinematicViscosity(double totalSolids, double temperatureFactor) {
    const double x = std::min(totalSolids, ViscositySolidsCap) / 1.0e6;
    const double nu25 = (ViscosityQuadratic * x * x + ViscosityLinear * x + ViscosityPureWater) * 1.0e-6;
    return nu25 * temperatureFactor;
}

}  // namespace drev::engine::solution
