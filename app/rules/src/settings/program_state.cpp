#include "drev/rules/settings/program_state.h"

#include "drev/base/error.h"

namespace drev::entry {

Prompts& prompts() {
    if (g_Prompts == nullptr) raise(err::ObjectNotSet, "The program has no way to ask the user (no prompts set).", "prompts");
    return *g_Prompts;
}

}  // namespace drev::entry
