/*
 * Gives the scaling tab's declare step an empty body, so calling it changes nothing.
 */
#include "drev/entry/form/scaling_tab.h"

namespace drev::entry::form {

void ScalingTab::declare() {}

}  // namespace drev::entry::form
