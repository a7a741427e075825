#pragma once
/// Values as text in the report result document: the contract with the report
/// stylesheets. Numbers always use a period as the decimal separator, whatever the
/// locale, and group no digits.
#include <cstdint>
#include <string>
#include <string_view>

#include "drev/model/types.h"

namespace drev::report {

/// The two number patterns of the result document.
enum class Pattern {
    TwoDecimals,   // "#####0.00": at least one integer digit, exactly two decimals
    OneDecimal,    // "#####0.0": the feed temperature only
};

/// A floating-point value with the pattern: "25.00", "-3.50", "0.00" (never "-0.00").
/// A stored value that is not a finite number is written "NaN".
std::string FormatValue(double value, Pattern pattern = Pattern::TwoDecimals);
/// A whole number (a count, an identifier): its decimal text; no pattern applies.
std::string FormatValue(int value);
/// A variant: a number is formatted with the pattern; empty, text or an object is "NaN".
std::string FormatValue(const model::Variant& value, Pattern pattern = Pattern::TwoDecimals);

/// Boron as B of a water [mg/L]: its boric acid ("H3BO3") and borate ("H2BO3"), each
/// turned into moles by the molar mass of the component it is held as (the configuration
/// holds both forms as mg/L of boric acid, as the feed tab and the engine do), times the
/// 10.81 g/mol of boron. So a water gives the same boron however its pH splits it. 0 for
/// a water without them; a held form whose component has no molar mass is an error.
double BoronAsB(model::cWater& water);

/// The text with every "(" and ")" removed: "Mg(OH)2" -> "MgOH2".
std::string StripParentheses(std::string_view text);

/// Fixed texts of the result document.
inline constexpr const char* NotApplicable = "N/A";   // pH and CO2 of a TDS-only feed, recovery without feed
inline constexpr const char* NoPressure = "-";        // the pressure of a permeate
inline constexpr const char* NoRatio = " ";           // a ratio that does not apply
inline constexpr const char* NotANumber = "NaN";

}  // namespace drev::report
