#include "drev/rules/form/pick_list_choice.h"

#include <exception>
#include <string>
#include <utility>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {
namespace {

// What starts the log entry of a choice in a list that failed on a fault of the program.
constexpr const char* kChoiceLogPrefix = "On a choice in a list: ";

}  // namespace

void onPick(frmEntry& form, const NamedControl& list, PickEffect effect,
            std::function<void(const PickedEntry&)> chosen) {
    const ControlId id = list;
    form.onClick(id, [&form, id, effect, chosen = std::move(chosen)] {
        auto choose = [&] {
            try {
                const std::string text = trim(form.state.text(id));
                if (text.empty()) return;
                const systab::Entry entry = systab::entryOf(text);
                if (entry.name.empty()) return;
                chosen(PickedEntry{entry.number, entry.name});
            } catch (const std::exception& error) {
                // Told in the engineer's words (a fault of the program logged), and the
                // choice ends there.
                TellFault(TellCalculationFault(error, "The choice of " + QuotedValue(trim(form.state.text(id))) +
                                                          " was not completed: DREV failed"),
                          kChoiceLogPrefix);
            }
        };
        if (effect == PickEffect::Navigation) {
            form.system().asNavigation(choose);
        } else if (effect == PickEffect::SameDesign) {
            const KeptDesigns designs(form.CurrentProject);
            form.system().asEdit(choose);
        } else {
            form.system().asEdit(choose);
        }
    });
}

}  // namespace drev::rules::form
