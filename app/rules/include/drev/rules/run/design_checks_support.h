#pragma once
// What the design checks share: the program's data-access object.
#include <memory>

#include "drev/rules/settings/program_state.h"
#include "drev/storage/drev_main.h"

namespace drev::entry::detail {

// entry::state().DrevMain, made when the program has none yet.
inline storage::cDREVMain& drevMain() {
    if (!entry::state().DrevMain) entry::state().DrevMain = std::make_shared<storage::cDREVMain>();
    return *entry::state().DrevMain;
}

}  // namespace drev::entry::detail
