// pH of a water from the amounts of its carbonate species.
// Source: the mass action of the two dissociations of carbonic acid (no fitted numbers);
// the constants come from dissociation_constants.cpp.
#include <cmath>
#include <functional>

#include "chemistry/chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"

namespace drev::model::chemistry {

double pHFromCarbonateAmounts(double co2, double co3, double hco3, double K1, double K2) {
    double hydrogen = 0.0;  // [H+] in mol/L; stays 0 when the amounts give no answer
    if (co3 + hco3 > 0.0 && co2 > 0.0) {
        const double ratio = chk::div(co3 + hco3, co2, "carbonate over carbon dioxide");
        if (ratio == 1.0) {
            hydrogen = K2;
        } else if (ratio > 1.0) {
            const double discriminant = K1 * (K1 - 4.0 * K2 * (1.0 - ratio));
            if (discriminant > 0.0)
                hydrogen = chk::div(K1 + chk::sqrt(discriminant), 2.0 * (ratio - 1.0));
        } else if (hco3 > 0.0) {
            // Mostly dissolved CO2: the first dissociation alone sets [H+].
            hydrogen = chk::div(K1 * co2, hco3, "carbon dioxide over bicarbonate");
        }
    }
    if (!(hydrogen > 0.0)) raise(kPHCalculationFailed, kPHCalculationFailedText, kPHSource);
    return -chk::log10(hydrogen, "hydrogen ion");
}

double settledCarbonate(const std::function<double(double)>& carbonateFor) {
    const double first = carbonateFor(0.0);
    double carbonate = first;
    for (int round = 0; round < kCarbonateSplitRounds; ++round) {
        const double next = carbonateFor(carbonate);
        if (std::fabs(next - carbonate) <= kCarbonateSplitSettled * std::fabs(next)) return next;
        carbonate = next;
    }
    // The splits swing. What a carbonate gives back over itself has the sign of `first` at
    // none; a carbonate where it has the other sign closes the range (the constants fall
    // at a salinity far enough above the water's).
    const auto excess = [&](double trial) { return carbonateFor(trial) - trial; };
    const auto likeNone = [&](double value) { return (value > 0.0) == (first > 0.0); };
    double near = 0.0, far = first;
    for (double value = excess(far); likeNone(value); value = excess(far)) {
        if (value == 0.0) return far;
        far *= 2.0;
        if (!std::isfinite(far)) raise(kCarbonateNotSettled, kCarbonateNotSettledText, kBalanceCarbonatesSource);
    }
    for (;;) {
        const double middle = near + (far - near) / 2.0;
        if (middle == near || middle == far) return near;
        const double value = excess(middle);
        if (value == 0.0) return middle;
        (likeNone(value) ? near : far) = middle;
    }
}

}  // namespace drev::model::chemistry
