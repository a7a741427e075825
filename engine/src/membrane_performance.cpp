// Permeate composition of a membrane at a given water flux (solution-diffusion with
// electroneutral salt pairs and a shared passage of the divalent cations).
#include <cmath>
#include <cstddef>
#include <limits>

#include "drev/base/checked.h"
#include "drev/engine/membrane.h"
#include "drev/engine/stream.h"
#include "solution_properties.h"
#include "wide_vectors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace drev::engine {

namespace {

#if DREV_WIDE_VECTORS
// formMolar and multiply four at a time from the first solute, each product the same;
// they return how many they formed (formMolar clears `finite` where a product is not).
__attribute__((target("avx2"))) std::size_t formMolarByFour(const double* concentration, const double* perMolarMass,
                                                            double* molar, double* passing, std::size_t n,
                                                            bool& finite) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d largest = _mm256_set1_pd(std::numeric_limits<double>::max());
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    __m256d notFinite = zero;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d m = _mm256_mul_pd(_mm256_loadu_pd(concentration + i), _mm256_loadu_pd(perMolarMass + i));
        _mm256_storeu_pd(molar + i, m);
        _mm256_storeu_pd(passing + i, zero);
        notFinite = _mm256_or_pd(notFinite, _mm256_cmp_pd(_mm256_and_pd(m, magnitude), largest, _CMP_NLE_US));
    }
    if (_mm256_movemask_pd(notFinite) != 0) finite = false;
    return i;
}

__attribute__((target("avx2"))) std::size_t multiplyByFour(const double* a, const double* b, double* out,
                                                           std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(out + i, _mm256_mul_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    return i;
}
#endif

// molar[i] = concentration[i] · perMolarMass[i] and passing[i] = 0 for i < n; false when a
// product is not finite. Two at a time where the processor has SSE2, each product the same.
bool formMolar(const double* concentration, const double* perMolarMass, double* molar, double* passing,
               std::size_t n) {
    std::size_t i = 0;
    bool finite = true;
#if DREV_WIDE_VECTORS
    if (wide::available()) i = formMolarByFour(concentration, perMolarMass, molar, passing, n, finite);
#endif
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    __m128d notFinite = zero;   // lanes of products that are not finite (NaN compares not below)
    for (; i + 2 <= n; i += 2) {
        const __m128d m = _mm_mul_pd(_mm_loadu_pd(concentration + i), _mm_loadu_pd(perMolarMass + i));
        _mm_storeu_pd(molar + i, m);
        _mm_storeu_pd(passing + i, zero);
        notFinite = _mm_or_pd(notFinite, _mm_cmpnle_pd(_mm_and_pd(m, magnitude), largest));
    }
    finite = finite && _mm_movemask_pd(notFinite) == 0;
#endif
    for (; i < n; ++i) {
        const double m = concentration[i] * perMolarMass[i];
        molar[i] = m;
        passing[i] = 0;
        finite &= std::fabs(m) <= std::numeric_limits<double>::max();
    }
    return finite;
}

// out[i] = a[i] · b[i] for i < n, two at a time where the processor has SSE2.
void multiply(const double* a, const double* b, double* out, std::size_t n) {
    std::size_t i = 0;
#if DREV_WIDE_VECTORS
    if (wide::available()) i = multiplyByFour(a, b, out, n);
#endif
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, _mm_mul_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
#endif
    for (; i < n; ++i) out[i] = a[i] * b[i];
}

}  // namespace

void Membrane::perform_calculations(double flux) {
    const Stream& feedStream = feed();
    Stream& permeateStream = permeate();
    const colSolutes& fed = feedStream.Solute();
    colSolutes& passed = permeateStream.Solute();
    const std::size_t n = Dm_.size();
    if (static_cast<std::size_t>(fed.Count()) < n || static_cast<std::size_t>(passed.Count()) < n)
        raise(err::SubscriptOutOfRange, "A membrane stream lacks solutes of the run", "Membrane");
    const solution::ConstStreamSolutes feedSolutes(fed);
    solution::StreamSolutes permeateSolutes(passed);
    passSolutes(feedSolutes, permeateSolutes, flux, {});
}

void Membrane::perform_calculations(double flux, std::span<const double> feed, std::span<double> permeate,
                                    std::span<const int> charge, std::span<const double> molarMass,
                                    std::span<const double> perMolarMass, std::span<const std::size_t> neutral) {
    const std::size_t n = Dm_.size();
    if (feed.size() < n || permeate.size() < n || charge.size() < n || molarMass.size() < n ||
        perMolarMass.size() < n)
        raise(err::SubscriptOutOfRange, "A membrane stream lacks solutes of the run", "Membrane");
    const solution::ArraySolutesWithReciprocals feedSolutes(
        solution::ConstArraySolutes(feed.first(n), charge.first(n), molarMass.first(n)), perMolarMass.first(n));
    solution::ArraySolutes permeateSolutes(permeate.first(n), charge.first(n), molarMass.first(n));
    for (const std::size_t i : neutral)
        if (i >= n) raise(err::SubscriptOutOfRange, "A membrane stream lacks solutes of the run", "Membrane");
    passSolutes(feedSolutes, permeateSolutes, flux, neutral);
}

