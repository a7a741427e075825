#pragma once
// Checked arithmetic: every division, logarithm, root, power and exponent that DREV
// computes goes through these, so that no number becomes NaN or infinity silently.
// A zero divisor raises error 11; an argument outside the domain raises error 5; a
// result too large to represent raises error 6. `what` names the quantity in the text.
#include <string_view>

namespace drev::chk {

double div(double numerator, double denominator, std::string_view what = {});
double ln(double x, std::string_view what = {});      // natural logarithm, x > 0
double log10(double x, std::string_view what = {});   // x > 0
double sqrt(double x, std::string_view what = {});    // x >= 0
double pow(double base, double exponent, std::string_view what = {});
double exp(double x, std::string_view what = {});
// Raises error 6 unless x is finite; returns x.
double finite(double x, std::string_view what = {});

}  // namespace drev::chk
