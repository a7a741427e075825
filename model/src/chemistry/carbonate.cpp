// pH of a water from the amounts of its carbonate species.
// Source: the mass action of the two dissociations of carbonic acid (no fitted numbers);
// the constants come from dissociation_constants.cpp.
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

}  // namespace drev::model::chemistry
