#pragma once
// An error as the engineer is told it. An error says what went wrong in the design's own
// terms (a value and its field, a stage, a flow, a product the configuration does not
// describe); only a fault of the program has nothing but a standard description
// ("Subscript out of range", drev/base/error.h) or is no error of DREV's at all, and the
// checked arithmetic's words ("Division by zero (molality of a solute)",
// drev/base/checked.h) name a quantity of the code where values led to a number without a
// finite value. Such a text tells the engineer nothing he can act on: he is told what
// failed instead, and the log keeps the description and where it arose. Every part that
// tells an error it caught words it so (the calculations, the entry form's lists and pH,
// the element assignment).
#include <string>

namespace drev {

struct ToldFault {
    std::string message;        // shown to the engineer
    std::string logEntry;       // what the log keeps, after its prefix
    bool ofTheProgram = false;  // a fault of the program, told in place of its description
};

// The error's description (message and log alike), or, for a fault of the program,
// `failed` (what could not be done: "Case 1 could not be calculated: DREV failed while it
// wrote the reports") and ", on a fault of its own. The log file keeps its details." as
// the message (for the arithmetic's words ", on values it cannot calculate with. …"), and
// the message with the description and `where` (its routine, or its error number) in
// brackets for the log. `foreign`: the description is no text of DREV's making (the
// standard library's).
ToldFault TellFaultIn(const std::string& description, const std::string& where, const std::string& failed,
                      bool foreign);

}  // namespace drev
