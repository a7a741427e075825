/*
 * Gives the case editing part a declare step that changes nothing.
 */
#include "drev/entry/form/case_editing.h"

namespace drev::entry::form {

void CaseEditing::declare() {}

}  // namespace drev::entry::form
