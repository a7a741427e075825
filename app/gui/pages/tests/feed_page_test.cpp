// The "Feed" tab's widgets over frmEntry.feed(): state and widgets agree both ways, the ion
// grid refuses keys that cannot start a number, Enter moves down, and an edit in the grid
// runs the tab's rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/formatting.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "integration/integration_support.h"

namespace drev::gui {
namespace {

// Qt's list of input devices made before the test's application: the keyboard that a key
// event registers belongs to the application, which is destroyed at exit after everything
// made later, the list included, unless the list was there first.
const int kInputDevicesFirst = (static_cast<void>(QInputDevice::devices()), 0);

using namespace drev::model;
using rules::form::ion_cells::MgL;

// Builds the window without showing it and fills the "Feed" tab by calling the tab's own steps.
// Tests that depend on visibility, for an open editor or the focus order, call show() and switch
// to the tab themselves.
class FeedPageTest : public ::testing::Test {
protected:
    // The configuration document is read once; every test starts from a fresh program
    // state through start-up's steps.
    static void SetUpTestSuite() {
        // Works on a clone, so what the tests do with the document leaves the shipped
        // configuration as it was read.
        configuration_ = std::make_shared<xml::Document>(integration::shippedConfiguration().clone());
    }

    void SetUp() override {
        // Comes first, so that nothing left in the global program state by an earlier test reaches
        // this one; the locale and the prompts are set on the fresh state afterwards.
        rules::ResetProgramState();
        integration::startUp(host, configuration_);
        // The tests compare texts such as "7.6" and "490.000", which would differ on a machine
        // that writes a decimal comma.
        storage::state().NumberLocale = storage::pointLocale();
        // The global state now points at a member of this fixture, which lives no longer than the
        // test.
        rules::state().Prompts = &prompts;
        integration::CaseDesign design;
        design.name = "Brackish well";
        design.analysis = {{"Ca", 140}, {"Mg", 45},  {"Na", 490},   {"K", 12},    {"HCO3", 280},
                           {"SO4", 340}, {"Cl", 700}, {"SiO2", 22}, {"H3BO3", 1.5}};
        design.feedPH = 7.6;
        project = integration::buildProject(design);
        form.CurrentProject = project;
        form.CurrentFeedNum = 1;
        dialog = std::make_unique<EntryFormDialog>(form);
        // What showing the case does for this tab.
        rules::form::FeedTab& tab = form.feed();
        // The order follows the dependencies: the feed list is filled before its row 0, which is
        // feed 1, is chosen, and SelectFeed comes last, once the lists and the layout are in
        // place.
        auto item = form.currentCase();
        tab.FillFeedList(item->WaterFeeds());
        form.state.setListIndex(rules::form::feed_tab::FeedWater, 0);
        form.state.setText(rules::form::feed_tab::FeedCount, "1");
        tab.FillWaterTypeList();
        tab.LayoutFeedTab(item->EnterIons());
        tab.SelectFeed();
        grid = dialog->findChild<QTableView*>("TDBGridIons");
        ASSERT_NE(grid, nullptr);
    }

    void TearDown() override {
        // The window goes first, while the program state it was working on still exists.
        dialog.reset();
        rules::ResetProgramState();
    }