template <class Feed, class Permeate>
void Membrane::passSolutes(const Feed& fed, Permeate& passed, double flux, std::span<const std::size_t> neutral) {
    const std::size_t n = Dm_.size();
    double* const molar = molar_.data();
    double* const passing = passing_.data();
    const double* const Dm = Dm_.data();
    // 1. Molar feed concentrations; nothing has passed yet.
    if constexpr (requires { fed.perMolarMass(0); }) {
        // Every product is formed, then checked at once: a product that is not finite raises
        // what checking it on its own raises.
        if (!formMolar(fed.concentrations().data(), fed.perMolarMasses().data(), molar, passing, n)) [[unlikely]]
            for (std::size_t i = 0; i < n; ++i) chk::finite(molar[i], "molecular weight of a solute");
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            if constexpr (Feed::MolarMassesChecked)
                molar[i] = chk::quotient(fed.concentration(i), fed.molarMass(i), "molecular weight of a solute");
            else
                molar[i] = chk::div(fed.concentration(i), fed.molarMass(i), "molecular weight of a solute");
            passing[i] = 0;
        }
    }

    // 2. Ion pairing: the least permeable cation with the least permeable anion, and so on;
    //    the side used up moves to its next ion, the other keeps its unpaired remainder.
    //    Without anions (or cations) nothing pairs and no ion passes.
    const std::size_t cations = CationIndex_.size();
    const std::size_t anions = AnionIndex_.size();
    if (cations > 0 && anions > 0) {
        const int* const cationAt = CationIndex_.data();
        const int* const anionAt = AnionIndex_.data();
        const std::size_t* const slot = ionSlot_.data();
        double* const pairs = saltPairs_.data();
        std::size_t j = 0, k = 0;
        std::size_t c = static_cast<std::size_t>(cationAt[0] - 1);
        std::size_t a = static_cast<std::size_t>(anionAt[0] - 1);
        double Rc = molar[c], Ra = molar[a];
        double zc = fed.charge(c), za = fed.charge(a);
        std::size_t row = slot[c] * anions;   // the cation's row of the pair table
        const bool plainFlux = plainPassageFlux(flux);
        for (;;) {
            // The pair's coefficient depends on its Dm values only: computed at its first
            // pairing after CalculateDms and kept.
            const std::size_t pair = row + slot[a];
            double Bs = pairs[pair];
            if (std::isnan(Bs)) [[unlikely]] {
                formedSaltPairs_.push_back(pair);
                Bs = 0;
                if (Dm[c] != 0 && Dm[a] != 0) Bs = chk::div(zc - za, zc / Dm[a] - za / Dm[c], "salt-pair coefficient");
                pairs[pair] = Bs;
            }
            const double f = plainFlux ? passageAtPlainFlux(Bs, flux) : solution_diffusion_passage(Bs, flux);
            if (Ra * -za > Rc * zc) {
                // The anion offers more equivalents than the cation needs: the cation is used up.
                const double perCation = zc / za;   // anions per cation, negative
                passing[c] += f * Rc;
                passing[a] -= f * perCation * Rc;
                Ra += Rc * perCation;
                Rc = 0;
                if (++j == cations) break;
                c = static_cast<std::size_t>(cationAt[j] - 1);
                row = slot[c] * anions;
                Rc = molar[c];
                zc = fed.charge(c);
            } else {
                // The anion is used up (equal equivalents included).
                const double perAnion = za / zc;   // cations per anion, negative
                passing[c] -= f * perAnion * Ra;
                passing[a] += f * Ra;
                Rc += Ra * perAnion;
                Ra = 0;
                if (++k == anions) break;
                a = static_cast<std::size_t>(anionAt[k] - 1);
                Ra = molar[a];
                za = fed.charge(a);
            }
        }
    }

    // 3. The divalent cations share their total passage in proportion to M·Dm.
    const int divalent[] = {MgIndex_, CaIndex_, SrIndex_, BaIndex_};
    double SQ = 0, SM = 0;
    for (int position : divalent) {
        if (position < 1) continue;
        const std::size_t x = static_cast<std::size_t>(position - 1);
        SQ += passing[x];
        SM += molar[x] * Dm[x];
    }
    if (SM > 0) {
        for (int position : divalent) {
            if (position < 1) continue;
            const std::size_t x = static_cast<std::size_t>(position - 1);
            passing[x] = SQ / SM * Dm[x] * molar[x];
        }
    }

    // 4. Permeate concentrations: ions from the pairing, neutral solutes on their own.
    if constexpr (requires { fed.perMolarMass(0); }) {
        // `neutral` lists the positions of charge 0: every position takes the pairing's
        // value first, the neutral ones then their own.
        multiply(fed.molarMasses().data(), passing, passed.concentrations().data(), n);
        const bool plainFlux = plainPassageFlux(flux);
        for (const std::size_t i : neutral)
            passed.concentration(i) =
                fed.concentration(i) *
                (plainFlux ? passageAtPlainFlux(Dm[i], flux) : solution_diffusion_passage(Dm[i], flux));
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            if (fed.charge(i) != 0)
                passed.concentration(i) = fed.molarMass(i) * passing[i];
            else
                passed.concentration(i) = fed.concentration(i) * solution_diffusion_passage(Dm[i], flux);
        }
    }
}

}  // namespace drev::engine
