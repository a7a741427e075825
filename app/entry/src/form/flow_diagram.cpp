/*
 * Gives the flow diagram a declare step that changes nothing.
 */
#include "drev/entry/form/flow_diagram.h"

namespace drev::entry::form {

void FlowDiagram::declare() {}

}  // namespace drev::entry::form
