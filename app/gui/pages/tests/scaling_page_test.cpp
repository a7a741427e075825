// The "Scaling" page bound to the entry form's state: what the state holds reaches the
// widgets, what the user does reaches the rules, Enter moves on in the tab order.
// With DREV_SCREENSHOT_DIR set, the page is also saved as PNG pictures there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <cstdlib>
#include <memory>

#include "drev/base/xml.h"
#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/globals.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/test/scaling_form.h"
#include "drev/test/scripted_prompts.h"
#include "drev/test/shipped_configuration.h"
#include "drev/ui/form_binder.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;
using rules::form::NamedControl;
namespace scaling_tab = rules::form::scaling_tab;

// The object name of a named control's widget.
QString nameOf(const NamedControl& control) { return gui::FormBinder::objectNameOf(control); }

class ScalingPageTest : public ::testing::Test {
protected:
    // One copy of the shipped configuration for the suite's tests.
    static void SetUpTestSuite() {
        configuration_ = std::make_shared<xml::Document>(test::shippedConfiguration().clone());
    }
    // Each test starts from a fresh program state with the configuration read once.
    void SetUp() override {
        rules::ResetProgramState();
        test::loadShippedConfiguration(host_, configuration_);
        rules::state().Prompts = &prompts;
    }
    void TearDown() override {
        dialog.reset();
        rules::ResetProgramState();
    }

    // The entry form for a case of the design, shown on its "Scaling" tab.
    void show(const test::FeedDesign& design, std::int16_t scalingType = 0, double adjustedPH = 0) {
        project = test::scalingProject(design);
        form = std::make_unique<rules::form::frmEntry>();
        test::loadScalingForm(*form, project);
        item = form->currentCase();
        item->ScalingType(scalingType);
        if (adjustedPH > 0) item->Fed_Adjusted()->pH(adjustedPH);
        dialog = std::make_unique<EntryFormDialog>(*form);
        dialog->resize(900, 700);
        dialog->show();   // showing loads the form, which opens on the "Project Info" tab
        dialog->activateWindow();
        dialog->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
        form->scaling().LoadScalingTab(item);
        QApplication::processEvents();
    }

    template <class W>
    W* widget(const char* name) {
        auto* w = dialog->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <class W>
    W* widget(const rules::form::NamedControl& control) {
        return widget<W>(std::string(control.objectName).c_str());
    }
    void saveScreenshot(const char* name) {
        const char* folder = std::getenv("DREV_SCREENSHOT_DIR");
        QApplication::processEvents();
        const QPixmap picture = dialog->grab();
        ASSERT_FALSE(picture.isNull());
        if (folder) {
            EXPECT_TRUE(picture.save(QDir(folder).filePath(name), "PNG"));
        }
    }

    QApplication& app = test::qtApp();
    test::RecordingHost host_;
    test::ScriptedPrompts prompts;
    std::shared_ptr<model::cDREVProject> project;
    std::unique_ptr<rules::form::frmEntry> form;
    std::shared_ptr<model::cDREVProjItem> item;
    std::unique_ptr<EntryFormDialog> dialog;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

TEST_F(ScalingPageTest, ShowsTheCaseAndItsResults) {
    show(test::brackishFeed());
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_EQ(widget<QLineEdit>(scaling_tab::ScalingRecovery)->text(), "75.00");
    EXPECT_EQ(widget<QLineEdit>(scaling_tab::ScalingTemperature)->text(), "25.0");
    EXPECT_TRUE(widget<QRadioButton>(scaling_tab::NoChemicalsOption)->isChecked());
    EXPECT_TRUE(widget<QRadioButton>(scaling_tab::OriginalFeedOption)->isChecked());
    EXPECT_FALSE(widget<QWidget>("fraUserAdj")->isVisible());
    EXPECT_FALSE(widget<QLineEdit>(scaling_tab::CalciumLeakage)->isVisible());
    EXPECT_TRUE(widget<QWidget>(scaling_tab::ScaleCalculationButton)->isVisible());

    auto* grid = widget<QTableView>("TDBGridScaling");
    auto* model = grid->model();
    ASSERT_EQ(model->rowCount(), 14);
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Feed");
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "Concentrate");
    // The concentrate's tool tip says which water it is; the feeds need none.
    const QString concentrate = model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString();
    EXPECT_TRUE(concentrate.contains("adjusted feed concentrated at the scaling recovery")) << concentrate.toStdString();
    EXPECT_TRUE(concentrate.contains("the concentrate in the reports is the calculated pass's")) << concentrate.toStdString();
    EXPECT_FALSE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "pH");
    EXPECT_EQ(model->data(model->index(0, 3)).toString(),
              QString::fromStdString(form->state.grid(rules::form::kScalingGrid).at(1, 4)));
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
}

