// Weights and hydrogen ion of a blend of feed waters.
#include <cmath>

#include "chemistry/chemistry.h"
#include "drev/base/checked.h"

namespace drev::model::chemistry {

std::vector<double> blendWeights(std::span<const double> fractions) {
    double sum = 0.0;
    for (double fraction : fractions) sum += fraction;
    std::vector<double> weights(fractions.begin(), fractions.end());
    if (sum > 0.0)
        for (double& weight : weights) weight = chk::div(weight, sum, "feed fraction");
    return weights;
}

double blendHydrogenIon(double hydrogenSum, double hydroxideSum) {
    const double d = hydrogenSum - hydroxideSum;
    const double root = chk::sqrt(d * d + 4.0 * kWaterIonProduct, "hydrogen ion of the blend");
    // The positive root of [H+]² − d [H+] − Kw = 0; on the alkaline side written as
    // 2 Kw / (root − d), which avoids cancelling two nearly equal numbers.
    return d >= 0.0 ? (d + root) / 2.0
                    : chk::div(2.0 * kWaterIonProduct, root - d, "hydrogen ion of the blend");
}

}  // namespace drev::model::chemistry
