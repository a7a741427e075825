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

}  // namespace drev::storage
