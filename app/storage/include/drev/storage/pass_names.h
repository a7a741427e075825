#pragma once
// The names of a case's passes: the Configuration tab's pass list finds a pass by its
// name, so no two passes of a case share one. One rule for the list, for a pass the form
// adds, for a new case and for the open's check of a project file.
#include <cstdint>
#include <string>
#include <vector>

namespace drev::storage {

// The name of pass number `passNum`: "Pass " and the number ("Pass 2").
std::string PassNameOf(std::int16_t passNum);

// The name a pass without one, or a pass added, takes: PassNameOf(passNum) unless one of
// `inUse` has it (letter case and blanks around a name aside, as the list compares names);
// then the first of "Pass n (2)", "Pass n (3)" … that none has.
std::string FreePassName(std::int16_t passNum, const std::vector<std::string>& inUse);

// The names the pass list shows for passes whose stored names are `stored` (empty or blank:
// unnamed) and whose numbers are `numbers`, in order: a named pass by its name, an unnamed
// one by FreePassName among the stored names and the names given before it.
std::vector<std::string> PassListNames(const std::vector<std::string>& stored,
                                       const std::vector<std::int16_t>& numbers);

}  // namespace drev::storage
