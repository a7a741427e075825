#pragma once
// The state of a window as its rules see it, without widgets: named controls (text boxes,
// labels, pick lists, check boxes, buttons, menu entries, tabs), single or in indexed
// arrays (txtSysCfg(3) is control "txtSysCfg", index 3), and named grids of cells.
//
// The window's controller (a FormEvents) answers the events; the widgets (a FormView)
// copy the state. The events follow the rules the windows are written against:
//   - a text box's change event fires whenever its text changes, whether the user typed
//     it or a rule wrote it;
//   - a pick list's (and a tab control's, an option's, a check box's) click event fires
//     whenever its selection is set, by the user or by a rule;
//   - leaving a field asks its validation, which may keep the focus there;
//   - a typed character first goes to the key event, which may refuse it.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace drev::rules::form {

// How a field's value is shown: entered by the user or calculated, or highlighted.
enum class ColourRole { Normal, Entered, Calculated, Highlight, Warning };

// Which control: its name and, for a member of a control array, its index (-1: none).
struct ControlId {
    std::string name;
    int index = -1;
    bool operator<(const ControlId& other) const {
        return name != other.name ? name < other.name : index < other.index;
    }
    bool operator==(const ControlId& other) const = default;
    // "txtSysCfg(3)" or "mnuFileNew".
    std::string text() const;
};

enum class ControlKind { TextBox, Label, PickList, CheckBox, Option, Button, Menu, Tabs, Frame, Image };

struct Control {
    ControlKind kind = ControlKind::TextBox;
    std::string text;          // text of a text box, caption of a label, button, menu or frame
    bool visible = true;
    bool enabled = true;
    bool locked = false;       // a text box that shows but cannot be edited
    ColourRole colour = ColourRole::Normal;
    std::string toolTip;
    std::string shortcut;      // menu entries: "Ctrl+N"
    // Pick lists: the entries, each with an optional number (item data), and the selected
    // entry (-1: none). A pick list of the drop-down-list style shows its selected entry.
    std::vector<std::string> items;
    std::vector<long> itemData;
    int listIndex = -1;
    int value = 0;             // check box 0/1/2, option 0/1, menu check mark 0/1, tab index
};

// The answer of a controller to the events of its window.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void onChange(const ControlId&) {}
    virtual void onClick(const ControlId&) {}
    // Leaving a field; false keeps the focus in it.
    virtual bool onValidate(const ControlId&) { return true; }
    // A typed character (its code); set it to 0 to refuse it. Enter is 13.
    virtual void onKeyPress(const ControlId&, int& /*keyAscii*/) {}
    // A field gets the focus.
    virtual void onGotFocus(const ControlId&) {}
};

// What the widgets are told.
class FormView {
public:
    virtual ~FormView() = default;
    virtual void controlChanged(const ControlId&) = 0;
    virtual void gridChanged(const std::string& /*grid*/) {}
    virtual void focusRequested(const ControlId&) {}
};

// A grid of text cells, addressed 1-based by row and column as the windows' grids are;
// an address outside raises error 9.
class CellGrid {
public:
    void resize(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    std::string& at(int row, int column);
    const std::string& at(int row, int column) const;
    // Captions of the columns, 1-based, each with an optional tool tip; and per row an
    // optional colour.
    std::vector<std::string> captions;
    std::vector<std::string> captionToolTips;
    std::vector<ColourRole> rowColour;   // index 0 unused

private:
    std::size_t offset(int row, int column) const;
    int rows_ = 0, columns_ = 0;
    std::vector<std::string> cells_;
};

class FormState {
public:
    // Declares a control or a control array (indexes first … last). Using an undeclared
    // control, or an index outside its array, raises error 9 naming it.
    Control& declare(const std::string& name, ControlKind kind, const std::string& text = {});
    void declareArray(const std::string& name, ControlKind kind, int first, int last);
    CellGrid& declareGrid(const std::string& name);

    bool has(const ControlId& id) const { return controls_.count(id) != 0; }
    Control& at(const ControlId& id);
    const Control& at(const ControlId& id) const;
    Control& at(const std::string& name, int index = -1) { return at(ControlId{name, index}); }
    const Control& at(const std::string& name, int index = -1) const { return at(ControlId{name, index}); }
    const std::string& text(const std::string& name, int index = -1) const { return at(name, index).text; }
    const std::string& text(const ControlId& id) const { return at(id).text; }
    CellGrid& grid(const std::string& name);
    const CellGrid& grid(const std::string& name) const;
    // Every declared control, in name and index order.
    std::vector<ControlId> controls() const;

    // ---- writes by a rule: they fire the events the window relies on
    // A new text: the change event when it differs from the old one.
    void setText(const ControlId& id, const std::string& text);
    void setText(const std::string& name, int index, const std::string& text) { setText(ControlId{name, index}, text); }
    // Pick lists: select the entry (its click event fires, also when it was selected already).
    void setListIndex(const ControlId& id, int listIndex);
    // Pick lists of the drop-down-list style: select the entry equal to the text (ignoring
    // case); a text that no entry has raises error 383 ("Text property is read-only")
    // as such a list does. Fires the click event.
    void selectText(const ControlId& id, const std::string& text);
    // Check boxes, options, tab controls: a new value fires the click event when it differs.
    void setValue(const ControlId& id, int value);
    // Lists: replace the entries (no event); the selection is cleared.
    void setItems(const ControlId& id, std::vector<std::string> items, std::vector<long> itemData = {});
    void addItem(const ControlId& id, const std::string& item, long itemData = 0);
    void clearItems(const ControlId& id);
    // Properties without events.
    void setVisible(const ControlId& id, bool visible);
    void setEnabled(const ControlId& id, bool enabled);
    void setLocked(const ControlId& id, bool locked);
    void setColour(const ControlId& id, ColourRole colour);
    void setToolTip(const ControlId& id, const std::string& toolTip);
    void setCaption(const ControlId& id, const std::string& caption);   // no change event
    // The grid's cells changed (the view repaints it).
    void gridChanged(const std::string& name);
    // Moves the focus (the view follows; tests read focus()).
    void setFocus(const ControlId& id);
    const ControlId& focus() const { return focus_; }

    // ---- what the user does (the widgets and the tests call these)
    void userTyped(const ControlId& id, const std::string& text);      // the whole new text
    void userClicked(const ControlId& id);                              // button, menu entry
    void userSelected(const ControlId& id, int listIndex);              // pick list
    void userSetValue(const ControlId& id, int value);                  // check box, option, tab
    bool userLeaves(const ControlId& id);                               // false: focus stays
    // A typed character; returns the character the field takes (0: refused).
    int userKey(const ControlId& id, int keyAscii);
    void userFocuses(const ControlId& id);
    // While the text the user typed is being taken (its change event and what that runs).
    bool userTyping() const { return userTyping_ > 0; }

    void setEvents(FormEvents* events) { events_ = events; }
    void setView(FormView* view) { view_ = view; }

private:
    void changed(const ControlId& id);
    std::map<ControlId, Control> controls_;
    std::map<std::string, CellGrid> grids_;
    FormEvents* events_ = nullptr;
    FormView* view_ = nullptr;
    ControlId focus_;
    int userTyping_ = 0;
};

}  // namespace drev::rules::form
