// A case changes only when the engineer changes it: journeys through the entry form of
// the program as it starts, each checking the file that Save writes (or the form as the
// engineer sees it) after an action that must not change what was entered.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/scaling_controls.h"
#include "entry_form_journey.h"

namespace drev::program::testing {
namespace {

using CaseIntegrityTest = EntryFormJourney;

const std::string kCase = "/dataroot/tblDREVProject/tblDREVCases[1]/";

// The dosing chemical that a new case shows on the "Scaling" tab is the one its file
// keeps, and the one it shows again when the file is opened.
TEST_F(CaseIntegrityTest, TheDosingChemicalOfANewCaseIsStoredAndShownAgain) {
    const auto project = files.path() / "dosing.drev";
    std::vector<std::string> messages;
    ASSERT_TRUE(start("", [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        typeDosedCase(form);
        FileDialogAnswer saveAs(project);
        EXPECT_TRUE(save(form));
        messages = answers.texts;
    }));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const xml::Document saved = documentOf(project);
    EXPECT_EQ(saved.selectSingleNode(kCase + "Dosing_Chem_Idx").text(), "1");   // H2SO4
    EXPECT_GT(numberIn(saved, kCase + "Dosing_Chem_Added"), 0);
    EXPECT_LT(numberIn(saved, kCase + "pH"), 7.2) << "dosed below the raw feed's pH";

    restart();
    std::string shown;
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabScaling);
        EXPECT_TRUE(widget<QRadioButton>(form, rules::form::scaling_tab::AdjustedPHOption)->isChecked());
        shown = widget<QComboBox>(form, rules::form::scaling_tab::ScalingChemical)->currentText().toStdString();
        EXPECT_EQ(form.form().currentCase()->Dosing_Chem()->RName(), "H2SO4") << "the case's own chemical";
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    EXPECT_EQ(shown, "H2SO4");
}

// Showing the "Scaling" tab calculates a dosed case again, from the adjusted feed's pH that
// the case holds: the pH field shows it rounded to two decimals, which is no reason to
// dose to another pH.
TEST_F(CaseIntegrityTest, ShowingTheScalingTabDosesToTheStoredPH) {
    const auto project = files.path() / "dosed.drev";
    std::string concentrateIndex;
    ASSERT_TRUE(start("", [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        typeDosedCase(form);
        concentrateIndex = widget<QLineEdit>(form, rules::form::scaling_tab::TargetIndex)->text().toStdString();
        FileDialogAnswer saveAs(project);
        EXPECT_TRUE(save(form));
    }));
    // The index of the dose found, within the search's tolerance of the target 0.5.
    EXPECT_NEAR(std::stod(concentrateIndex), 0.5, 0.01 + 0.0005) << concentrateIndex;
    const xml::Document dosed = documentOf(project);
    const double pH = numberIn(dosed, kCase + "pH");
    const double dose = numberIn(dosed, kCase + "Dosing_Chem_Added");
    ASSERT_NE(std::round(pH * 100) / 100, pH) << "a pH that the field shows rounded";

    restart();
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabScaling);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    const xml::Document shown = documentOf(project);
    EXPECT_EQ(numberIn(shown, kCase + "pH"), pH);
    // Dosed again to the same pH: the same dose, but for the raw feed's charge balance,
    // which the calculation to a pH adds to the adjusted feed and the search for an index
    // does not (two in a hundred thousand here; the rounded pH moved it by 0.09 %).
    EXPECT_NEAR(numberIn(shown, kCase + "Dosing_Chem_Added"), dose, 1e-4 * dose);
}

// The pass flows shown rounded (two decimals of m3/h, of % and of lmh) are not written back
// when the engineer only passes through them, by Tab or by Enter, on either pass.
TEST_F(CaseIntegrityTest, PassingThroughThePassFlowsWritesNothing) {
    const auto project = sample("two_pass_blending");
    const xml::Document opened = documentOf(project);
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabConfiguration);
        for (const char* pass : {"Pass 2", "Pass 1"}) {
            choose(form, rules::form::configuration_tab::PassList, pass);
            for (const auto& field : {rules::form::configuration_tab::PermeateFlow, rules::form::configuration_tab::FeedFlow,
                                      rules::form::configuration_tab::Recovery, rules::form::configuration_tab::AverageFlux}) {
                leaveFor(form, field);
                leaveFor(form, rules::form::configuration_tab::FoulingFactor);   // Tab on to the fouling factor
                leaveFor(form, field);
                drev::test::PressKey(*widget<QWidget>(form, field), Qt::Key_Return);
            }
        }
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    const xml::Document saved = documentOf(project);
    EXPECT_DOUBLE_EQ(numberIn(saved, kCase + "Feed_Flow"), numberIn(opened, kCase + "Feed_Flow"));
    for (int pass : {1, 2})
        for (const std::string field : {"Perm_Flow", "Feed_Flow", "Recovery"}) {
            const std::string path = kCase + std::string("tblDREVSysPasses[") + std::to_string(pass) + "]/" + field;
            EXPECT_DOUBLE_EQ(numberIn(saved, path), numberIn(opened, path)) << path;
        }
}

