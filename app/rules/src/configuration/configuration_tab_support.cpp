// The parts of a pick-list entry of the "Configuration" tab.
#include "drev/rules/configuration/configuration_tab_support.h"

#include <cstdint>

#include "drev/base/number_text.h"
#include "drev/base/text.h"

namespace drev::rules::form::systab {

Entry entryOf(std::string_view text) {
    Entry entry;
    const auto colon = text.find(':');
    entry.name = trim(colon == std::string_view::npos ? text : text.substr(colon + 1));
    // An entry numbered beyond the lists' numbers is named by its whole text (a pass
    // named "40000").
    if (const auto number = detail::entryNumber(text); number && *number >= INT16_MIN && *number <= INT16_MAX) {
        entry.numbered = true;
        entry.number = static_cast<std::int16_t>(*number);
    }
    return entry;
}

}  // namespace drev::rules::form::systab
