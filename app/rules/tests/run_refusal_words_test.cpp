// Every refusal of the calculate command names its case, as the input check's lines do:
// the engine's own words ("The DREV calculation engine failed to converge in 2000
// iterations. …") named no case. A message that names its case already stays as it is,
// and so does the log's entry of a fault of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "drev/base/error.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/settings/fault_words.h"

namespace drev::rules {
namespace {

TEST(RefusalWords, EveryRefusalOfTheCalculateCommandNamesItsCase) {
    const char* const engineWords[] = {
        "The DREV calculation engine failed to converge in 2000 iterations.  Please review your design and make "
        "changes to allow DREV to complete the calculation.",
        "The recycles of the design cannot be put into an order of calculation.  Please review your design.",
        "The stage recycle of pass 1 takes more than the concentrate it comes from: lower its \"Recycle Flow\" "
        "(Configuration tab).",
        // A case of another number, a number that begins as the case's.
        "Case 12 holds what case 1 does not.",
    };
    for (const std::int32_t number : {1, 2, 12, 32767}) {
        const std::string place = "Case " + std::to_string(number);
        for (const char* words : engineWords) {
            const ToldFault told = NamingTheCase(TellCalculationFault(Error(err::EngineNotConverged, words), "failed"), number);
            const bool named = std::string(words).find(place + " ") != std::string::npos;
            EXPECT_EQ(told.message, named ? std::string(words) : place + ": " + words) << number;
            EXPECT_EQ(told.logEntry, told.message);
            EXPECT_FALSE(told.ofTheProgram);
        }
        // Named already: as the input check and the run word it.
        for (const std::string& words :
             {"The case cannot be calculated:\r\n" + place + ", pass 1: the pass has no stage.",
              place + " gives no permeate: the pumps cannot overcome the back pressure.",
              place + " could not be calculated: DREV failed while it calculated the plant, on a fault of its own. The "
                      "log file keeps its details."}) {
            const ToldFault told = NamingTheCase({words, words + " (Type mismatch, in DoCalc)", true}, number);
            EXPECT_EQ(told.message, words);
            EXPECT_EQ(told.logEntry, words + " (Type mismatch, in DoCalc)");
        }
    }
}

}  // namespace
}  // namespace drev::rules
