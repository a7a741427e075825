// Permeate composition of a membrane at a given water flux (solution-diffusion with
// electroneutral salt pairs and a shared passage of the divalent cations).
#include <cmath>
#include <cstddef>

#include "drev/base/checked.h"
#include "drev/engine/membrane.h"
#include "drev/engine/stream.h"
#include "solution_properties.h"

namespace drev::engine {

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
    passSolutes(feedSolutes, permeateSolutes, flux);
}

void Membrane::perform_calculations(double flux, std::span<const double> feed, std::span<double> permeate,
                                    std::span<const int> charge, std::span<const double> molarMass,
                                    std::span<const double> perMolarMass) {
    const std::size_t n = Dm_.size();
    if (feed.size() < n || permeate.size() < n || charge.size() < n || molarMass.size() < n ||
        perMolarMass.size() < n)
        raise(err::SubscriptOutOfRange, "A membrane stream lacks solutes of the run", "Membrane");
    const solution::ArraySolutesWithReciprocals feedSolutes(
        solution::ConstArraySolutes(feed.first(n), charge.first(n), molarMass.first(n)), perMolarMass.first(n));
    solution::ArraySolutes permeateSolutes(permeate.first(n), charge.first(n), molarMass.first(n));
    passSolutes(feedSolutes, permeateSolutes, flux);
}

template <class Feed, class Permeate>
void Membrane::passSolutes(const Feed& fed, Permeate& passed, double flux) {
    const std::size_t n = Dm_.size();
    // 1. Molar feed concentrations; nothing has passed yet.
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (requires { fed.perMolarMass(i); })
            molar_[i] = chk::finite(fed.concentration(i) * fed.perMolarMass(i), "molecular weight of a solute");
        else if constexpr (Feed::MolarMassesChecked)
            molar_[i] = chk::quotient(fed.concentration(i), fed.molarMass(i), "molecular weight of a solute");
        else
            molar_[i] = chk::div(fed.concentration(i), fed.molarMass(i), "molecular weight of a solute");
        passing_[i] = 0;
    }

    // 2. Ion pairing: the least permeable cation with the least permeable anion, and so on;
    //    the side used up moves to its next ion, the other keeps its unpaired remainder.
    //    Without anions (or cations) nothing pairs and no ion passes.
    const std::size_t cations = CationIndex_.size();
    const std::size_t anions = AnionIndex_.size();
    if (cations > 0 && anions > 0) {
        std::size_t j = 0, k = 0;
        std::size_t c = static_cast<std::size_t>(CationIndex_[0] - 1);
        std::size_t a = static_cast<std::size_t>(AnionIndex_[0] - 1);
        double Rc = molar_[c], Ra = molar_[a];
        double zc = fed.charge(c), za = fed.charge(a);
        while (j < cations && k < anions) {
            // The pair's coefficient depends on its Dm values only: computed at its first
            // pairing after CalculateDms and kept.
            double& Bs = saltPairs_[c * n + a];
            if (std::isnan(Bs)) {
                formedSaltPairs_.push_back(c * n + a);
                Bs = 0;
                if (Dm_[c] != 0 && Dm_[a] != 0)
                    Bs = chk::div(zc - za, zc / Dm_[a] - za / Dm_[c], "salt-pair coefficient");
            }
            const double f = solution_diffusion_passage(Bs, flux);
            if (Ra * -za > Rc * zc) {
                // The anion offers more equivalents than the cation needs: the cation is used up.
                const double perCation = zc / za;   // anions per cation, negative
                passing_[c] += f * Rc;
                passing_[a] -= f * perCation * Rc;
                Ra += Rc * perCation;
                Rc = 0;
                if (++j < cations) {
                    c = static_cast<std::size_t>(CationIndex_[j] - 1);
                    Rc = molar_[c];
                    zc = fed.charge(c);
                }
            } else {
                // The anion is used up (equal equivalents included).
                const double perAnion = za / zc;   // cations per anion, negative
                passing_[c] -= f * perAnion * Ra;
                passing_[a] += f * Ra;
                Rc += Ra * perAnion;
                Ra = 0;
                if (++k < anions) {
                    a = static_cast<std::size_t>(AnionIndex_[k] - 1);
                    Ra = molar_[a];
                    za = fed.charge(a);
                }
            }
        }
    }

    // 3. The divalent cations share their total passage in proportion to M·Dm.
    const int divalent[] = {MgIndex_, CaIndex_, SrIndex_, BaIndex_};
    double SQ = 0, SM = 0;
    for (int position : divalent) {
        if (position < 1) continue;
        const std::size_t x = static_cast<std::size_t>(position - 1);
        SQ += passing_[x];
        SM += molar_[x] * Dm_[x];
    }
    if (SM > 0) {
        for (int position : divalent) {
            if (position < 1) continue;
            const std::size_t x = static_cast<std::size_t>(position - 1);
            passing_[x] = SQ / SM * Dm_[x] * molar_[x];
        }
    }

    // 4. Permeate concentrations: ions from the pairing, neutral solutes on their own.
    for (std::size_t i = 0; i < n; ++i) {
        if (fed.charge(i) != 0)
            passed.concentration(i) = fed.molarMass(i) * passing_[i];
        else
            passed.concentration(i) = fed.concentration(i) * solution_diffusion_passage(Dm_[i], flux);
    }
}

}  // namespace drev::engine
