// The parts of a pick-list entry of the "Configuration" tab.
#include "drev/rules/configuration/configuration_tab_support.h"

#include "drev/base/number_text.h"
#include "drev/base/text.h"

namespace drev::rules::form::systab {

Entry entryOf(std::string_view text) {
    Entry entry;
    const auto colon = text.find(':');
    entry.name = trim(colon == std::string_view::npos ? text : text.substr(colon + 1));
    if (const auto number = detail::entryNumber(text)) {
        entry.numbered = true;
        entry.number = ToInteger16(*number);
    }
    return entry;
}

}  // namespace drev::rules::form::systab
