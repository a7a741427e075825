#pragma once
// The fields of a project file as the open's messages name them.
#include <string>
#include <string_view>

namespace drev::storage {

// The label by which a message names the field `field` of a table element `table`: the
// entry form's caption with its place ("\"Recovery\" (Configuration tab)"), or, for a
// field no window shows, what it holds with its element's name ("the display hint
// (Display_hint)").
std::string ProjectFieldLabel(std::string_view table, std::string_view field);

// Why the values a file gives at `place` ("Case 1", empty where none is known) could not be
// worked with when the open built the project, in the engineer's words: the description of
// the failure where it has words of the design; the checked arithmetic's words
// (drev/base/checked.h) and a standard description name nothing of the file, and are told
// as what the values lead to.
std::string ValuesNotWorkedWith(const std::string& place, const std::string& description);

}  // namespace drev::storage
