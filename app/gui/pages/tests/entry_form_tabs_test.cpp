// The entry form's window on the sample project, tab by tab as the user clicks through
// them: every tab shows the case without a message, the flow diagram is drawn on the
// "Configuration" tab, and the tab control and the form agree. With DREV_SCREENSHOT_DIR
// set, a picture of each tab is written there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/ui/form_binder.h"
#include "entry_dialog_fixture.h"
#include "drev/pages/flow_diagram_widget.h"
#include "drev/storage/default_data.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "integration/integration_support.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;

// Runs the window on a project read from the sample file on disk, where the dialog test builds its
// project from defaults. The sample is found through DREV_SOURCE_DIR, so the tests need the source
// tree at hand.
class EntryFormTabsTest : public EntryDialogTest {
protected:
    void SetUp() override {
        EntryDialogTest::SetUp();
        useOwnSettings("drev-entry-tabs");
        loadDefaults();

        // The sample project, read as File/Open reads it.
        storage::state().ProjectFile = (std::filesystem::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev").string();
        // GetProject takes no path: it reads the file named in the storage state just above. If it
        // returns null, the messages recorded by the host are printed as the reason.
        project = storage::cDREVMain().GetProject();
        ASSERT_NE(project, nullptr) << ::testing::PrintToString(host.messages);
        form.CurrentProject = project;
        showDialog(1180, 800);   // the form's load
        // Activation is called by hand after the load, so the test does not depend on the platform
        // activating the window.
        form.caseEditing().Form_Activate();
    }

    // The user clicks the tab.
    void clickTab(int index) {
        // Emits currentChanged as a click would; processing events then lets the page settle
        // before it is checked or grabbed.
        dialog->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(index);
        QApplication::processEvents();
    }
    void picture(const char* file) {
        const char* folder = std::getenv("DREV_SCREENSHOT_DIR");
        // Without the variable this does nothing, so an ordinary run writes no files. With it, a
        // picture that cannot be saved fails the test; the folder must already exist, as nothing
        // here creates it.
        if (!folder) return;
        QApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(QString::fromStdString((std::filesystem::path(folder) / file).string())));
    }
};

TEST_F(EntryFormTabsTest, EveryTabShowsTheSampleCase) {
    auto* tabs = dialog->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), rules::form::TabProjectInfo);
    const QString projectName = gui::FormBinder::objectNameOf(rules::form::entry_window::ProjectName);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(projectName)->text().toStdString(), project->Proj_Name());
    picture("entry_form_project_info.png");

    clickTab(rules::form::TabFeed);
    // Reads the form's record of the tab, not the tab control's, so it shows that the form
    // followed the click.
    EXPECT_EQ(form.state.at("SSTab1").value, rules::form::TabFeed);
    EXPECT_GT(dialog->findChild<QTableView*>("TDBGridIons")->model()->rowCount(), 0);
    EXPECT_EQ(form.state.text(rules::form::feed_tab::IonUnit), "1: mg/l") << "the case's concentration unit";
    picture("feed_tab.png");

    clickTab(rules::form::TabScaling);
    EXPECT_EQ(form.state.at("SSTab1").value, rules::form::TabScaling) << "the sample's feed allows scaling";
    const QString recovery = gui::FormBinder::objectNameOf(rules::form::scaling_tab::ScalingRecovery);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(recovery)->text(), "75.00");
    picture("scaling_tab_no_chemicals.png");

    clickTab(rules::form::TabConfiguration);
    EXPECT_EQ(form.state.at("SSTab1").value, rules::form::TabConfiguration);
    EXPECT_EQ(form.state.text(rules::form::configuration_tab::PassList), "Pass 1");
    auto* diagram = dialog->findChild<gui::FlowDiagramWidget*>("Picture1");
    ASSERT_NE(diagram, nullptr);
    EXPECT_TRUE(diagram->isVisible());
    // Asks the form's diagram for its lines; the widget being visible would not prove that
    // anything was drawn.
    EXPECT_FALSE(form.diagram().lines().empty());
    picture("entry_form_configuration.png");

    // Checked last so that it covers the load and all four tabs; the texts of unexpected messages
    // are printed.
    EXPECT_TRUE(prompts.messages.empty()) << ::testing::PrintToString(prompts.texts());
}

}  // namespace
}  // namespace drev::gui
