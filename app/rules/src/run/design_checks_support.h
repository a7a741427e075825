#pragma once
// What the design checks share: the program's data-access object.
#include <memory>

#include "drev/rules/settings/program_state.h"
#include "drev/storage/drev_main.h"

namespace drev::entry::detail {

// g_DrevMain, made when the program has none yet.
inline storage::cDREVMain& drevMain() {
    if (!g_DrevMain) g_DrevMain = std::make_shared<storage::cDREVMain>();
    return *g_DrevMain;
}

}  // namespace drev::entry::detail