TEST_F(ScalingPageTest, TheDosingFrameShowsTheStiffDavisIndexOfSeawater) {
    show(test::seawaterFeed(), 1, 7.8);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_TRUE(widget<QWidget>("fraUserAdj")->isVisible());
    EXPECT_FALSE(widget<QWidget>(scaling_tab::ScaleCalculationButton)->isVisible());
    EXPECT_EQ(widget<QComboBox>(rules::form::scaling_tab::ScalingChemical)->currentText(), "H2SO4");
    EXPECT_EQ(widget<QLineEdit>(scaling_tab::AdjustedPH)->text(), "7.8");
    // The caption doubles its ampersand; the label shows one.
    auto* caption = widget<QLabel>(scaling_tab::ConcentrateIndexLabel);
    EXPECT_EQ(caption->text(), "Concentrate S&&DSI:");
    EXPECT_NE(caption->buddy(), nullptr);
    saveScreenshot("scaling_tab_dosing_seawater.png");
}

TEST_F(ScalingPageTest, TypingAndEnterRecalculateAndMoveOn) {
    show(test::brackishFeed());
    auto* recovery = widget<QLineEdit>(scaling_tab::ScalingRecovery);
    recovery->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(recovery->hasFocus());
    recovery->setText("80");
    emit recovery->textEdited("80");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(recovery, &enter);
    QApplication::processEvents();
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_DOUBLE_EQ(item->ScalingRecovery(), 0.8);
    // The concentrate at a factor of 5: pH 7.6 + log10 5 = 8.30.
    auto* model = widget<QTableView>("TDBGridScaling")->model();
    EXPECT_EQ(model->data(model->index(0, 3)).toString(), "8.3");
    EXPECT_TRUE(widget<QLineEdit>(scaling_tab::ScalingTemperature)->hasFocus());   // recovery, then temperature
}

TEST_F(ScalingPageTest, TabVisitsTheFieldsInTheirOrder) {
    show(test::brackishFeed(), 1, 7.2);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    widget<QWidget>(scaling_tab::AdjustedPHOption)->setFocus();
    QApplication::processEvents();
    QStringList visited;
    for (int k = 0; k < 11; ++k) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        visited << focused->objectName();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
        QApplication::processEvents();
    }
    // The dosing option: the softener's fields and "Scale Calculation" are hidden; a group
    // of option buttons is one stop (the arrow keys move within it); the water used only
    // shows the scaling type's and is no stop.
    EXPECT_EQ(visited, (QStringList{nameOf(scaling_tab::AdjustedPHOption), nameOf(scaling_tab::ScalingRecovery),
                                    nameOf(scaling_tab::ScalingTemperature), nameOf(scaling_tab::ScalingChemical), nameOf(scaling_tab::AdjustedPH),
                                    nameOf(scaling_tab::DoseToPHButton), nameOf(scaling_tab::TargetIndex),
                                    nameOf(scaling_tab::DoseToIndexButton), nameOf(scaling_tab::AntiscalantNote),
                                    nameOf(scaling_tab::ReverseOsmosisOption), "TDBGridScaling"}));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
}

TEST_F(ScalingPageTest, ChoosingSofteningShowsTheLeakages) {
    show(test::brackishFeed());
    widget<QRadioButton>(scaling_tab::SofteningOption)->click();
    QApplication::processEvents();
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    EXPECT_EQ(item->ScalingType(), 2);
    EXPECT_TRUE(widget<QLineEdit>(scaling_tab::CalciumLeakage)->isVisible());
    EXPECT_TRUE(widget<QLineEdit>(scaling_tab::MagnesiumLeakage)->isVisible());
    EXPECT_FALSE(widget<QRadioButton>(scaling_tab::NoChemicalsOption)->isChecked());
    EXPECT_TRUE(widget<QRadioButton>(scaling_tab::AdjustedFeedOption)->isChecked());
}

}  // namespace
}  // namespace drev::gui
