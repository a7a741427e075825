// The "Configuration" tab's widgets bound to the entry form: the state reaches the
// widgets and the user's typing, Enter, choices and clicks reach the case; the fields
// follow their order by keyboard; the product list opens as a dialog and hands a product
// back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/passes.h"
#include "drev/rules/diagram/diagram_controls.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/settings/program_state.h"
#include "entry_dialog_fixture.h"
#include "drev/pages/flow_diagram_widget.h"
#include "drev/pages/product_list_dialog.h"
#include "drev/storage/globals.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "integration/integration_support.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;

// Key events register Qt's input devices in a list of its own; made before the test
// executable's one application object, the list outlives it.

class ConfigurationPageTest : public EntryDialogTest {
protected:
    // The order counts: the base resets the program state and sets the prompts, the project is
    // built and given to the form, and only then is the window shown, because showing loads the
    // form. What the loading left behind is cleared at the end.
    void SetUp() override {
        EntryDialogTest::SetUp();
        prompts.acceptAll();

        // The sample: a brackish two-pass plant, pass 2 fed with pass 1's permeate.
        auto design = integration::brackishDesign();
        design.name = "Brackish well field";
        project = integration::buildProject(design);
        auto system = project->Proj_Cases()->Item(1)->System();
        // An empty text means success. On a failure gtest leaves SetUp here and does not run the
        // test body.
        ASSERT_EQ(rules::SetNumberOfPasses(system, "BW8-4000"), "");
        form.CurrentProject = project;
        showDialog(1180, 760);   // the form's load shows the case
        form.state.userSetValue(ControlId{"SSTab1", -1}, rules::form::TabConfiguration);
        QApplication::processEvents();
        // Tests check this flag and compare the whole list of messages, so both start clean after
        // the load and the change of tab.
        rules::state().ProjChanged = false;
        prompts.messages.clear();
    }

    // The number is the suffix of the object name: field(2) looks for "txtSysCfg_2".
    QLineEdit* field(int index) { return widget<QLineEdit>(QString("txtSysCfg_%1").arg(index)); }
    // Works through key events because a QLineEdit reports them as the user's edits, which setText
    // does not do. Delete empties the selected text first; then "240" arrives as three presses and
    // releases, each carrying its character as text with key code 0.
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        key(edit, Qt::Key_Delete);
        for (QChar c : text) key(edit, 0, QString(c));
    }
    // Gives the field the focus; false when the platform gives the window none.
    bool focus(QWidget* target) {
        // Activation and focus changes can arrive as events, hence the processing after each step.
        // Callers assert the result, so a platform without focus stops the test with a clear
        // message.
        dialog->activateWindow();
        QApplication::processEvents();
        target->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget() == target;
    }
    // Passes count from 1, unlike the rows of the combo boxes. The pass is looked up anew at each
    // call, so a check reads the project as it is then.
    std::shared_ptr<model::cSystemPass> pass(int p) {
        return project->Proj_Cases()->Item(1)->System()->Passes()->Item(p);
    }
};

