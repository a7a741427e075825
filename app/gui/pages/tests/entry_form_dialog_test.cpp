// The entry form's window bound to its form: the top area, the menu bar, the status bar and
// the "Project Info" tab copy the form's state both ways, keys move through the fields, and
// closing asks the form's save check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "entry_dialog_fixture.h"
#include "drev/storage/default_data.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "entry_dialog_fixture.h"
#include "integration/integration_support.h"

namespace drev::gui {
namespace {

// Key events register Qt's input devices in a list of its own; made before the test
// executable's one application object, the list outlives it, so the application can
// release the devices at exit.

class EntryFormDialogTest : public EntryDialogTest {
protected:
    // The order of the steps matters: the user entries are written before LoadSettings reads them,
    // and the project is finished and handed to the form before showDialog. A failed ASSERT here
    // ends SetUp, and GoogleTest then skips the test's body, so no test runs on a half-built
    // project.
    void SetUp() override {
        EntryDialogTest::SetUp();
        useOwnSettings("drev-entry-dialog");
        // A user known from the settings, read as start-up reads them.
        rules::SetRegistryValue(rules::kMainSection, "User Name", "Ana Ruiz");
        rules::SetRegistryValue(rules::kMainSection, "Company Name", "Marsk Water");
        loadDefaults();
        // Takes in the two entries written above, so it has to follow them.
        // ShowingLoadsTheProjectOntoItsTab looks for "Ana Ruiz" in the analyst field and in the
        // status text "Analyzer: Ana Ruiz".
        rules::LoadSettings();

        project = std::make_shared<model::cDREVProject>();
        // The two calls differ in the last argument alone, and the tests rely on both having run:
        // they expect two entries in the case list and write a note to Item(2).
        ASSERT_TRUE(rules::InitProjectFromDefaults(project, true, true));
        ASSERT_TRUE(rules::InitProjectFromDefaults(project, true, false));
        project->Proj_Name("Brackish well field");
        project->Proj_Info("Two wells blended into one feed");
        // Cases are counted from 1, so this is the first case, the one the window shows on
        // opening. Its note is the text expected in the case note field.
        project->Proj_Cases()->Item(1)->Note("Summer feed at 25 C");
        // Has to come before showDialog, because showing the window loads the form from its
        // current project.
        form.CurrentProject = project;
        showDialog(900, 560);
    }

