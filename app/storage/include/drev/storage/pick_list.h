#pragma once
// Pick lists (combo boxes) as the storage helpers see them, and the two helpers that
// fill a pick list from a description list and select an entry by number or text.
// A window's combo box implements PickList; VectorPickList is the plain list behind
// form models and tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/model/types.h"

namespace drev::storage {

class PickList {
public:
    virtual ~PickList() = default;
    virtual int count() const = 0;
    // The entry at a zero-based position.
    virtual std::string text(int index) const = 0;
    virtual long itemData(int index) const = 0;
    // Inserts an entry at a zero-based position, or appends it when position is -1.
    virtual void addItem(const std::string& text, long data = 0, int position = -1) = 0;
    virtual void clear() = 0;
    // The selected entry's zero-based position; -1 when none is selected.
    virtual int listIndex() const = 0;
    // Selects an entry (the list's text becomes that entry; a window raises its click).
    virtual void setListIndex(int index) = 0;
};

class VectorPickList : public PickList {
public:
    struct Entry {
        std::string text;
        long data = 0;
    };

    int count() const override { return static_cast<int>(entries_.size()); }
    std::string text(int index) const override { return entries_.at(static_cast<std::size_t>(index)).text; }
    long itemData(int index) const override { return entries_.at(static_cast<std::size_t>(index)).data; }
    void addItem(const std::string& text, long data = 0, int position = -1) override;
    void clear() override;
    int listIndex() const override { return selected_; }
    void setListIndex(int index) override;

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    int selected_ = -1;
};

// Fills the pick list with the trimmed names of Choices (when given: the list is cleared
// first), then inserts at the top every entry of Further whose name, trimmed and in any
// letter case, is not among the choices (so the last one inserted comes first).
void FillComboFromDescs(PickList& Combo, const std::shared_ptr<model::colDesc>& Choices,
                        const std::shared_ptr<model::colDesc>& Further);

// Selects the first entry whose leading number (before the first ":") equals Number
// when both are 1 or more; otherwise the first entry that equals Text exactly and is not
// empty. Nothing changes when no entry matches. A leading number beyond 16 bits raises
// error 6.
void SelectComboItemByIndex(PickList& Combo, std::int16_t Number, const std::string& Text);

}  // namespace drev::storage