TEST_F(ConfigurationPageTest, TheTabShowsThePassStageAndVessel) {
    EXPECT_EQ(field(rules::fldFeedFlow)->text(), "200.00");
    EXPECT_EQ(field(rules::fldRecovery)->text(), "75.00");
    EXPECT_EQ(field(rules::fldVessels)->text(), "4");
    EXPECT_EQ(field(rules::fldStageElements)->text(), "24");
    EXPECT_EQ(widget<QComboBox>(rules::form::configuration_tab::PassList)->currentText(), "Pass 1");
    EXPECT_EQ(widget<QComboBox>(rules::form::configuration_tab::StageList)->currentText(), "Stage 1");
    EXPECT_EQ(widget<QComboBox>(rules::form::configuration_tab::ElementProduct)->currentText(), "BW8-4000");
    EXPECT_EQ(widget<QGroupBox>("fraSysCfgPas")->title(), "Configuration for Pass 1");
    EXPECT_EQ(widget<QLabel>(rules::form::configuration_tab::FeedPressureCaption)->text(), "Feed Pressure:");
    // isHidden looks at the widget's own hidden state, not at whether its parents are on screen.
    // Choosing pass 2 must turn this one round, as a later test checks.
    EXPECT_TRUE(widget<QComboBox>(rules::form::configuration_tab::BoosterPumpOption)->isHidden());
    EXPECT_TRUE(field(rules::fldSystemFeedFlow)->isReadOnly());
    auto* picture = dialog->findChild<gui::FlowDiagramWidget*>("Picture1");
    ASSERT_NE(picture, nullptr) << "the flow diagram";
    EXPECT_EQ(widget<QGroupBox>("FrameDrawing")->title(), "System Configuration");
    // The form's load drew the two passes into the picture, at the picture's size.
    EXPECT_FALSE(form.diagram().lines().empty());
    // The diagram measures in twips and the widget in pixels, so the width is converted before the
    // two are compared.
    EXPECT_EQ(form.diagram().pictureWidth(), picture->width() * gui::FlowDiagramWidget::TwipsPerPixel);
    EXPECT_EQ(form.diagram().placement(rules::form::flow_diagram::Pass1Stage1Module)->picture, rules::diagram::ModulePicture::Red);
}

TEST_F(ConfigurationPageTest, TypingAndLeavingReachTheCase) {
    auto* feed = field(rules::fldFeedFlow);
    ASSERT_TRUE(focus(feed)) << "the platform gives the window no focus";
    typeInto(feed, "240");
    // The flag is expected while the field still has the focus: typing alone marks the project as
    // changed, and the case gets the value on leaving.
    EXPECT_TRUE(rules::state().ProjChanged);
    field(rules::fldFoulingFactor)->setFocus();   // leaving applies the rule
    QApplication::processEvents();
    EXPECT_EQ(pass(1)->feed_stream()->Flow()->Value(), 240);
    // The permeate follows at the recovery of 75 % shown at the start: 240 × 0.75 = 180.
    EXPECT_EQ(field(rules::fldPermeateFlow)->text(), "180.00");
}

// Runs in two halves that build on each other: the accepted permeate moves the focus to the
// recovery, where the refused entry is then typed.
TEST_F(ConfigurationPageTest, EnterAppliesAndMovesToTheNextField) {
    auto* permeate = field(rules::fldPermeateFlow);
    ASSERT_TRUE(focus(permeate)) << "the platform gives the window no focus";
    typeInto(permeate, "160");
    key(permeate, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pass(1)->permeate_stream()->Flow()->Value(), 160);
    EXPECT_EQ(QApplication::focusWidget(), field(rules::fldRecovery));

    // A refused entry keeps the focus, after its message.
    auto* recovery = field(rules::fldRecovery);
    typeInto(recovery, "0");
    key(recovery, Qt::Key_Return);
    QApplication::processEvents();
    // Compares the whole list, so a second message, or one from the permeate entry before, would
    // fail the test.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{rules::kRecoveryRangeText});
    EXPECT_EQ(QApplication::focusWidget(), recovery);
    // The refused 0 is replaced by the earlier value. It still reads 75.00, so the permeate of 160
    // is expected to leave the recovery alone.
    EXPECT_EQ(recovery->text(), "75.00");
}

