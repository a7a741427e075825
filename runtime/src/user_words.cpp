// The engine's texts in the user's words: the places of the plant named as the user knows
// them instead of the system document's identifiers, and numbers rounded.
#include "drev/runtime/user_words.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "drev/base/number_text.h"

namespace drev::runtime {
namespace {

// Significant digits of a number the engine wrote into its text (its values in gpm, psi
// and mg/L carry fifteen).
constexpr int kShownDigits = 4;

// Every match of `pattern` replaced by what `replace` makes of it.
template <class Replace>
std::string replaceEach(const std::string& text, const std::regex& pattern, Replace replace) {
    std::string result;
    auto last = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
        result.append(last, (*match)[0].first);
        result += replace(*match);
        last = (*match)[0].second;
    }
    result.append(last, text.cend());
    return result;
}

std::string passOrSystem(const std::string& scope, const std::string& number) {
    return scope == "S" ? "the system" : "pass " + number;
}

// A number with more digits than the user is shown, rounded to kShownDigits significant
// digits in the engine's plain form.
std::string rounded(const std::string& number) {
    const double value = ReadLeadingNumber(number);
    if (!std::isfinite(value) || value == 0) return number;
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", kShownDigits, value);
    return WriteNumberBare(ReadLeadingNumber(text));
}

}  // namespace

std::string InUserWords(const std::string& engineText) {
    // The order of calculation of the recycles: nothing of it is the user's.
    if (engineText.starts_with("Failed to close loops"))
        return "The recycles of the design cannot be put into an order of calculation.  Please review your design.";

    static const std::regex stage(R"((?:[Tt]he stage |[Ss]tage ?\(?)'?P(\d) S(\d)'?\)?)");
    static const std::regex pHAdjustment(R"((?:[Tt]he pH adjustment point |pHadjust\()?'?P(\d) pH'?\)?)");
    static const std::regex node(R"((?:(?:[Tt]he )?(blend|split) point |(Convergence|Divergence)\()'?(S|P)(\d) ([CD])\d+'?\)?)");
    static const std::regex stream(R"((?:[Tt]he stream |stream |Stream\()'?\d+'?\)?)");
    // The bridge names a membrane by its type and fouling factor ("BW-400 -ff: .85"), and
    // the document's list of solutes is the case's water.
    static const std::regex membrane(R"('([^']*) -ff: [^']*')");
    static const std::regex solutes(R"((?:which the soluteVector does not declare|(?:the |its )?soluteVector))");
    static const std::regex number(R"(-?\d+\.\d{5,}(?:E[-+]?\d+)?)");

    // The one split point inside a pass is a stage recycle's: its fixed flow is the recycle
    // flow the user gave.
    static const std::regex stageRecycleBeyondInflow(
        R"((?:[Tt]he )?fixed flow of (?:split point |Divergence\()'?P(\d) D\d+'?\)? exceeds its inflow\.)");
    std::string text = replaceEach(engineText, stageRecycleBeyondInflow, [](const std::smatch& m) {
        return "The stage recycle of pass " + m[1].str() +
               " takes more than the concentrate it comes from: lower its \"Recycle Flow\" (Configuration tab).";
    });
    text = replaceEach(text, stage, [](const std::smatch& m) {
        return "stage " + m[2].str() + " of pass " + m[1].str();
    });
    text = replaceEach(text, pHAdjustment, [](const std::smatch& m) {
        return "the dosing ahead of pass " + m[1].str();
    });
    text = replaceEach(text, node, [](const std::smatch& m) {
        const bool blend = m[1].str() == "blend" || m[2].str() == "Convergence" || m[5].str() == "C";
        return std::string(blend ? "a blend point of " : "a split point of ") + passOrSystem(m[3].str(), m[4].str());
    });
    text = replaceEach(text, stream, [](const std::smatch&) { return std::string("a stream of the design"); });
    text = replaceEach(text, membrane, [](const std::smatch& m) { return "'" + m[1].str() + "'"; });
    text = replaceEach(text, solutes, [](const std::smatch& m) {
        return std::string(m[0].str().starts_with("which") ? "which the case's water does not hold"
                                                            : "the solutes of the case's water");
    });
    text = replaceEach(text, number, [](const std::smatch& m) { return rounded(m[0].str()); });
    // A sentence that now begins with a place begins with a capital.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace drev::runtime
