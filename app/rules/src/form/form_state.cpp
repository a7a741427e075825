/*
 * Holds the controls and grids of a window as plain data, which rules and user actions change
 * through one set of functions. A setter stores the new state first, then notifies the view; text,
 * list choice and value also go on to the event handler, which therefore reads the new state. The
 * user functions feed into the same path or call the handler directly. View and event handler may
 * each be absent, and the state still works. Access to an undeclared control or grid raises an
 * error.
 */
#include "drev/rules/form/form_state.h"

#include "drev/base/error.h"
#include "drev/base/text.h"

namespace drev::rules::form {

// An index below 0 marks a control that is not part of an array, so it is written without
// brackets.
std::string ControlId::text() const { return index < 0 ? name : name + "(" + std::to_string(index) + ")"; }

// ---------------------------------------------------------------- grid

void CellGrid::resize(int rows, int columns) {
    if (rows < 0 || columns < 0) raise(err::SubscriptOutOfRange, "A grid cannot have a negative size.", "CellGrid");
    rows_ = rows;
    columns_ = columns;
    // Resizing empties every cell, even at an unchanged size; captions of columns that remain are
    // kept.
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), {});
    // One entry more than there are columns, so that a column number counted from 1 can be used as
    // the index directly. Row colours follow the same scheme.
    captions.resize(static_cast<std::size_t>(columns) + 1);
    captionToolTips.resize(static_cast<std::size_t>(columns) + 1);
    rowColour.assign(static_cast<std::size_t>(rows) + 1, ColourRole::Normal);
}

// Rows and columns count from 1 and cells lie row by row: in a grid of 4 columns, cell (2, 3) is
// at 1 * 4 + 2 = 6. The range check comes first, because a negative number would turn into a huge
// index in the cast.
std::size_t CellGrid::offset(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_)
        raise(err::SubscriptOutOfRange,
              "Grid cell (" + std::to_string(row) + ", " + std::to_string(column) + ") is outside the grid of " +
                  std::to_string(rows_) + " rows and " + std::to_string(columns_) + " columns.",
              "CellGrid");
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column - 1);
}

std::string& CellGrid::at(int row, int column) { return cells_[offset(row, column)]; }
const std::string& CellGrid::at(int row, int column) const { return cells_[offset(row, column)]; }

// ---------------------------------------------------------------- declarations

Control& FormState::declare(const std::string& name, ControlKind kind, const std::string& text) {
    // Declaring a name again reuses its control: kind and text are replaced, the other properties
    // stay.
    Control& c = controls_[ControlId{name, -1}];
    c.kind = kind;
    c.text = text;
    return c;
}

// Both ends are included; a last index below the first declares nothing.
void FormState::declareArray(const std::string& name, ControlKind kind, int first, int last) {
    for (int i = first; i <= last; ++i) controls_[ControlId{name, i}].kind = kind;
}

CellGrid& FormState::declareGrid(const std::string& name) { return grids_[name]; }

Control& FormState::at(const ControlId& id) {
    auto found = controls_.find(id);
    if (found == controls_.end())
        raise(err::SubscriptOutOfRange, "The window has no control " + id.text() + ".", "FormState");
    return found->second;
}

// Casting const away only shares the lookup, which changes nothing.
const Control& FormState::at(const ControlId& id) const { return const_cast<FormState*>(this)->at(id); }

CellGrid& FormState::grid(const std::string& name) {
    auto found = grids_.find(name);
    if (found == grids_.end()) raise(err::SubscriptOutOfRange, "The window has no grid " + name + ".", "FormState");
    return found->second;
}

const CellGrid& FormState::grid(const std::string& name) const { return const_cast<FormState*>(this)->grid(name); }

std::vector<ControlId> FormState::controls() const {
    std::vector<ControlId> ids;
    ids.reserve(controls_.size());
    for (const auto& [id, control] : controls_) ids.push_back(id);
    return ids;
}

void FormState::changed(const ControlId& id) {
    if (view_) view_->controlChanged(id);
}

// ---------------------------------------------------------------- writes by a rule

void FormState::setText(const ControlId& id, const std::string& text) {
    Control& c = at(id);
    // An equal text stops here, so a handler that writes the same text back does not set off
    // another round.
    if (c.text == text) return;
    c.text = text;
    changed(id);
    if (events_) events_->onChange(id);
}

// Index -1 clears the choice. Unlike setText, choosing the entry already chosen still raises the
// click.
void FormState::setListIndex(const ControlId& id, int listIndex) {
    Control& c = at(id);
    if (listIndex < -1 || listIndex >= static_cast<int>(c.items.size()))
        raise(380, "Invalid property value: entry " + std::to_string(listIndex) + " of " + id.text() + ".",
              "FormState");
    c.listIndex = listIndex;
    c.text = listIndex >= 0 ? c.items[static_cast<std::size_t>(listIndex)] : std::string();
    changed(id);
    if (events_) events_->onClick(id);
}