    // A QAction is no widget, but the fixture's lookup takes it by object name as well, so the
    // tests reach menu entries in the same way as fields.
    QAction* action(const char* name) { return widget<QAction>(name); }
};

// Every control the tabs' tables name is one the form declares, bound by the dialog's binder
// to the widget of the table's object name.
TEST_F(EntryFormDialogTest, EveryNamedControlIsDeclaredAndBoundByItsTablesObjectName) {
    using namespace rules::form;
    // The list is kept by hand and nothing derives it from the tabs' tables. A control added to a
    // table is checked here once it is added to this array too; until then the test passes without
    // having looked at it.
    const NamedControl named[] = {
        configuration_tab::StageCountArrows,
        configuration_tab::PassCountArrows,
        configuration_tab::PassList,
        configuration_tab::VesselList,
        configuration_tab::PredefinedSystem,
        configuration_tab::SideFeedChemical,
        configuration_tab::StageList,
        configuration_tab::BoosterPumpOption,
        configuration_tab::ElementProduct,
        configuration_tab::MaxPasses,
        configuration_tab::PermeateFlow,
        configuration_tab::FeedFlow,
        configuration_tab::Recovery,
        configuration_tab::PassCount,
        configuration_tab::FoulingFactor,
        configuration_tab::FeedPressure,
        configuration_tab::PassRecycle,
        configuration_tab::ConcRatio,
        configuration_tab::BackPressure,
        configuration_tab::Vessels,
        configuration_tab::StageElements,
        configuration_tab::StageNumber,
        configuration_tab::SystemRecovery,
        configuration_tab::SystemFeedFlow,
        configuration_tab::SystemPermeateFlow,
        configuration_tab::ElementsPerVessel,
        configuration_tab::StageCount,
        configuration_tab::StageRecycleFlow,
        configuration_tab::RecycleRatio,
        configuration_tab::RecycleFrom,
        configuration_tab::OperatingTemperature,
        configuration_tab::AdjustedPH,
        configuration_tab::AverageFlux,
        configuration_tab::Degasification,
        configuration_tab::BlendFlow,
        configuration_tab::PumpEfficiency,
        configuration_tab::PassRecycleBox,
        configuration_tab::StageRecycleBox,
        configuration_tab::NoDegasification,
        configuration_tab::DegasByCarbonateRemoval,
        configuration_tab::DegasByCO2Equilibrium,
        configuration_tab::PermeateFlowCaption,
        configuration_tab::FeedFlowCaption,
        configuration_tab::RecoveryCaption,
        configuration_tab::PassCountCaption,
        configuration_tab::FoulingFactorCaption,
        configuration_tab::FeedPressureCaption,
        configuration_tab::PassRecycleCaption,
        configuration_tab::ConcRatioCaption,
        configuration_tab::StageNumberCaption,
        configuration_tab::BackPressureCaption,
        configuration_tab::VesselsCaption,
        configuration_tab::StageElementsCaption,
        configuration_tab::ElementProductCaption,
        configuration_tab::SystemRecoveryCaption,
        configuration_tab::SystemFeedFlowCaption,
        configuration_tab::SystemPermeateFlowCaption,
        configuration_tab::ElementsPerVesselCaption,
        configuration_tab::StageCountCaption,
        configuration_tab::StageRecycleFlowCaption,
        configuration_tab::RecycleRatioCaption,
        configuration_tab::RecycleFromCaption,
        configuration_tab::OperatingTemperatureCaption,
        configuration_tab::SideFeedChemicalCaption,
        configuration_tab::AdjustedPHCaption,
        configuration_tab::AverageFluxCaption,
        configuration_tab::FeedFlowNote,
        configuration_tab::PermeateFlowNote,
        configuration_tab::RecoveryNote,
        configuration_tab::CalculateWithRawFeed,
        configuration_tab::CalculateWithAdjustedFeed,
        configuration_tab::PermeateFlowUnit,
        configuration_tab::FeedFlowUnit,
        configuration_tab::SystemPermeateFlowUnit,
        configuration_tab::SystemFeedFlowUnit,
        configuration_tab::PassRecycleFlowUnit,
        configuration_tab::StageRecycleFlowUnit,
        configuration_tab::BlendFlowUnit,
        configuration_tab::BackPressureUnit,
        configuration_tab::FeedPressureUnit,
        configuration_tab::OperatingTemperatureUnit,
        scaling_tab::ScalingTemperatureUnit,
        scaling_tab::RecoveryUnit,
        configuration_tab::RecoveryUnit,
        configuration_tab::SystemRecoveryUnit,
        feed_tab::FeedTemperatureUnit,
        feed_tab::SystemTemperatureUnit,
        feed_tab::FeedFlowUnit,
        entry_window::CaseList,
        feed_tab::FeedCountArrows,
        feed_tab::IonUnit,
        feed_tab::WaterType,
        feed_tab::FeedWater,
        feed_tab::SystemTemperature,
        feed_tab::Tds,
        feed_tab::FeedTemperature,
        feed_tab::FeedFlow,
        feed_tab::FeedPercent,
        feed_tab::FeedPH,
        feed_tab::FeedCount,
        feed_tab::ScalingNote,
        feed_tab::BlendedPH,
        feed_tab::TotalCations,
        feed_tab::TotalAnions,
        feed_tab::ChargeDifference,
        feed_tab::TotalCationsLabel,
        feed_tab::TotalAnionsLabel,
        feed_tab::ChargeDifferenceLabel,
        feed_tab::AddSodiumOrChloride,
        feed_tab::AddCalciumOrSulfate,
        feed_tab::AdjustCations,
        feed_tab::AdjustAnions,
        feed_tab::AdjustAllIons,
        feed_tab::WaterTypeLabel,
        feed_tab::IonUnitLabel,
        feed_tab::FeedWaterLabel,
        feed_tab::TdsLabel,
        feed_tab::FeedTemperatureLabel,
        feed_tab::FeedFlowLabel,
        feed_tab::FeedPercentUnit,
        feed_tab::FeedPHLabel,
        feed_tab::FeedPercentLabel,
        feed_tab::FeedCountLabel,
        feed_tab::SystemTemperatureLabel,
        feed_tab::BlendedPHLabel,
        feed_tab::EnterSolutesBox,
        feed_tab::TdsUnit,
        feed_tab::IonGrid,
        feed_tab::IonAnalysisFrame,
        feed_tab::FeedWaterFrame,
        feed_tab::ChargeBalanceFrame,
        project_info_tab::BalanceChemical,
        project_info_tab::UnitSet,
        project_info_tab::CelsiusOption,
        project_info_tab::FahrenheitOption,
        entry_window::ProjectName,
        project_info_tab::ProjectInformation,
        project_info_tab::CaseNote,
        project_info_tab::AnalystName,
        project_info_tab::CompanyName,
        entry_window::ProjectNameCaption,
        entry_window::CaseListCaption,
        entry_window::ProjectNameHint,
        entry_window::AddCaseButton,
        entry_window::RemoveCaseButton,
        entry_window::UpdateCaseButton,
        entry_window::UnitSetStatus,
        entry_window::AnalyzerStatus,
        entry_window::ResetToCurrentSystem,
        entry_window::ResetToDefaultSystem,
        project_info_tab::ProjectInformationCaption,
        project_info_tab::CaseNoteCaption,
        project_info_tab::AnalystNameCaption,
        project_info_tab::BalanceChemicalCaption,
        project_info_tab::UnitSetCaption,
        project_info_tab::CompanyNameCaption,
        scaling_tab::ScalingChemical,
        scaling_tab::AdjustedPH,
        scaling_tab::ScalingTemperature,
        scaling_tab::AntiscalantNote,
        scaling_tab::ScalingRecovery,
        scaling_tab::TargetIndex,
        scaling_tab::MagnesiumLeakage,
        scaling_tab::CalciumLeakage,
        scaling_tab::NoChemicalsOption,
        scaling_tab::AdjustedPHOption,
        scaling_tab::SofteningOption,
        scaling_tab::OriginalFeedOption,
        scaling_tab::AdjustedFeedOption,
        scaling_tab::ReverseOsmosisOption,
        scaling_tab::NanofiltrationOption,
        scaling_tab::RecoveryLabel,
        scaling_tab::TemperatureLabel,
        scaling_tab::DosingChemicalLabel,
        scaling_tab::WaterUsedLabel,
        scaling_tab::MessagesLabel,
        scaling_tab::TargetPHLabel,
        scaling_tab::ConcentrateIndexLabel,
        scaling_tab::MagnesiumLeakageLabel,
        scaling_tab::CalciumLeakageLabel,
        scaling_tab::CalciumLeakageUnit,
        scaling_tab::MagnesiumLeakageUnit,
        scaling_tab::DoseToPHButton,
        scaling_tab::DoseToIndexButton,
        scaling_tab::ScaleCalculationButton,
    };
    // Four checks per control: the form's state has it, its object name leads back to its id, a
    // widget is bound to it, and that widget carries the expected name. The control's name is
    // attached to the first three, since the loop's line number alone would not tell which entry
    // failed.
    for (const NamedControl& control : named) {
        const QString objectName = gui::FormBinder::objectNameOf(control);
        EXPECT_TRUE(form.state.has(control)) << control.objectName;
        // The way back from name to id. Two controls with different ids but one object name could
        // not both pass, as idOf gives one answer for a name.
        EXPECT_EQ(gui::FormBinder::idOf(objectName), control.id()) << control.objectName;
        const QObject* bound = dialog->binder().widgetOf(control);
        // An ASSERT where the others are EXPECTs, because the next line dereferences the pointer.
        // A missing widget therefore ends the whole loop, while a wrong id lets it go on to the
        // next control.
        ASSERT_NE(bound, nullptr) << control.objectName;
        EXPECT_EQ(bound->objectName(), objectName);
    }
}

// Nothing is typed or clicked here: what is checked is what showDialog left behind after SetUp, so
// a failure points at loading rather than at editing.
TEST_F(EntryFormDialogTest, ShowingLoadsTheProjectOntoItsTab) {
    EXPECT_TRUE(form.FormLoaded);
    // Tab indexes start at 0; 3 is the "Project Info" tab and 2, used in the menu test, is "Feed".
    EXPECT_EQ(widget<QTabWidget>("SSTab1")->currentIndex(), 3);
    EXPECT_EQ(widget<QLineEdit>(rules::form::entry_window::ProjectName)->text(), "Brackish well field");
    EXPECT_EQ(widget<QLineEdit>(rules::form::project_info_tab::ProjectInformation)->text(), "Two wells blended into one feed");
    EXPECT_EQ(widget<QLineEdit>(rules::form::project_info_tab::CaseNote)->text(), "Summer feed at 25 C");
    EXPECT_EQ(widget<QLineEdit>(rules::form::project_info_tab::AnalystName)->text(), "Ana Ruiz");
    EXPECT_EQ(widget<QComboBox>(rules::form::entry_window::CaseList)->currentText(), "1");
    EXPECT_EQ(widget<QComboBox>(rules::form::entry_window::CaseList)->count(), 2);
    // Compared with the project's own unit name instead of a literal, so a different default unit
    // set does not break the test.
    EXPECT_EQ(widget<QComboBox>(rules::form::project_info_tab::UnitSet)->currentText().toStdString(), project->Unit()->RName());
    EXPECT_TRUE(widget<QRadioButton>(rules::form::project_info_tab::CelsiusOption)->isChecked());
    EXPECT_EQ(widget<QLabel>(rules::form::entry_window::AnalyzerStatus)->text(), "Analyzer: Ana Ruiz");
    EXPECT_EQ(widget<QLabel>(rules::form::configuration_tab::SystemFeedFlowCaption)->text(), "System Feed Flow:");
    // SetUp enters no flow, so the test asks that the field is filled and leaves the figure open.
    EXPECT_FALSE(widget<QLineEdit>(rules::form::configuration_tab::SystemFeedFlow)->text().isEmpty());
    // isHidden tells whether the label itself was hidden. Asking isVisible would also depend on
    // its parents being on screen.
    EXPECT_TRUE(widget<QLabel>(rules::form::entry_window::ProjectNameHint)->isHidden()) << "the project has a name";
    // Filling the widgets must not count as an edit. If loading set this flag, closing an
    // untouched project would ask whether to save it.
    EXPECT_FALSE(rules::state().ProjChanged);
}

TEST_F(EntryFormDialogTest, MenuBarCarriesTheEntriesTheirKeysAndStates) {
    EXPECT_EQ(action("mnuFileNew")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(action("mnuFileOpen")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(action("mnuFileSave")->shortcut(), QKeySequence("Ctrl+S"));
    // HelpContents is a standard key that Qt maps for the platform it runs on, so the comparison
    // goes through the same constant and not through a written-out key.
    EXPECT_EQ(action("mnuHelpContent")->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_EQ(action("mnuFileSaveAs")->text(), "Save &As ...");
    // These three entries exist and are hidden, which is different from being absent: the lookup
    // has to find the action before its visibility can be read.
    EXPECT_FALSE(action("mnuFileRemove")->isVisible());
    EXPECT_FALSE(action("mnuOptImport")->isVisible());
    EXPECT_FALSE(action("mnuOptSep2")->isVisible());
    EXPECT_TRUE(action("mnuOptCaseAdd")->isVisible());
    EXPECT_FALSE(action("mnuCalRun")->isEnabled()) << "the project tab offers no run";
    EXPECT_EQ(widget<QAction>(rules::form::entry_window::ResetToDefaultSystem)->text(), "To Default System");

    // Changing the index emits the same currentChanged signal as a click on the tab. The run
    // entry, disabled on tab 3, must now be enabled, and the form's own record of the tab must
    // move to 2 with the widget.
    widget<QTabWidget>("SSTab1")->setCurrentIndex(2);   // the user shows the "Feed" tab
    EXPECT_TRUE(action("mnuCalRun")->isEnabled());
    EXPECT_EQ(form.state.at("SSTab1").value, 2);
}

// Goes through key events because QLineEdit emits textEdited for a user's edit but not for
// setText. The project is compared right after the keys, without leaving the field, so the name
// has to be copied while typing.
TEST_F(EntryFormDialogTest, TypingReachesTheProjectAndTheHintFollows) {
    auto* name = widget<QLineEdit>(rules::form::entry_window::ProjectName);
    // With the whole text selected, a single Delete empties the field, which is the state in which
    // the hint has to appear.
    name->selectAll();
    key(name, Qt::Key_Delete);
    EXPECT_EQ(project->Proj_Name(), "");
    EXPECT_FALSE(widget<QLabel>(rules::form::entry_window::ProjectNameHint)->isHidden());
    // A key code of 0 is enough here, since the line edit inserts the text that the event carries.
    // "Plant B" makes seven events, and the project must hold the whole name after the last one.
    for (QChar c : QString("Plant B")) key(name, 0, QString(c));
    EXPECT_EQ(project->Proj_Name(), "Plant B");
    EXPECT_TRUE(widget<QLabel>(rules::form::entry_window::ProjectNameHint)->isHidden());
    EXPECT_TRUE(rules::state().ProjChanged);
}

TEST_F(EntryFormDialogTest, ChoosingFahrenheitConvertsTheProject) {
    widget<QRadioButton>(rules::form::project_info_tab::FahrenheitOption)->click();
    EXPECT_EQ(project->Temperature_Unit(), 2);
    EXPECT_FALSE(widget<QRadioButton>(rules::form::project_info_tab::CelsiusOption)->isChecked());
    // The stored temperature is converted, not just its display: 25 °C becomes 25 × 9 / 5 + 32 =
    // 77 °F. The tolerance leaves room for rounding in the floating-point conversion.
    EXPECT_NEAR(project->Proj_Cases()->Item(1)->WaterFed()->Temperature()->Value(), 77, 1e-9);
}

TEST_F(EntryFormDialogTest, ChoosingACaseInTheListShowsIt) {
    // Written after the window was shown, so the text can reach the note field only if choosing
    // the case reads the project again.
    project->Proj_Cases()->Item(2)->Note("Winter feed");
    auto* cases = widget<QComboBox>(rules::form::entry_window::CaseList);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it by hand. List rows start at 0 and cases at 1: row 1 has to make CurCase 2.
    cases->setCurrentIndex(1);
    emit cases->activated(1);
    EXPECT_EQ(rules::state().CurCase, 2);
    EXPECT_EQ(widget<QLineEdit>(rules::form::project_info_tab::CaseNote)->text(), "Winter feed");
}

TEST_F(EntryFormDialogTest, FieldsFollowTheirOrderByKeyboard) {
    // "Update" is hidden while a tab other than the configuration is shown.
    using namespace rules::form;
    // The expected sequence, given by object name. The last two entries are plain strings, while
    // the others are derived from their control constants.
    const QString order[] = {gui::FormBinder::objectNameOf(entry_window::ProjectName),
                             gui::FormBinder::objectNameOf(entry_window::CaseList),
                             gui::FormBinder::objectNameOf(entry_window::AddCaseButton),
                             gui::FormBinder::objectNameOf(entry_window::RemoveCaseButton),
                             gui::FormBinder::objectNameOf(project_info_tab::ProjectInformation),
                             gui::FormBinder::objectNameOf(project_info_tab::CaseNote),
                             gui::FormBinder::objectNameOf(project_info_tab::AnalystName),
                             gui::FormBinder::objectNameOf(project_info_tab::CompanyName),
                             gui::FormBinder::objectNameOf(project_info_tab::UnitSet),
                             gui::FormBinder::objectNameOf(project_info_tab::BalanceChemical),
                             gui::FormBinder::objectNameOf(project_info_tab::CelsiusOption),
                             "chkGuideline",
                             "LabelHalvornURL"};
    std::vector<QString> chain;
    QWidget* start = widget<QWidget>(rules::form::entry_window::ProjectName);
    QWidget* next = start;
    // Qt's focus chain is a ring, so the walk ends on coming back to the project name. The limit
    // of 200 counts collected names, not steps, and ends the walk should the list grow that long.
    do {
        // Leaves out what Tab would pass over: widgets that take no tab focus, are disabled, or
        // are not visible, such as the fields on the other tabs. Widgets without an object name
        // are dropped too, as they could not be matched against the list.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() &&
            !next->objectName().isEmpty())
            chain.push_back(next->objectName());
        next = next->nextInFocusChain();
    } while (next != start && chain.size() < 200);
    // Both sides become std::string, which GoogleTest prints readably when they differ.
    std::vector<std::string> mine, wanted;
    for (const QString& name : order) wanted.push_back(name.toStdString());
    // Keeps the names from the expected list, in the order in which the chain visits them. A
    // further widget in between does no harm, but a missing field or two swapped ones make the
    // vectors differ.
    for (const QString& name : chain)
        if (std::find(std::begin(order), std::end(order), name) != std::end(order)) mine.push_back(name.toStdString());
    // On failure the lambda adds the full, unfiltered chain to the message, which shows where a
    // misplaced field really sits.
    EXPECT_EQ(mine, wanted) << [&] { std::string all; for (auto& n : chain) all += n.toStdString() + " "; return all; }();
}

TEST_F(EntryFormDialogTest, EnterInTheProjectNameMovesOn) {
    // Activation and focus changes reach the window through the event loop, hence the
    // processEvents after each request and after the key.
    dialog->activateWindow();
    QApplication::processEvents();
    auto* name = widget<QLineEdit>(rules::form::entry_window::ProjectName);
    name->setFocus();
    QApplication::processEvents();
    // A precondition rather than the point of the test: where the platform grants no focus, it
    // stops here with that reason instead of reporting a wrong move on Enter.
    ASSERT_EQ(QApplication::focusWidget(), name) << "the platform gives the window no focus";
    key(name, Qt::Key_Return);
    QApplication::processEvents();
    // Enter leads to the case list, the same field that follows the project name in the order
    // checked by FieldsFollowTheirOrderByKeyboard.
    EXPECT_EQ(QApplication::focusWidget(), widget<QWidget>(rules::form::entry_window::CaseList));
}

TEST_F(EntryFormDialogTest, EscOnAChangedProjectAsksAndCancelKeepsTheWindow) {
    rules::state().ProjChanged = true;
    // The answer has to be ready before reject() is called, because the question is put and
    // answered within that call.
    prompts.answer(rules::MsgResult::Cancel);
    // QDialog calls reject() for the Esc key. After Cancel the window must still be there, with
    // one question recorded.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The second attempt takes the other way out, close(). Answering No lets the window go and
    // clears the changed flag.
    prompts.answer(rules::MsgResult::No);
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(rules::state().ProjChanged);
    // The recorder keeps counting over both attempts: one message from reject() and one from
    // close() make 2. A third would mean that one closing ran the save check twice.
    EXPECT_EQ(prompts.messages.size(), 2u) << "asked once per closing";
}

TEST_F(EntryFormDialogTest, ExitClosesAtOnce) {
    // The same changed project that makes Esc ask. The Exit entry must close without a message, so
    // no answer is prepared, and the form must be marked as unloaded.
    rules::state().ProjChanged = true;
    action("mnuExit")->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form.caseEditing().Unloaded);
}

}  // namespace
}  // namespace drev::gui
