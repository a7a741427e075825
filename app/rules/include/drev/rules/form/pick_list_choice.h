#pragma once
// A choice in one of the entry form's pick lists, as each list's handler receives it. Every
// list of the form answers a choice the same way before its own rule runs: the list's text,
// trimmed, names an entry ("3: Seawater" or "Seawater"); a list without such a text does
// nothing; an error of the rule is shown as "Err # n" with its description; and choosing
// a case, a pass, a stage or a vessel only shows it, while every other choice is an edit
// of the case (SystemTab::asNavigation, asEdit); the unit set is an edit of the project that
// re-expresses its cases without changing their designs (their calculation marks stay).
#include <cstdint>
#include <functional>
#include <string>

#include "drev/rules/form/named_control.h"

namespace drev::rules::form {

class frmEntry;

struct PickedEntry {
    std::int32_t number = 0;   // the number before the colon (0: none)
    std::string name;          // the text after it, trimmed
};

enum class PickEffect { Edit, Navigation, Units };

// Registers the handler of one pick list of the entry form.
void onPick(frmEntry& form, const NamedControl& list, PickEffect effect,
            std::function<void(const PickedEntry&)> chosen);

}  // namespace drev::rules::form
