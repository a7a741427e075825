// Physical properties of a stream: osmotic pressure, viscosities, diffusivity and the
// charge-balance correction (the formulas in solution_properties.h).
// Sources: the dynamic viscosity of water below 20 °C is the equation of Hardy &
// Cottington (1949, J. Res. NBS 42, 573), from 20 °C on that of Swindells (NBS), as the
// handbooks give them (valid 0–100 °C; Pa·s, °C); the diffusivity scales with T/μ after
// Stokes–Einstein from 1.5E-9 m²/s at 298 K and 0.0008904 Pa·s (reference value: source
// unknown).
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/engine/stream.h"
#include "solution_properties.h"
#include "stream_chemistry.h"

namespace drev::engine {

double Stream::osmotic_pressure() const {
    return solution::osmoticPressure(solution::ConstStreamSolutes(solutes_), temperature);
}

double Stream::kinematic_viscosity() const {
    return solution::kinematicViscosity(chemistry::totalConcentration(solutes_),
                                        solution::viscosityTemperatureFactor(temperature));
}

// Scales the cations by A / (2 Σe_cation) and the anions by A / (2 Σe_anion), A the sum of
// both: the form c / (1 ± r) with r = E / A, written so that a side without any charge
// (every counter-ion at 0) is left at 0 instead of dividing 0 by 0. Afterwards each side
// carries A / 2 milliequivalents per litre; a stream with ions of one sign only has them
// halved.
void Stream::correct_charge_imbalance() {
    solution::StreamSolutes solutes(solutes_);
    solution::correctChargeImbalance(solutes);
}

double Stream::Viscosity() const {
    const double t = temperature;
    if (t >= 20.0) {
        return 0.001002 * chk::pow(10.0, chk::div(1.3272 * (20.0 - t) - 0.001053 * (t - 20.0) * (t - 20.0),
                                                  t + 105.0, "water viscosity"));
    }
    const double denominator = 998.333 + 8.1855 * (t - 20.0) + 0.00585 * (t - 20.0) * (t - 20.0);
    return chk::pow(10.0, chk::div(1301.0, denominator, "water viscosity") - 3.30233) / 10.0;
}

// Stokes-Einstein scaling of 1.5E-9 m²/s at 298 K and 0.0008904 Pa·s. When a step cannot
// give a finite number the result is 0; no caller in the engine depends on it.
double Stream::diffusivity() const {
    try {
        const double kelvin = temperature + unit_factor::KelvinOffset;
        return chk::div(kelvin * 1.5e-9 / 298.0 * 0.0008904, Viscosity(), "diffusivity");
    } catch (const Error&) {
        return 0.0;
    }
}

}  // namespace drev::engine
