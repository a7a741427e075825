#include "drev/rules/settings/fault_words.h"

#include "drev/base/error.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"

namespace drev::rules {
namespace {

// `foreign`: the description is no error text of DREV's making.
ToldFault told(const std::string& description, const std::string& where, const std::string& failed, bool foreign) {
    if (!foreign && !description.empty() && !isStandardDescription(description))
        return {description, description, false};
    const std::string message = failed + ", on a fault of its own. The log file keeps its details.";
    std::string detail = description.empty() ? std::string("no description") : description;
    if (!where.empty()) detail += ", in " + where;
    return {message, message + " (" + detail + ")", true};
}

}  // namespace

ToldFault TellCalculationFault(const std::exception& error, const std::string& failed) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) return told(own->Description, own->Source, failed, false);
    // The standard library's own text is none for the engineer.
    return told(error.what(), {}, failed, true);
}

ToldFault TellCalculationFault(long number, const std::string& description, const std::string& failed) {
    return told(description, "error " + std::to_string(number), failed, false);
}

void TellFault(const ToldFault& fault, const std::string& logPrefix) {
    prompts().message(fault.message, MsgButtons::OK);
    LogFault(fault, logPrefix);
}

void LogFault(const ToldFault& fault, const std::string& logPrefix) {
    try {
        WriteLogEntry(logPrefix + fault.logEntry, rules::state().LogFile);
    } catch (const std::exception&) {
        // The user has seen the error; a log that cannot be written adds nothing to it.
    }
}

}  // namespace drev::rules
