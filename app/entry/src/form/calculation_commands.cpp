/*
 * Gives the calculate command a declare step that leaves the form unchanged.
 */
#include "drev/entry/form/calculation_commands.h"

namespace drev::entry::form {

void CalculationCommands::declare() {}

}  // namespace drev::entry::form
