#include "drev/rules/settings/fault_words.h"

#include "drev/base/error.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"

namespace drev::rules {

ToldFault TellCalculationFault(const std::exception& error, const std::string& failed) {
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return TellFaultIn(own->Description, own->Source, failed, false);
    // The standard library's own text is none for the engineer.
    return TellFaultIn(error.what(), {}, failed, true);
}

ToldFault TellCalculationFault(long number, const std::string& description, const std::string& failed) {
    return TellFaultIn(description, "error " + std::to_string(number), failed, false);
}

void TellFault(const ToldFault& fault, const std::string& logPrefix) {
    prompts().message(fault.message, MsgButtons::OK);
    LogFault(fault, logPrefix);
}

void PromptsHost::logFault(const std::string& entry) { LogFault(ToldFault{{}, entry, true}, ""); }

void LogFault(const ToldFault& fault, const std::string& logPrefix) {
    try {
        WriteLogEntry(logPrefix + fault.logEntry, rules::state().LogFile);
    } catch (const std::exception&) {
        // The user has seen the error; a log that cannot be written adds nothing to it.
    }
}

}  // namespace drev::rules
