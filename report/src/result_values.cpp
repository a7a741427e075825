#include "drev/report/result_values.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/model/model.h"

namespace drev::report {

double BoronAsB(model::cWater& water) {
    double boron = 0;   // mmol/L
    for (const auto& solute : *water.Impurities()) {
        const std::string& name = solute->Component()->Short_Name();
        const double concentration = solute->Concentration()->Value();
        if ((name != "H3BO3" && name != "H2BO3") || concentration == 0.0) continue;
        boron += chk::div(concentration, solute->Component()->WM()->Value(), "boron: the molar mass of " + name);
    }
    return chk::finite(molar_mass::Boron * boron, "boron");
}

std::string FormatValue(double value, Pattern pattern) {
    if (!std::isfinite(value)) return NotANumber;
    const int decimals = pattern == Pattern::OneDecimal ? 1 : 2;
    // "%.*f" is independent of the locale only in the "C" locale's decimal point; the
    // program never changes LC_NUMERIC, but a library must not rely on that: the
    // separator is put right below.
    // The largest finite double has 309 integer digits.
    std::array<char, 352> buffer{};
    const int size = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    std::string text(buffer.data(), static_cast<std::size_t>(size));
    const std::size_t separator = text.size() - static_cast<std::size_t>(decimals) - 1;
    text[separator] = '.';
    // A small negative value rounds to zero: written without a sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string FormatValue(int value) { return std::to_string(value); }

std::string FormatValue(const model::Variant& value, Pattern pattern) {
    if (value.isNumber()) return FormatValue(value.number(), pattern);
    return NotANumber;
}

std::string StripParentheses(std::string_view text) {
    std::string stripped;
    stripped.reserve(text.size());
    for (char c : text)
        if (c != '(' && c != ')') stripped.push_back(c);
    return stripped;
}

}  // namespace drev::report