// The flux field shows the flux of the pass on display, whichever pass a change of the
// permeate blend recalculates.
TEST_F(CaseIntegrityTest, ThePassOnDisplayKeepsItsFluxWhenTheBlendIsSwitched) {
    const auto project = sample("two_pass_blending");
    std::vector<std::string> shown;
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabConfiguration);
        auto* flux = widget<QLineEdit>(form, rules::form::configuration_tab::AverageFlux);
        choose(form, rules::form::configuration_tab::PassList, "Pass 1");
        shown.push_back(flux->text().toStdString());
        choose(form, rules::form::configuration_tab::PassList, "Pass 2");
        shown.push_back(flux->text().toStdString());
        click(form, "chkBlendingPermeate");   // blending off: pass 1 gives less permeate
        shown.push_back(flux->text().toStdString());
        click(form, "chkBlendingPermeate");   // and on again
        shown.push_back(flux->text().toStdString());
        leaveFor(form, rules::form::configuration_tab::AverageFlux);
        leaveFor(form, rules::form::configuration_tab::FoulingFactor);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    // Pass 1: 34.068705 m3/h over 36 elements of 400 ft2 (1337.80 m2), 25.47 lmh; pass 2:
    // 25.13339925 m3/h over 18 elements (668.90 m2), 37.57 lmh.
    EXPECT_EQ(shown, (std::vector<std::string>{"25.47", "37.57", "37.57", "37.57"}));
    const xml::Document saved = documentOf(project);
    EXPECT_DOUBLE_EQ(numberIn(saved, kCase + "tblDREVSysPasses[2]/Perm_Flow"), 25.13339925);
    EXPECT_DOUBLE_EQ(numberIn(saved, kCase + "tblDREVSysPasses[1]/Perm_Flow"), 34.068705);
}

// The pass flow that the form shows as derived is the one a new entry derives, also when
// the form is opened again: each opening starts with feed flow and recovery entered and the
// permeate flow derived, whatever the engineer entered the time before.
TEST_F(CaseIntegrityTest, TheDerivedFlowShownAfterReopeningIsTheOneThatFollows) {
    const auto project = sample("brackish_one_pass");
    const auto derived = [](QLineEdit* field) { return field->palette().color(QPalette::Text) == QColor(0, 0, 192); };
    std::vector<bool> feedDerived, permeateDerived;
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        showTab(form, rules::form::TabConfiguration);
        type(form, rules::form::configuration_tab::PermeateFlow, "75");   // the permeate flow entered: now the feed is derived
        leaveFor(form, rules::form::configuration_tab::FoulingFactor);
        feedDerived.push_back(derived(widget<QLineEdit>(form, rules::form::configuration_tab::FeedFlow)));
        permeateDerived.push_back(derived(widget<QLineEdit>(form, rules::form::configuration_tab::PermeateFlow)));
    }));
    fromMainWindow("mnuOptionsEntry", [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabConfiguration);
        feedDerived.push_back(derived(widget<QLineEdit>(form, rules::form::configuration_tab::FeedFlow)));
        permeateDerived.push_back(derived(widget<QLineEdit>(form, rules::form::configuration_tab::PermeateFlow)));
        type(form, rules::form::configuration_tab::Recovery, "80");
        leaveFor(form, rules::form::configuration_tab::FoulingFactor);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    });
    EXPECT_EQ(feedDerived, (std::vector<bool>{true, false}));
    EXPECT_EQ(permeateDerived, (std::vector<bool>{false, true}));
    // 75 gpm of permeate at the sample's 75 % took 100 gpm of feed; 80 % of it is permeate.
    const xml::Document saved = documentOf(project);
    EXPECT_DOUBLE_EQ(numberIn(saved, kCase + "tblDREVSysPasses/Feed_Flow"), 100);
    EXPECT_NEAR(numberIn(saved, kCase + "tblDREVSysPasses/Perm_Flow"), 80, 1e-9);
}

// A dosing search that cannot reach its target is reported, and the case keeps the dose it
// had: Save never writes the dose of a pH that the search only tried.
TEST_F(CaseIntegrityTest, AnUnreachableTargetLeavesTheDoseAsItWas) {
    const auto project = sample("seawater");
    std::vector<std::string> messages;
    double before = -1;
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabScaling);
        type(form, rules::form::scaling_tab::ScalingRecovery, "75");
        click(form, rules::form::scaling_tab::AdjustedPHOption);   // sulfuric acid to the raw feed's pH
        before = form.form().currentCase()->AcidAdded()->Value();
        type(form, rules::form::scaling_tab::TargetIndex, "5");   // a concentrate S&DSI that no acid dose gives
        click(form, rules::form::scaling_tab::DoseToIndexButton);
        EXPECT_TRUE(save(form));
        messages = answers.texts;
    }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().rfind("Error on scaling calculation (Error #:105)", 0), 0u) << messages.front();
    EXPECT_NEAR(numberIn(documentOf(project), kCase + "Dosing_Chem_Added"), before, 1e-9);
}

