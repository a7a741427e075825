// Temperature units of the water chemistry.
#include "chemistry/chemistry.h"
#include "drev/base/constants.h"

namespace drev::model::chemistry {

using unit_factor::celsiusToFahrenheit;
using unit_factor::fahrenheitToCelsius;

// An index other than the Fahrenheit one, even an unknown one, passes the value through as
// Celsius.
double celsiusOf(double value, int unitIndex) {
    return unitIndex == kFahrenheitUnitIndex ? fahrenheitToCelsius(value) : value;
}

double celsiusOfStrict(double value, int unitIndex) {
    if (unitIndex <= 1) return value;
    if (unitIndex == kFahrenheitUnitIndex) return fahrenheitToCelsius(value);
    // An index above 2 gives 0 °C whatever the value, where celsiusOf would hand the value back
    // unchanged.
    return 0.0;
}

double celsiusInUnit(double celsius, int unitIndex) {
    return unitIndex == kFahrenheitUnitIndex ? celsiusToFahrenheit(celsius) : celsius;
}

}  // namespace drev::model::chemistry