// Ignores case and takes the first match; a text not in the list is an error, so fill the items
// before selecting.
void FormState::selectText(const ControlId& id, const std::string& text) {
    Control& c = at(id);
    for (std::size_t k = 0; k < c.items.size(); ++k) {
        if (equalsIgnoreCase(c.items[k], text)) {
            setListIndex(id, static_cast<int>(k));
            return;
        }
    }
    raise(383, "'Text' property is read-only: " + id.text() + " has no entry \"" + text + "\".", "FormState");
}

void FormState::setValue(const ControlId& id, int value) {
    Control& c = at(id);
    if (c.value == value) return;
    c.value = value;
    changed(id);
    if (events_) events_->onClick(id);
}

void FormState::setItems(const ControlId& id, std::vector<std::string> items, std::vector<long> itemData) {
    Control& c = at(id);
    // Missing item data is filled with 0 and surplus data dropped, keeping both lists the same
    // length.
    itemData.resize(items.size(), 0);
    c.items = std::move(items);
    c.itemData = std::move(itemData);
    // The old choice would point into the new list, so it is dropped, without a click event. Only
    // a pick list loses its text too.
    c.listIndex = -1;
    if (c.kind == ControlKind::PickList) c.text.clear();
    changed(id);
}

void FormState::addItem(const ControlId& id, const std::string& item, long itemData) {
    Control& c = at(id);
    c.items.push_back(item);
    c.itemData.push_back(itemData);
    changed(id);
}

void FormState::clearItems(const ControlId& id) { setItems(id, {}); }

void FormState::setVisible(const ControlId& id, bool visible) {
    Control& c = at(id);
    if (c.visible == visible) return;
    c.visible = visible;
    changed(id);
}

void FormState::setEnabled(const ControlId& id, bool enabled) {
    Control& c = at(id);
    if (c.enabled == enabled) return;
    c.enabled = enabled;
    changed(id);
}

void FormState::setLocked(const ControlId& id, bool locked) {
    Control& c = at(id);
    if (c.locked == locked) return;
    c.locked = locked;
    changed(id);
}

void FormState::setColour(const ControlId& id, ColourRole colour) {
    Control& c = at(id);
    if (c.colour == colour) return;
    c.colour = colour;
    changed(id);
}

void FormState::setToolTip(const ControlId& id, const std::string& toolTip) {
    Control& c = at(id);
    if (c.toolTip == toolTip) return;
    c.toolTip = toolTip;
    changed(id);
}

// Stores into the same text as setText but raises no change event.
void FormState::setCaption(const ControlId& id, const std::string& caption) {
    Control& c = at(id);
    if (c.text == caption) return;
    c.text = caption;
    changed(id);
}

void FormState::gridChanged(const std::string& name) {
    // Called only for its check: an unknown name raises an error before the view hears of it.
    grid(name);
    if (view_) view_->gridChanged(name);
}

// Asks the view to move the focus; the got-focus handler is not called from here.
void FormState::setFocus(const ControlId& id) {
    at(id);
    focus_ = id;
    if (view_) view_->focusRequested(id);
}

// ---------------------------------------------------------------- what the user does

void FormState::userTyped(const ControlId& id, const std::string& text) {
    // Stays raised while the change handler runs, which is how frmEntry::onChange tells typing
    // from a text written by the program. It must be lowered on an error as well, or later program
    // writes would pass for typing.
    ++userTyping_;
    try {
        setText(id, text);
    } catch (...) {
        --userTyping_;
        throw;
    }
    --userTyping_;
}

void FormState::userClicked(const ControlId& id) {
    at(id);
    if (events_) events_->onClick(id);
}

void FormState::userSelected(const ControlId& id, int listIndex) { setListIndex(id, listIndex); }

// Raises the click even for an unchanged value, where setValue would stay silent.
void FormState::userSetValue(const ControlId& id, int value) {
    Control& c = at(id);
    c.value = value;
    changed(id);
    if (events_) events_->onClick(id);
}

bool FormState::userLeaves(const ControlId& id) {
    at(id);
    bool leave = events_ ? events_->onValidate(id) : true;
    // A refused check keeps the focus on this control; the caller learns of it from the result.
    if (!leave) focus_ = id;
    return leave;
}

// The handler gets the key by reference and may replace it, so the caller has to use the returned
// key.
int FormState::userKey(const ControlId& id, int keyAscii) {
    at(id);
    if (events_) events_->onKeyPress(id, keyAscii);
    return keyAscii;
}

void FormState::userFocuses(const ControlId& id) {
    at(id);
    focus_ = id;
    if (events_) events_->onGotFocus(id);
}

}  // namespace drev::rules::form
