// Temperature units of the water chemistry.
#include "chemistry/chemistry.h"

namespace drev::model::chemistry {

// The offset comes off before the scaling: 212 gives 180 × 5 / 9 = 100.
double fahrenheitToCelsius(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 / 9.0; }

double celsiusToFahrenheit(double celsius) { return celsius * 9.0 / 5.0 + 32.0; }

double celsiusOf(double value, int unitIndex) {
    return unitIndex == kFahrenheitUnitIndex ? fahrenheitToCelsius(value) : value;
}

double celsiusOfStrict(double value, int unitIndex) {
    // Zero and negative indices count as Celsius too.
    if (unitIndex <= 1) return value;
    if (unitIndex == kFahrenheitUnitIndex) return fahrenheitToCelsius(value);
    return 0.0;
}

// Undoes celsiusOf for the same index, up to rounding: 25 °C becomes 77 under the Fahrenheit
// index.
double celsiusInUnit(double celsius, int unitIndex) {
    return unitIndex == kFahrenheitUnitIndex ? celsiusToFahrenheit(celsius) : celsius;
}

}  // namespace drev::model::chemistry
