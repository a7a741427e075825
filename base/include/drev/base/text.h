#pragma once
// Text helpers shared by every deliverable.
#include <string>
#include <string_view>

namespace drev {

// ASCII case folding, for keys and names compared without regard to case.
std::string foldCase(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Blanks, tabs, carriage returns and line feeds removed from both ends.
std::string trim(std::string_view text);

}  // namespace drev
