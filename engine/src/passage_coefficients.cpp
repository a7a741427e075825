// Per-solute B values of a membrane at the conditions of its feed stream: weighting of
// the three reference waters by the feed's Na, Mg and Ca, then the pH and temperature
// factors.
// Sources: the weights, the pH factors and the temperature factor's coefficients are
// empirical fits, source unknown (membrane.h); the temperature factor has the Arrhenius
// form (permeability.h).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "drev/base/checked.h"
#include "drev/engine/membrane.h"
#include "drev/engine/permeability.h"
#include "drev/engine/stream.h"

namespace drev::engine {

namespace c = membrane_constants;

namespace {

// The pH factors of one call: f_pH for every solute (type 1: charged or not; type 2:
// charged only), f_ion for the charges (type 1), and the osmotic pressure π (type 2).
struct pHFactors {
    double common = 1;            // f_pH
    double ion = 1;               // f_ion
    double osmoticPressure = 0;   // π, psi, capped at 200
};

pHFactors computepHFactors(const Membrane& m, const Stream& feed) {
    pHFactors f;
    if (m.pH_CalcType == 1) {
        const double pH = feed.pH;
        if (pH < c::NeutralpH) {
            f.common = ((m.pH_A * pH + m.pH_B) * pH + m.pH_C) * pH + m.pH_D;
            f.ion = (c::NeutralpH - pH) * m.pH_E + 1;
        }
    } else if (m.pH_CalcType == 2) {
        f.osmoticPressure = std::min(feed.osmotic_pressure(), c::OsmoticPressureCap);
        const double p = std::clamp(feed.pH, c::LowestpH, c::HighestpH);
        const double gOsmotic = chk::div(
            1.0,
            1 - chk::exp(-chk::div(m.pH_A, m.pH_B, "pH coefficient B")) +
                chk::exp(chk::div(f.osmoticPressure - m.pH_A, m.pH_B, "pH coefficient B")),
            "osmotic pH factor");
        const double gpH =
            m.pH_C *
            (1 - chk::div(1.0,
                          1 - chk::exp(-chk::div(m.pH_D, m.pH_E, "pH coefficient E")) +
                              chk::exp(chk::div(p - m.pH_D, m.pH_E, "pH coefficient E")),
                          "pH factor"));
        f.common = (m.pH_G * p + m.pH_F) - gpH * gOsmotic;
    }
    return f;
}

}  // namespace

void Membrane::CalculateDms() {
    const Stream& feedStream = feed();
    const colSolutes& solutes = feedStream.Solute();
    const std::size_t n = Dm_.size();
    if (static_cast<std::size_t>(solutes.Count()) < n)
        raise(err::SubscriptOutOfRange, "The membrane's feed stream lacks solutes of the run",
              "Membrane");

    for (std::size_t i = 0; i < n; ++i)
        molar_[i] = chk::div(solutes[i].Concentration, solutes[i].Molecular_Weight(),
                             "molecular weight of a solute");

    const double T = feedStream.temperature;
    const double tcfB = saltTemperatureFactor_(permeability_temperature_factor, B_TCF_Factor_Lo, B_TCF_Factor_Hi, T);
    const double tcfBoron = boronTemperatureFactor_(permeability_temperature_factor, c::BoronTemperatureCoefficient,
                                                    c::BoronTemperatureCoefficient, T);
    const pHFactors pHf = computepHFactors(*this, feedStream);

    // Weights of the three reference waters.
    auto molarAt = [&](int position) {
        return position > 0 ? molar_[static_cast<std::size_t>(position - 1)] : 0.0;
    };
    const double wMg = c::MagnesiumWeight * molarAt(MgIndex_);
    const double wCa = c::CalciumWeight * molarAt(CaIndex_);
    const double wNa = c::SodiumWeight * molarAt(NaIndex_);
    double weightMg = wMg, weightCa = wCa, weightNa = wNa;
    if (wMg + wCa + wNa == 0) {
        // No Na, Mg or Ca: monovalent cations count as Na, divalent ones as Mg and Ca.
        double S1 = 0, S2 = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const int z = solutes[k].Ionic_Charge();
            if (z == 1) S1 += molar_[k];
            else if (z == 2) S2 += molar_[k];
        }
        weightMg = c::MagnesiumWeight * S2;
        weightCa = c::CalciumWeight * S2;
        weightNa = c::SodiumWeight * S1;
        // A feed without such ions at all takes the Na reference values: the limit of the
        // weighting as the divalent share goes to 0. (Keeping the previous call's values
        // would apply the pH and temperature factors to them once more at every call.)
        if (S1 == 0 && S2 == 0) weightNa = 1;
    }
    const double weightSum = weightMg + weightCa + weightNa;