TEST_F(ConfigurationPageTest, ChoosingPassTwoShowsItsStage) {
    auto* passes = widget<QComboBox>(rules::form::configuration_tab::PassList);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself. Index 1 is "Pass 2", since the list counts from 0.
    passes->setCurrentIndex(1);
    emit passes->activated(1);
    EXPECT_EQ(widget<QGroupBox>("fraSysCfgPas")->title(), "Configuration for Pass 2");
    EXPECT_EQ(widget<QGroupBox>("fraStage")->title(), "Configuration for Stage 1 in Pass 2");
    EXPECT_EQ(widget<QLabel>(rules::form::configuration_tab::FeedPressureCaption)->text(), "Boost Pressure:");
    EXPECT_FALSE(widget<QComboBox>(rules::form::configuration_tab::BoosterPumpOption)->isHidden());
    EXPECT_EQ(widget<QComboBox>(rules::form::configuration_tab::BoosterPumpOption)->currentText(), "Calc");   // no option given yet
    EXPECT_FALSE(widget<QWidget>(rules::form::configuration_tab::NoDegasification)->isHidden());
    // Looking at another pass is no change to the project.
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(ConfigurationPageTest, ThePassCountArrowsStepThePasses) {
    auto arrows = widget<QWidget>(rules::form::configuration_tab::PassCountArrows)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The order of the two buttons is not relied on; the arrow type tells which one steps down.
    // The sample has two passes, so one click leaves one.
    QToolButton* down = arrows[0]->arrowType() == Qt::DownArrow ? arrows[0] : arrows[1];
    down->click();
    EXPECT_EQ(project->Proj_Cases()->Item(1)->System()->Passes()->Count(), 1);
    EXPECT_EQ(field(rules::fldPassCount)->text(), "1");
    EXPECT_TRUE(rules::state().ProjChanged);
}

// The click on cmdShwEle returns only once the modal dialog has closed, so the dialog's part is
// queued before it and runs inside the dialog's event loop. The locals captured by reference are
// still alive then.
TEST_F(ConfigurationPageTest, TheProductListHandsAProductBack) {
    // A copy, so the later checks compare with the products as they were offered before the dialog
    // opened.
    const auto offered = form.state.at(rules::form::configuration_tab::ElementProduct).items;
    ASSERT_GE(offered.size(), 2u);
    std::string shownTitle;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<ProductListDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        shownTitle = list->windowTitle().toStdString();
        auto* lines = list->findChild<QListWidget*>("ListBoxOfProductSpecs");
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(static_cast<std::size_t>(lines->count()), offered.size());
        // Changing the row emits currentRowChanged, through which the dialog hands the choice to
        // its window's state; the click on cmdExit then closes it. Row 1 is why at least two
        // products are required above.
        lines->setCurrentRow(1);
        list->findChild<QPushButton*>("cmdExit")->click();
    });
    widget<QPushButton>("cmdShwEle")->click();
    EXPECT_EQ(shownTitle, rules::form::kProductListCaption);
    // The product must arrive in both places: the form's list and the element in the case.
    EXPECT_EQ(form.state.text(rules::form::configuration_tab::ElementProduct), offered[1]);
    EXPECT_EQ(pass(1)->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)->ProdName(), offered[1]);
}

TEST_F(ConfigurationPageTest, FieldsFollowTheirOrderByKeyboard) {
    const char* order[] = {"cboPick_6",   "txtSysCfg_2",  "txtSysCfg_1",  "txtSysCfg_3",  "txtSysCfg_26",
                           "txtSysCfg_5", "txtSysCfg_24", "chkRecircle_0", "txtSysCfg_8", "chkRecircle_1",
                           "cboPick_12",  "cboPick_7",    "txtSysCfg_10", "txtSysCfg_16", "cboPick_14",
                           "cmdShwEle",   "chkUseSameEle", "txtSysCfg_6", "txtSysCfg_29", "txtSysCfg_9",
                           "chkUseSameBP"};
    std::vector<std::string> chain;
    // The focus chain is a ring, so the starting widget decides which name comes first in the
    // comparison.
    QWidget* start = widget<QWidget>(rules::form::configuration_tab::PassList);
    QWidget* next = start;
    do {
        // Keeps what Tab can stop at: widgets that accept Tab focus, are enabled and are not
        // hidden, by themselves or by a parent, within the dialog.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(dialog.get()) && next->isEnabled())
            chain.push_back(next->objectName().toStdString());
        next = next->nextInFocusChain();
    } while (next != start && chain.size() < 300);
    std::vector<std::string> mine;
    // The outer loop runs over the chain, so the names keep their keyboard order and widgets not
    // listed drop out. A listed field that is missing, repeated or out of place makes the two
    // lists differ.
    for (const std::string& name : chain)
        for (const char* wanted : order)
            if (name == wanted) mine.push_back(name);
    EXPECT_EQ(mine, std::vector<std::string>(std::begin(order), std::end(order)));
}

}  // namespace
}  // namespace drev::gui