    template <class W>
    W* widget(const char* name) {
        auto* w = dialog->findChild<W*>(name);
        // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a function that returns a
        // value. A wrong name is reported here, and the caller receives null.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <class W>
    W* widget(const rules::form::NamedControl& control) {
        // The temporary string supplies the terminated C string and lives until the call has
        // returned.
        return widget<W>(std::string(control.objectName).c_str());
    }
    // The solute index counts from 1, as Item() does, so callers subtract 1 to get a grid row.
    int row(const char* ion) { return form.currentCase()->WaterFeeds()->Item(1)->fdSoluteIndex(ion); }
    double conc(const char* ion) {
        auto feed = form.currentCase()->WaterFeeds()->Item(1);
        return feed->Impurities()->Item(feed->fdSoluteIndex(ion))->Concentration()->Value();
    }
    static void key(QWidget* target, Qt::Key code, const QString& text = {}) {
        // sendEvent delivers straight to the target before returning, so the widget needs no focus
        // and the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    // Members are built in this order and destroyed in reverse: the application is there before
    // the window, and the window is gone before the form it refers to.
    QApplication& app = test::qtApp();
    test::RecordingHost host;
    test::ScriptedPrompts prompts;
    rules::form::frmEntry form;
    std::shared_ptr<cDREVProject> project;
    std::unique_ptr<EntryFormDialog> dialog;
    // Owned by the dialog, so it must not be used once TearDown has reset that.
    QTableView* grid = nullptr;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

TEST_F(FeedPageTest, WidgetsShowTheTabsState) {
    EXPECT_EQ(widget<QLineEdit>(rules::form::feed_tab::Tds)->text().toStdString(), form.state.text(rules::form::feed_tab::Tds));
    EXPECT_EQ(widget<QLineEdit>(rules::form::feed_tab::FeedPH)->text(), "7.6");
    EXPECT_TRUE(widget<QCheckBox>(rules::form::feed_tab::EnterSolutesBox)->isChecked());
    EXPECT_EQ(widget<QLabel>(rules::form::feed_tab::TdsLabel)->text(), "TDS:");
    EXPECT_TRUE(widget<QLineEdit>(rules::form::feed_tab::Tds)->isReadOnly());   // ion entry: TDS is computed

    auto* model = grid->model();
    // The design names nine substances, yet the grid has 19 rows: it also lists those without a
    // given concentration.
    ASSERT_EQ(model->rowCount(), 19);
    const int na = row("Na") - 1;
    // MgL is a column number counted from 1, while the model counts from 0, hence MgL - 1
    // throughout these tests.
    EXPECT_EQ(model->data(model->index(na, MgL - 1)).toString(), "490.000");
    EXPECT_EQ(model->headerData(MgL - 1, Qt::Horizontal).toString(), "mg/l");
    // Of the 13 columns, exactly 1, 3, 4, 6 and 12 are shown. Comparing with the negated condition
    // checks both directions, so a column shown by mistake fails as well.
    for (int g = 0; g < 13; ++g)
        EXPECT_EQ(grid->isColumnHidden(g), !(g == 1 || g == 3 || g == 4 || g == 6 || g == 12)) << g;
    EXPECT_TRUE(model->flags(model->index(na, MgL - 1)) & Qt::ItemIsEditable);
    // Column 12 is read-only and has a grey background, whereas the editable mg/l column is white.
    EXPECT_FALSE(model->flags(model->index(na, 12)) & Qt::ItemIsEditable);
    EXPECT_EQ(model->data(model->index(na, 12), Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 192));
    EXPECT_EQ(model->data(model->index(na, MgL - 1), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
}

TEST_F(FeedPageTest, TypingAndLeavingAFieldRunsItsRule) {
    auto* temperature = widget<QLineEdit>(rules::form::feed_tab::FeedTemperature);
    temperature->setText("30");
    // setText does not emit textEdited, so the signal is sent by hand to make the change count as
    // typing.
    emit temperature->textEdited("30");
    // Leaving the field is what applies the rule: the value 30 reaches the project, and the text
    // "30" is rewritten as "30.0".
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(temperature, &out);
    EXPECT_EQ(form.currentCase()->WaterFeeds()->Item(1)->Temperature()->Value(), 30.0);
    EXPECT_EQ(temperature->text(), "30.0");
}

TEST_F(FeedPageTest, GridRefusesLettersAndTakesNumbers) {
    dialog->show();   // showing loads the form, which opens on the "Project Info" tab
    dialog->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(rules::form::TabFeed);
    const QModelIndex sodium = grid->model()->index(row("Na") - 1, MgL - 1);
    grid->setCurrentIndex(sodium);
    // Qt places a cell's editor inside the viewport and may delete a closed one later, so only a
    // visible line edit counts as open.
    auto openEditor = [this]() -> QLineEdit* {
        for (auto* edit : grid->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    };
    key(grid, Qt::Key_A, "a");
    EXPECT_EQ(openEditor(), nullptr);
    // The key that opens the editor is also its first character and replaces the old 490.000. With
    // the 0 that follows, the cell reads 50.
    key(grid, Qt::Key_5, "5");
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "5");
    key(editor, Qt::Key_0, "0");
    key(editor, Qt::Key_Return);
    // The editor commits after the key, and the edit runs after the commit.
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
    EXPECT_EQ(conc("Na"), 50.0);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_EQ(grid->currentIndex().row(), sodium.row() + 1);   // Enter moved down
    EXPECT_EQ(grid->model()->data(sodium).toString(), "50.000");
}

TEST_F(FeedPageTest, EnterOutsideAnEditorMovesDown) {
    // No editor is open and the window is not shown, so this covers the grid's own handling of
    // Enter: one row down in the same column.
    const QModelIndex calcium = grid->model()->index(row("Ca") - 1, MgL - 1);
    grid->setCurrentIndex(calcium);
    key(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().row(), calcium.row() + 1);
    EXPECT_EQ(grid->currentIndex().column(), calcium.column());
}

TEST_F(FeedPageTest, ArrowsAndButtonsReachTheRules) {
    // Prepared before the click, because the question is asked during it. No must leave the case
    // with its single feed.
    prompts.answer(rules::MsgResult::No);
    QToolButton* up = nullptr;
    // The arrow buttons are told apart by the direction they show.
    for (auto* button : widget<QWidget>(rules::form::feed_tab::FeedCountArrows)->findChildren<QToolButton*>())
        if (button->arrowType() == Qt::UpArrow) up = button;
    ASSERT_NE(up, nullptr);
    up->click();
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, "Do you want to add another feed to the system?");
    EXPECT_EQ(form.currentCase()->WaterFeeds()->Count(), 1);

    auto* adjust = widget<QPushButton>(rules::form::feed_tab::AdjustAllIons);
    EXPECT_EQ(adjust->text(), "Adjust All Ions");
    // Cleared so that the flag seen after the click can only come from the adjustment.
    rules::state().ProjChanged = false;
    const double calcium = conc("Ca");
    adjust->click();
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_NE(conc("Ca"), calcium);
    EXPECT_EQ(widget<QLineEdit>(rules::form::feed_tab::ChargeDifference)->text().toStdString(),
              form.state.text(rules::form::feed_tab::ChargeDifference));
}

TEST_F(FeedPageTest, TabMovesThroughTheFieldsInTheirOrder) {
    dialog->show();   // showing loads the form, which opens on the "Project Info" tab
    dialog->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(rules::form::TabFeed);
    std::vector<QString> order;
    QWidget* w = widget<QComboBox>(rules::form::feed_tab::WaterType);
    // Stops after nine fields, or after 200 steps if the chain holds fewer, so a missing field
    // ends in a failed comparison and not in an endless loop.
    for (int step = 0; step < 200 && order.size() < 9; ++step) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            order.push_back(w->objectName());
        w = w->nextInFocusChain();
    }
    // The nine names must follow one another directly: another named, visible field between them
    // would push the last one out and fail the test.
    EXPECT_EQ(order, (std::vector<QString>{"cboPick_4", "ChkEnterSolutes", "txtFeed_1", "txtFeed_2", "txtFeed_5",
                                           "cboPick_3", "txtFeed_4", "cboPick_8", "TDBGridIons"}));
}

}  // namespace
}  // namespace drev::gui