    for (std::size_t i = 0; i < n; ++i) {
        const long position = static_cast<long>(i + 1);
        double dm = chk::div(B_value_Mg_stream.Item(position).Value * weightMg +
                                 B_value_Ca_stream.Item(position).Value * weightCa +
                                 B_value_Na_stream.Item(position).Value * weightNa,
                             weightSum, "weights of the reference waters");
        const int z = solutes[i].Ionic_Charge();
        if (pH_CalcType == 1) {
            dm *= pHf.common;
            if (z < 0)
                dm *= pHf.ion;
            else if (z > 0)
                dm *= chk::pow(pHf.ion, -z, "ionic pH factor");
        } else if (pH_CalcType == 2) {
            if (z != 0) {
                dm *= pHf.common;
            } else if (static_cast<int>(position) == SilicaIndex_) {
                dm *= pHf.osmoticPressure > c::SilicaOsmoticThreshold
                          ? c::SilicaHighFactor
                          : c::SilicaIntercept - c::SilicaSlope * pHf.osmoticPressure;
            }
        }
        dm *= static_cast<int>(position) == BoricAcidIndex_ ? tcfBoron : tcfB;
        Dm_[i] = chk::finite(dm, "membrane B value");
    }

    sort_ion_array_by_Dm(CationIndex_, CationCount());
    sort_ion_array_by_Dm(AnionIndex_, AnionCount());
    // The salt pairs' coefficients follow the new Dm values: the pairs formed since the
    // last call are forgotten, the others were never formed.
    for (const std::size_t pair : formedSaltPairs_) saltPairs_[pair] = std::numeric_limits<double>::quiet_NaN();
    formedSaltPairs_.clear();
}

void Membrane::sort_ion_array_by_Dm(std::vector<int>& array_name, int array_size) const {
    if (array_size < 2) return;
    if (static_cast<std::size_t>(array_size) > array_name.size())
        raise(err::SubscriptOutOfRange, "Ion list shorter than the size to sort", "Membrane");
    // Every position is checked once (what Dm raises); the comparisons then read the
    // values directly.
    for (int i = 0; i < array_size; ++i) {
        const int position = array_name[static_cast<std::size_t>(i)];
        if (position < 1 || static_cast<std::size_t>(position) > Dm_.size()) Dm(position);
    }
    auto dmOf = [&](int entry) { return Dm_[static_cast<std::size_t>(array_name[static_cast<std::size_t>(entry)] - 1)]; };
    // A list already in ascending order stays as it is: the exchange sort swaps nothing in
    // it. The Dm values move little from one element to the next, so this is the rule.
    bool ascending = true;
    for (int i = 1; i < array_size && ascending; ++i) ascending = !(dmOf(i) < dmOf(i - 1));
    if (ascending) return;
    // Exchange sort with a strict comparison: entries of equal Dm are not swapped directly.
    for (int i = 0; i < array_size - 1; ++i)
        for (int j = i + 1; j < array_size; ++j)
            if (dmOf(j) < dmOf(i))
                std::swap(array_name[static_cast<std::size_t>(i)],
                          array_name[static_cast<std::size_t>(j)]);
}

}  // namespace drev::engine
