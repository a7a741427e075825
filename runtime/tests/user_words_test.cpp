// The engine's texts as the user of the program reads them: places named as passes and
// stages, no identifiers of the system document, numbers rounded to four digits.
#include <gtest/gtest.h>

#include "drev/runtime/user_words.h"

namespace drev::runtime {
namespace {

// Feeds complete engine messages through InUserWords and compares each result with the full
// sentence the user should read. Because whole texts are compared, the wording around a replaced
// name is held as firmly as the name itself, down to punctuation and double spaces.
TEST(InUserWords, NamesThePlacesOfTheCaseAndRoundsTheEnginesNumbers) {
    // Each pair holds the engine's text first and the user's second. The pass comes first in a
    // name and last in the sentence: 'P1 S2' becomes stage 2 of pass 1, with or without quotes
    // around it. Rounding keeps four significant digits, so 55.7284902210226 gives 55.73 and
    // 123.456789012 gives 123.5, while -14.7 and 10000 stay as they are. Some texts change beyond
    // their names: the split point P1 D2 turns its whole sentence into advice on the stage
    // recycle, and the loop failure drops its list of items.
    const std::pair<const char*, const char*> cases[] = {
        {"The permeate back pressure of the stage 'P1 S2' is -15 psi: it must lie from -14.7 to 10000 psi.",
         "The permeate back pressure of stage 2 of pass 1 is -15 psi: it must lie from -14.7 to 10000 psi."},
        {"The feed pump of stage P2 S1 cannot bring stream 12 to its set point of 100 gpm: at 2000 psi it reaches "
         "55.7284902210226 gpm (the pump is limited to 2000 psi).",
         "The feed pump of stage 1 of pass 2 cannot bring a stream of the design to its set point of 100 gpm: at 2000 "
         "psi it reaches 55.73 gpm (the pump is limited to 2000 psi)."},
        {"The stream '0' of the system feed is not declared before its use.",
         "A stream of the design of the system feed is not declared before its use."},
        {"No stream from the system feed reaches the stage 'P2 S1'.",
         "No stream from the system feed reaches stage 1 of pass 2."},
        {"The flow balance of the system does not close: 123.456789012 gpm enter and 120.1 gpm leave. The fixed flow "
         "of split point P1 D2 exceeds its inflow.  Please review your design.",
         "The flow balance of the system does not close: 123.5 gpm enter and 120.1 gpm leave. The stage recycle of "
         "pass 1 takes more than the concentrate it comes from: lower its \"Recycle Flow\" (Configuration tab).  "
         "Please review your design."},
        {"The degasification of the pH adjustment point 'P2 pH' is 2: it must lie from 0 to 1.",
         "The degasification of the dosing ahead of pass 2 is 2: it must lie from 0 to 1."},
        {"The stream '5' is named as both inflows of the blend point 'S1 C1'.",
         "A stream of the design is named as both inflows of a blend point of the system."},
        {"Failed to close loops with items:  Stage(P1 S1) Convergence(P1 C1)",
         "The recycles of the design cannot be put into an order of calculation.  Please review your design."},
        {"The B value of membrane 'BW-400 -ff: .85' names 'Ca', which the soluteVector does not declare.",
         "The B value of membrane 'BW-400' names 'Ca', which the case's water does not hold."},
        // Texts without identifiers stay as they are.
        {"The element's first flux estimate did not converge in 1000 passes",
         "The element's first flux estimate did not converge in 1000 passes"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every pair that differs;
    // the streamed engine text tells which pair it was.
    for (const auto& [engine, user] : cases) EXPECT_EQ(InUserWords(engine), user) << engine;
}

}  // namespace
}  // namespace drev::runtime
