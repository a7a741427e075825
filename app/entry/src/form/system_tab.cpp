/*
 * Gives the system tab's declare step an empty body, so calling it changes nothing.
 */
#include "drev/entry/form/system_tab.h"

namespace drev::entry::form {

void SystemTab::declare() {}

}  // namespace drev::entry::form
