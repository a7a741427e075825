/*
 * Checks the binding between a FormState and Qt widgets in both directions. The fixture declares
 * controls in the state, builds widgets whose object names match them, and then puts a FormBinder
 * over the window. Tests write to the state and read the widgets, or act on the widgets and read
 * the state and the log that Events keeps. The last test covers the translation between object
 * names and control ids by itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/test/qt_app.h"
#include "drev/ui/form_binder.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;
using rules::form::ControlKind;

// Stands in for the form's rules: changes and clicks are logged in order of arrival, so a test can
// compare the whole sequence. The state is held by reference and must outlive this object.
class Events : public rules::form::FormEvents {
public:
    explicit Events(rules::form::FormState& s) : state(s) {}
    void onChange(const ControlId& id) override { log.push_back("change " + id.text()); }
    void onClick(const ControlId& id) override {
        log.push_back("click " + id.text());
        // Acts as a rule that toggles its own menu entry: 1 - value turns 0 into 1 and 1 into 0.
        if (id.name == "mnuOption") state.at("mnuOption").value = 1 - state.at("mnuOption").value;
    }
    bool onValidate(const ControlId& id) override { return state.text(id.name, id.index) != "bad"; }
    void onKeyPress(const ControlId&, int& key) override {
        // The key comes by reference, so setting it to 0 is how a handler swallows it.
        if (key == 'a') key = 0;
    }
    rules::form::FormState& state;
    std::vector<std::string> log;
};

class FormBinderTest : public ::testing::Test {
protected:
    // The state is filled and the widgets are named before the binder is built; the test of the
    // combo's two items relies on the binder taking over what was already there.
    void SetUp() override {
        state.declareArray("txtA", ControlKind::TextBox, 0, 1);
        state.declare("cboPick", ControlKind::PickList);
        state.declare("chkOption", ControlKind::CheckBox, "Option");
        state.declare("SSTab1", ControlKind::Tabs);
        state.declare("mnuOption", ControlKind::Menu, "&Option");
        state.setItems({"cboPick"}, {"one", "two"});
        state.setEvents(&events);

        auto* layout = new QVBoxLayout(&window);
        edit0 = new QLineEdit(&window); edit0->setObjectName("txtA_0"); layout->addWidget(edit0);
        edit1 = new QLineEdit(&window); edit1->setObjectName("txtA_1"); layout->addWidget(edit1);
        combo = new QComboBox(&window); combo->setObjectName("cboPick"); layout->addWidget(combo);
        check = new QCheckBox(&window); check->setObjectName("chkOption"); layout->addWidget(check);
        tabs = new QTabWidget(&window); tabs->setObjectName("SSTab1"); layout->addWidget(tabs);
        tabs->addTab(new QWidget, "A");
        tabs->addTab(new QWidget, "B");
        menu = new QAction(&window); menu->setObjectName("mnuOption"); menu->setCheckable(true);
        window.addAction(menu);
        binder = new FormBinder(window, state);
    }
    // Members are initialised in this order and destroyed in reverse: `events` refers to `state`,
    // and the window with its child widgets goes before both.
    QApplication& app = test::qtApp();   // before any widget
    rules::form::FormState state;
    Events events{state};
    QWidget window;
    QLineEdit *edit0{}, *edit1{};
    QComboBox* combo{};
    QCheckBox* check{};
    QTabWidget* tabs{};
    QAction* menu{};
    FormBinder* binder{};
};

TEST_F(FormBinderTest, StateReachesTheWidgets) {
    state.setText("txtA", 1, "42.0");
    state.setEnabled({"txtA", 0}, false);
    state.setVisible({"chkOption"}, false);
    state.setListIndex({"cboPick"}, 1);
    state.setValue({"SSTab1"}, 1);
    EXPECT_EQ(edit1->text(), "42.0");
    EXPECT_FALSE(edit0->isEnabled());
    // The window is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the check box itself was hidden.
    EXPECT_TRUE(check->isHidden());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(menu->text(), "&Option");
    EXPECT_EQ(check->text(), "Option");
}

// A menu separator carries the caption "-" in the form; the menu shows its line alone.
TEST_F(FormBinderTest, ASeparatorShowsNoCaption) {
    state.declare("mnuSep", ControlKind::Menu, "-");
    QMenu menuOfWindow(&window);
    menuOfWindow.addAction("Before");
    QAction* line = menuOfWindow.addSeparator();
    line->setObjectName("mnuSep");
    menuOfWindow.addAction("After");
    // The fixture's binder was built before mnuSep was declared, so the menu gets a binder of its
    // own over the same state.
    FormBinder separatorBinder(menuOfWindow, state);
    EXPECT_TRUE(line->isSeparator());
    EXPECT_TRUE(line->text().isEmpty()) << line->text().toStdString();
    state.setVisible({"mnuSep"}, false);
    EXPECT_FALSE(line->isVisible()) << "its visibility is still the form's";
}

// QLineEdit::setText leaves the cursor at the end, which would scroll a long text to its tail;
// position 0 keeps the start in view.
TEST_F(FormBinderTest, ALongTextWrittenByARuleShowsItsStart) {
    state.setText("txtA", 1, std::string(500, 'x') + " end");
    EXPECT_EQ(edit1->cursorPosition(), 0);
}

TEST_F(FormBinderTest, UserActionsReachTheControllerOnce) {
    // Entries logged while the fixture was set up must not count in the exact comparison below.
    events.log.clear();
    edit0->setText("");   // a programmatic widget write is not the user's
    // textEdited and activated come only from the user's input, not from setText or
    // setCurrentIndex, so the test emits them itself.
    emit edit0->textEdited("7");
    emit combo->activated(0);
    check->click();
    tabs->setCurrentIndex(1);
    menu->trigger();
    EXPECT_EQ(state.text("txtA", 0), "7");
    EXPECT_EQ(state.at("chkOption").value, 1);
    EXPECT_EQ(state.at("SSTab1").value, 1);
    EXPECT_TRUE(menu->isChecked());   // the rule toggled the state; the action follows it
    // The whole log is compared, so a doubled event, or one from the setText("") above, would fail
    // here.
    EXPECT_EQ(events.log, (std::vector<std::string>{"change txtA(0)", "click cboPick", "click chkOption",
                                                    "click SSTab1", "click mnuOption"}));
}

TEST_F(FormBinderTest, ObjectNamesMapToControlArrays) {
    // A numeric suffix becomes the array index, and a name without one gets index -1.
    EXPECT_EQ(FormBinder::idOf("txtSysCfg_12"), (rules::form::configuration_tab::StageNumber));
    EXPECT_EQ(FormBinder::idOf("mnuFileNew"), (ControlId{"mnuFileNew", -1}));
    EXPECT_EQ(FormBinder::objectNameOf(ControlId(rules::form::entry_window::CaseList)), "cboPick_0");
    EXPECT_EQ(FormBinder::objectNameOf(rules::form::entry_window::CaseList), "cboPick_0") << "the table's name";
}

}  // namespace
}  // namespace drev::gui
