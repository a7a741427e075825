#pragma once
// A choice in one of the entry form's pick lists, as each list's handler receives it. Every
// list of the form answers a choice the same way before its own rule runs: the list's text,
// trimmed, names an entry ("3: Seawater" or "Seawater"); a list without such a text does
// nothing; an error of the rule is told in the engineer's words (drev/base/fault_words.h:
// its description, or that the choice was not completed, the details in the log) and the
// choice ends; and choosing
// a case, a pass, a stage or a vessel only shows it, while every other choice is an edit
// of the case (SystemTab::asNavigation, asEdit).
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

// Navigation only shows; Edit changes the case; SameDesign changes the project without
// changing what any case designs (another unit set), so the cases' reports stand.
enum class PickEffect { Edit, Navigation, SameDesign };

// Registers the handler of one pick list of the entry form.
void onPick(frmEntry& form, const NamedControl& list, PickEffect effect,
            std::function<void(const PickedEntry&)> chosen);

}  // namespace drev::rules::form