// "Adjust All Ions" scales every cation and every uncharged solute by the same factor, the
// anions by theirs: silica moves with calcium.
TEST_F(CaseIntegrityTest, AdjustAllIonsScalesSilicaWithTheCations) {
    const auto project = sample("brackish_one_pass");
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        drev::test::MessageBoxAnswers answers;
        showTab(form, rules::form::TabFeed);
        typeIon(form, "SiO2", "20");
        typeIon(form, "Na", "600");   // more cations than anions now
        click(form, rules::form::feed_tab::AdjustAllIons);
        EXPECT_TRUE(save(form));
        EXPECT_TRUE(answers.texts.empty()) << answers.texts.front();
    }));
    const xml::Document saved = documentOf(project);
    const auto concentration = [&](int solute) {
        return numberIn(saved, kCase + "tblDREVCaseFeed/tblDREVCaseFeedConc[Solute_ID=" + std::to_string(solute) +
                                   "]/Concentration");
    };
    const double cationFactor = concentration(1) / 140;   // calcium, entered as 140 mg/l
    ASSERT_LT(cationFactor, 0.99) << "the cations lowered towards the anions";
    // The grid writes each concentration back with three decimals.
    EXPECT_NEAR(concentration(18), 20 * cationFactor, 1e-3);   // silica
    EXPECT_NEAR(concentration(3), 600 * cationFactor, 1e-3);   // sodium
}

// The element product list shows each product's standard test as the configuration gives it: the
// test solution's concentration, its salt and the element recovery under their headings.
TEST_F(CaseIntegrityTest, TheProductListShowsTheTestConditionsUnderTheirHeadings) {
    const auto project = sample("brackish_one_pass");
    std::string line;
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        showTab(form, rules::form::TabConfiguration);
        const QString product = widget<QComboBox>(form, rules::form::configuration_tab::ElementProduct)->currentText();
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* list = modal ? modal->findChild<QListWidget*>("ListBoxOfProductSpecs") : nullptr;
            if (!list) return;
            look.stop();
            if (list->currentItem()) line = list->currentItem()->text().toStdString();
            modal->findChild<QAbstractButton*>("cmdExit")->click();
        });
        look.start();
        click(form, "cmdShwEle");
        EXPECT_EQ(product, "BW8-4000");
    }));
    // BW8-4000: 400 ft2, tested at 225 psi with 2000 mg/l NaCl at 15 % recovery, 10,500 gpd,
    // 99.5 % rejection.
    EXPECT_EQ(line, "BW8-4000     400    225     10,500  99.5  2000   NaCl   15  ");
}

// The fields that only show what the program works out (the number of stages, of passes,
// of elements in a stage, the system totals) look read-only, light grey, as the other
// display fields; typing into them changes nothing.
TEST_F(CaseIntegrityTest, TheDisplayFieldsOfTheConfigurationTabLookReadOnly) {
    const auto project = sample("brackish_one_pass");
    ASSERT_TRUE(start(project.string(), [&](gui::EntryFormDialog& form) {
        showTab(form, rules::form::TabConfiguration);
        namespace configuration_tab = rules::form::configuration_tab;
        for (const auto& name : {configuration_tab::StageCount, configuration_tab::PassCount, configuration_tab::MaxPasses,
                                 configuration_tab::StageElements, configuration_tab::SystemRecovery,
                                 configuration_tab::SystemFeedFlow, configuration_tab::SystemPermeateFlow}) {
            auto* field = widget<QLineEdit>(form, name);
            EXPECT_TRUE(field->isReadOnly()) << name.objectName;
            EXPECT_EQ(field->palette().color(QPalette::Base), QColor(192, 192, 192)) << name.objectName;
        }
        auto* stages = widget<QLineEdit>(form, rules::form::configuration_tab::StageCount);
        EXPECT_EQ(stages->text(), "2");
        type(form, rules::form::configuration_tab::StageCount, "3");
        leaveFor(form, rules::form::configuration_tab::FoulingFactor);
        EXPECT_EQ(stages->text(), "2");
        // A field to type into keeps the white of an entry.
        EXPECT_NE(widget<QLineEdit>(form, rules::form::configuration_tab::FoulingFactor)->palette().color(QPalette::Base), QColor(192, 192, 192));
    }));
}

}  // namespace
}  // namespace drev::program::testing
