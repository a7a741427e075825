/*
 * Drives a FormState as rules and as a user would, and compares the events and errors that come
 * back. The fixture declares a few controls and registers a Recorder, which lists change, click
 * and validate events in order; the tests then assert on that list, on a control's state or on a
 * returned key. The Recorder also answers as a rule would: it rewrites one field during its change
 * event, rejects the text "bad" and cancels the key x.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/rules/form/form_state.h"

namespace drev::rules::form {
namespace {

// Records the events in order; rewrites txtA(1) to upper case on change, as a rule might.
class Recorder : public FormEvents {
public:
    explicit Recorder(FormState& state) : state_(state) {}
    void onChange(const ControlId& id) override {
        events.push_back("change " + id.text());
        // Writing here raises the change event again from inside itself. It ends after one round:
        // "abc" becomes "ABC", the second event writes "ABC" once more, and unchanged text raises
        // nothing.
        if (id == ControlId{"txtA", 1}) state_.setText(id, upper(state_.text("txtA", 1)));
    }
    void onClick(const ControlId& id) override { events.push_back("click " + id.text()); }
    bool onValidate(const ControlId& id) override {
        events.push_back("validate " + id.text());
        return state_.text(id.name, id.index) != "bad";
    }
    void onKeyPress(const ControlId&, int& key) override {
        // The key comes by reference: zero cancels it, and userKey then returns 0.
        if (key == 'x') key = 0;
    }
    std::vector<std::string> events;

private:
    static std::string upper(std::string s) {
        for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    }
    FormState& state_;
};

class FormStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.declareArray("txtA", ControlKind::TextBox, 0, 2);
        state.declare("cboPick", ControlKind::PickList);
        state.declare("chkOption", ControlKind::CheckBox);
        state.setItems({"cboPick"}, {"1: Case one", "2: Case two"}, {1, 2});
        state.setEvents(&recorder);
    }
    FormState state;
    // Declared after state because it keeps a reference to it: built later, destroyed earlier.
    Recorder recorder{state};
};

TEST_F(FormStateTest, ProgrammaticWritesFireTheirEventsLikeTheUsersDo) {
    state.setText("txtA", 0, "12");
    state.setText("txtA", 0, "12");   // unchanged text: no event
    state.userTyped({"txtA", 0}, "13");
    state.setListIndex({"cboPick"}, 1);
    state.setListIndex({"cboPick"}, 1);   // a pick list clicks on every selection
    state.setValue({"chkOption"}, 1);
    state.setValue({"chkOption"}, 1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"change txtA(0)", "change txtA(0)", "click cboPick",
                                                         "click cboPick", "click chkOption"}));
    EXPECT_EQ(state.text("cboPick"), "2: Case two");
}

TEST_F(FormStateTest, ARuleRewritingItsOwnFieldSettles) {
    state.userTyped({"txtA", 1}, "abc");
    EXPECT_EQ(state.text("txtA", 1), "ABC");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"change txtA(1)", "change txtA(1)"}));
}

TEST_F(FormStateTest, ValidationKeepsTheFocusAndKeysCanBeRefused) {
    state.setText("txtA", 2, "bad");
    EXPECT_FALSE(state.userLeaves({"txtA", 2}));
    EXPECT_EQ(state.focus(), (ControlId{"txtA", 2}));
    state.setText("txtA", 2, "good");
    EXPECT_TRUE(state.userLeaves({"txtA", 2}));
    EXPECT_EQ(state.userKey({"txtA", 2}, 'x'), 0);
    EXPECT_EQ(state.userKey({"txtA", 2}, '5'), '5');
}

TEST_F(FormStateTest, UnknownControlsEntriesAndCellsAreErrors) {
    // Gives the number of the error raised, or 0 if there was none, so a call that wrongly
    // succeeds fails the comparison.
    auto number = [](auto&& f) {
        try { f(); } catch (const Error& e) { return e.Number; }
        return 0L;
    };
    EXPECT_EQ(number([&] { state.setText("txtA", 3, "x"); }), err::SubscriptOutOfRange);
    EXPECT_EQ(number([&] { state.at("txtB"); }), err::SubscriptOutOfRange);
    EXPECT_EQ(number([&] { state.setListIndex({"cboPick"}, 2); }), 380);
    EXPECT_EQ(number([&] { state.selectText({"cboPick"}, "3: none"); }), 383);
    // Differs from the entry only in case, so the match must ignore case.
    state.selectText({"cboPick"}, "1: CASE ONE");
    EXPECT_EQ(state.at("cboPick").listIndex, 0);
    CellGrid& grid = state.declareGrid("grid");
    // Rows and columns count from 1: (2, 3) is the last cell, while rows 0 and 3 fall outside.
    grid.resize(2, 3);
    grid.at(2, 3) = "x";
    EXPECT_EQ(grid.at(2, 3), "x");
    EXPECT_EQ(number([&] { grid.at(0, 1); }), err::SubscriptOutOfRange);
    EXPECT_EQ(number([&] { grid.at(3, 1); }), err::SubscriptOutOfRange);
}

}  // namespace
}  // namespace drev::rules::form
