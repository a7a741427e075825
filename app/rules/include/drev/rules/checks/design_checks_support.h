#pragma once
// What the design checks share: the program's data-access object.
#include <memory>

#include "drev/rules/settings/program_state.h"
#include "drev/storage/drev_main.h"

namespace drev::rules::detail {

// rules::state().DrevMain, made when the program has none yet.
inline storage::cDREVMain& drevMain() {
    if (!rules::state().DrevMain) rules::state().DrevMain = std::make_shared<storage::cDREVMain>();
    return *rules::state().DrevMain;
}

}  // namespace drev::rules::detail
