#include "drev/base/fault_words.h"

#include "drev/base/checked.h"
#include "drev/base/error.h"

namespace drev {

ToldFault TellFaultIn(const std::string& description, const std::string& where, const std::string& failed,
                      bool foreign) {
    // The checked arithmetic's words name a quantity of the code, not of the design: the
    // values given led to a number that cannot be computed.
    const bool standard = isStandardDescription(description);
    const bool arithmetic = !foreign && !standard && chk::IsArithmeticFault(description);
    if (!foreign && !arithmetic && !description.empty() && !standard) return {description, description, false};
    const std::string message = failed + (arithmetic ? ", on values it cannot calculate with" : ", on a fault of its own") +
                                ". The log file keeps its details.";
    std::string detail = description.empty() ? std::string("no description") : description;
    if (!where.empty()) detail += ", in " + where;
    return {message, message + " (" + detail + ")", true};
}

}  // namespace drev
