#pragma once
// A pick list of a form state as the storage helpers see pick lists (storage::PickList),
// so that FillComboFromDescs and SelectComboItemByIndex work on the form's lists. Selecting
// an entry goes through the form state and so raises the list's click event.
#include <string>
#include <utility>
#include <vector>

#include "form_state.h"
#include "drev/storage/pick_list.h"

namespace drev::rules::form {

class FormPickList : public storage::PickList {
public:
    FormPickList(FormState& state, ControlId id) : state_(state), id_(std::move(id)) {}
    FormPickList(FormState& state, const std::string& name, int index) : FormPickList(state, ControlId{name, index}) {}

    int count() const override { return static_cast<int>(control().items.size()); }
    std::string text(int index) const override { return control().items.at(static_cast<std::size_t>(index)); }
    long itemData(int index) const override {
        const auto& data = control().itemData;
        return static_cast<std::size_t>(index) < data.size() ? data[static_cast<std::size_t>(index)] : 0;
    }
    // Appends, or inserts before a position; an insertion clears the selection, as a refill does.
    void addItem(const std::string& item, long data = 0, int position = -1) override {
        if (position < 0 || position >= count()) {
            state_.addItem(id_, item, data);
            return;
        }
        std::vector<std::string> items = control().items;
        std::vector<long> itemData = control().itemData;
        itemData.resize(items.size(), 0);
        items.insert(items.begin() + position, item);
        itemData.insert(itemData.begin() + position, data);
        state_.setItems(id_, std::move(items), std::move(itemData));
    }
    void clear() override { state_.clearItems(id_); }
    int listIndex() const override { return control().listIndex; }
    void setListIndex(int index) override { state_.setListIndex(id_, index); }

private:
    const Control& control() const { return state_.at(id_); }
    FormState& state_;
    ControlId id_;
};

}  // namespace drev::rules::form
