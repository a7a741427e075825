/*
 * Holds the entries of a pick list with the index of the selected one, and fills and selects in a
 * PickList. FillComboFromDescs puts the entries in, after which SelectComboItemByIndex can look
 * one up by its leading number or its text. An index of -1 stands for no selection.
 */
#include "drev/storage/pick_list.h"

#include <string>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"

namespace drev::storage {

void VectorPickList::addItem(const std::string& text, long data, int position) {
    if (position < 0 || position >= count()) {
        entries_.push_back({text, data});
        return;
    }
    entries_.insert(entries_.begin() + position, {text, data});
    // Keeps the selection on the same entry: with index 2 selected, an insertion at 0 makes it 3.
    if (selected_ >= position) ++selected_;
}

void VectorPickList::clear() {
    entries_.clear();
    selected_ = -1;
}

void VectorPickList::setListIndex(int index) {
    if (index < -1 || index >= count()) raise(err::InvalidArgument, "No pick-list entry at position " + std::to_string(index) + ".");
    selected_ = index;
}

void FillComboFromDescs(PickList& Combo, const std::shared_ptr<model::colDesc>& Choices,
                        const std::shared_ptr<model::colDesc>& Further) {
    if (Choices) {
        Combo.clear();
        for (const auto& choice : *Choices) Combo.addItem(trim(choice->RName()));
    }
    if (!Further) return;
    for (const auto& extra : *Further) {
        const std::string name = trim(extra->RName());
        bool known = false;
        if (Choices)
            for (const auto& choice : *Choices)
                if (equalsIgnoreCase(trim(choice->RName()), name)) {
                    known = true;
                    break;
                }
        // Each goes in at the front, so extras A then B end up as B, A ahead of the choices.
        if (!known) Combo.addItem(extra->RName(), 0, 0);
    }
}

void SelectComboItemByIndex(PickList& Combo, std::int16_t Number, const std::string& Text) {
    for (int i = 0; i < Combo.count(); ++i) {
        const std::string entry = Combo.text(i);
        const std::string numberText = trim(entry.substr(0, entry.find(':')));
        const std::int16_t leading = ToInteger16(ReadLeadingNumber(numberText));
        // The number decides only when both sides have one from 1 up; otherwise the whole entry
        // must equal Text. Without a match the selection stays as it was.
        const bool selected = leading >= 1 && Number >= 1 ? leading == Number : !entry.empty() && entry == Text;
        if (selected) {
            Combo.setListIndex(i);
            return;
        }
    }
}

}  // namespace drev::storage
