/*
 * Turns numbers and unit positions into the texts of the engine's documents, and turns unit
 * identifiers from the results back into positions. PassPrefix starts both kinds of identifier,
 * and the readers accept the same five-character forms that the builders give for 1 to 9. The
 * builders do not check their arguments, so CheckPassAndStageNumbers has to pass first for every
 * number to fit its one digit.
 */
#include "document_text.h"

#include "drev/base/error.h"
#include "drev/base/number_text.h"

namespace drev::runtime::detail {

namespace {

// Units of the engine carry one digit for the pass and one for the stage.
constexpr std::int16_t HighestUnitNumber = 9;

bool isUnitDigit(char c) { return c >= '1' && c <= '9'; }

// Both tests are needed: a tenth stage numbered 10 matches its position but fails the range, while
// a second stage numbered 3 is in range but fails the position.
void checkNumber(const std::string& what, std::int16_t id, long position) {
    if (id >= 1 && id <= HighestUnitNumber && id == position) return;
    raise(err::SubscriptOutOfRange,
          what + " at position " + std::to_string(position) + " carries the number " + std::to_string(id) +
              ": the calculation numbers passes and stages 1 to " + std::to_string(HighestUnitNumber) +
              " by their position, so at most " + std::to_string(HighestUnitNumber) +
              " passes and " + std::to_string(HighestUnitNumber) + " stages per pass can be calculated.",
          "BuildSystemXml");
}

[[noreturn]] void badUnitId(std::string_view id, const char* form) {
    raise(err::TypeMismatch,
          "The result names the unit \"" + std::string(id) + "\", which is not of the form " + form + ".",
          "LoadResults");
}

}  // namespace

// The first character is the blank or minus sign, so a leading zero sits at index 1; the size test
// keeps index 2 readable. " 10.5" has a 1 there and stays whole.
std::string NumberText(double value) {
    std::string text = WriteNumber(value);
    // " 0.85" -> " .85", "-0.5" -> "-.5"; " 0" stays.
    if (text.size() > 2 && text[1] == '0' && text[2] == '.') text.erase(1, 1);
    return text;
}

std::string IntegerText(long value) { return std::to_string(value); }

void CheckPassAndStageNumbers(model::cDREVSys& system) {
    long passPosition = 0;
    for (const auto& pass : *system.Passes()) {
        ++passPosition;
        checkNumber("The pass", pass->ID(), passPosition);
        long stagePosition = 0;
        for (const auto& stage : *pass->Stages()) {
            ++stagePosition;
            checkNumber("Pass " + std::to_string(passPosition) + ": the stage", stage->ID(), stagePosition);
        }
    }
}

std::string PassPrefix(std::int16_t pass) {
    // Appended rather than concatenated to a literal, which GCC 12 misreads as an overlap.
    std::string text = "P";
    text += IntegerText(pass);
    return text;
}

std::string StageUnitId(std::int16_t pass, std::int16_t stage) { return PassPrefix(pass) + " S" + IntegerText(stage); }

std::string PHAdjustUnitId(std::int16_t pass) { return PassPrefix(pass) + " pH"; }

// The length is tested first, so the indexing and substr stay inside the text; "P2 S3" gives pass
// 2 and stage 3.
StageAddress ReadStageUnitId(std::string_view id) {
    if (id.size() != 5 || id[0] != 'P' || !isUnitDigit(id[1]) || id.substr(2, 2) != " S" || !isUnitDigit(id[4]))
        badUnitId(id, "\"P1 S1\" to \"P9 S9\"");
    return {static_cast<std::int16_t>(id[1] - '0'), static_cast<std::int16_t>(id[4] - '0')};
}

std::int16_t ReadPHAdjustUnitId(std::string_view id) {
    if (id.size() != 5 || id[0] != 'P' || !isUnitDigit(id[1]) || id.substr(2) != " pH")
        badUnitId(id, "\"P1 pH\" to \"P9 pH\"");
    return static_cast<std::int16_t>(id[1] - '0');
}

}  // namespace drev::runtime::detail
