#include "drev/base/fault_words.h"

#include "drev/base/error.h"

namespace drev {

ToldFault TellFaultIn(const std::string& description, const std::string& where, const std::string& failed,
                      bool foreign) {
    if (!foreign && !description.empty() && !isStandardDescription(description))
        return {description, description, false};
    const std::string message = failed + ", on a fault of its own. The log file keeps its details.";
    std::string detail = description.empty() ? std::string("no description") : description;
    if (!where.empty()) detail += ", in " + where;
    return {message, message + " (" + detail + ")", true};
}

}  // namespace drev
