#pragma once
// Helpers of the "Configuration" tab: its number fields' rows, pass names, and the parts
// of a pick-list entry.
#include <cstdint>
#include <string>
#include <string_view>

#include "drev/rules/form/entry_form_support.h"
#include "drev/model/types.h"
#include "drev/rules/configuration/configuration_fields.h"

namespace drev::rules::form::systab {

using syscfg_fields::kSysCfgFields;
using syscfg_fields::shownIn;
using storage::NumberRange;

// Pass names as the pick lists show and compare them (the case editing's helpers).
using detail::upperTrim;
using detail::variantText;

// A pick-list entry: the number before its first ":" (0 when that part is not a number),
// and the name after it (the whole text without a colon), both without blanks around.
struct Entry {
    std::int16_t number = 0;
    bool numbered = false;   // the part before the colon is a number
    std::string name;
};
Entry entryOf(std::string_view text);

}  // namespace drev::rules::form::systab
