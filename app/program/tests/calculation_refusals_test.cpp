// The calculate command of the program a user runs, on project files that hold values no
// plant can have: the run is refused before it starts, from the menu and from either
// Calculate button, with a message that names the case, the field, the value and its
// range; the refusal is in the log, no report is written and the case is not changed.
#include <QAction>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/run/calculation_commands.h"
#include "drev/storage/zip_file.h"
#include "program_start.h"

namespace drev::program::testing {
namespace {

// How the user asks for the calculation.
enum class Command { MenuRun, CalculateButton };

class CalculationRefusalsTest : public ProgramStart {
protected:
    // Starts with the project and, in its entry form, asks for the calculation: the menu's
    // Calculation > Run on the "Feed" tab, or the "Perform Calculations" button that the
    // "Configuration" tab shows (its click, as the button's widget passes it on; cmdCal(1)
    // for a feed entered ion by ion, cmdCal(0) for one given as TDS). Then closes the form.
    // True when the form was still open after the command; `button` tells which was shown.
    bool calculate(const fs::path& project, Command command, int& button) {
        knownUser();
        messages.clear();
        bool stayedOpen = false;
        bool asked = false;
        ModalAnswers answers([&](QWidget& modal) {
            if (recordMessage(modal)) return false;
            auto* form = qobject_cast<gui::EntryFormDialog*>(&modal);
            // The form again, once the messages of the command are answered.
            if (!form || asked) return false;
            asked = true;
            QTimer::singleShot(0, form, [form, command, &stayedOpen, &button] {
                auto* tabs = form->findChild<QTabWidget*>("SSTab1");
                if (command == Command::MenuRun) {
                    tabs->setCurrentIndex(2);
                    form->findChild<QAction*>("mnuCalRun")->trigger();
                } else {
                    tabs->setCurrentIndex(0);
                    using rules::form::configuration_tab::CalculateWithAdjustedFeed,
                        rules::form::configuration_tab::CalculateWithRawFeed;
                    const bool adjusted = form->form().state.at(CalculateWithAdjustedFeed).visible;
                    button = adjusted ? 1 : 0;
                    form->form().state.userClicked(adjusted ? CalculateWithAdjustedFeed : CalculateWithRawFeed);
                }
                stayedOpen = form->isVisible();
                form->done(QDialog::Rejected);
            });
            return false;
        });
        EXPECT_TRUE(start(projectCopy(project).string())) << project;
        QApplication::processEvents();
        return stayedOpen;
    }
};

std::string withoutReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The element product that no configuration describes, as the project's opening says it,
// once for both stages (it said "Err #: 5 … On Assignment of Element Data." per stage).
constexpr const char* kUnknownProductShown =
    "Case 1, pass 1, stages 1 and 2: the configuration data do not describe the element product \"NO-SUCH-ELEMENT\" "
    "completely: no element type, no membrane, no B values. The element cannot be calculated until its product is "
    "one the configuration describes.";

// The reproducers of the report, each with every message the user now sees (none that
// names an internal fault), asked for in turn from the menu and from the Configuration
// tab's button.
TEST_F(CalculationRefusalsTest, ImpossibleValuesAreRefusedWithTheirPlaceAndRange) {
    struct Case {
        const char* file;
        const char* lines;   // after "The case cannot be calculated:"
        std::vector<std::string> shown = {};   // messages of the form before the command's
    };
    // Each file by the command it has been refused from: the menu and the button in turn.
    const Case cases[] = {
        {"foul_neg.drev", "Case 1, pass 1: the fouling factor -1 lies outside its range; it must be above 0 and at most 2."},
        // One refusal per value: the pass's fouling factor copied into each stage's elements
        // was named three times.
        {"foul_1e300.drev",
         "Case 1, pass 1: the fouling factor 1E+300 lies outside its range; it must be above 0 and at most 2."},
        {"booster_1e300.drev",
         "Case 1, pass 1, stages 1 and 2: the booster pressure 1E+300 psig lies outside its range; it must be at least "
         "0 psig and at most 10000 psig."},
        // From the button (the adjusted feed): the case's own scaling recovery, 100 % as well,
        // since the Scaling tab was not shown for the case.
        {"rec_1.drev",
         "Case 1: the scaling recovery 100 % lies outside its range; it must be at least 0 % and below 100 %.\n"
         "Case 1, pass 1: the recovery 100 % lies outside its range; it must be above 0 % and below 100 %.\n"
         "Case 1, pass 1: the permeate flow 200 gpm is not below the feed flow 200 gpm: some water must leave as "
         "concentrate."},
        {"press_neg.drev",
         "Case 1, pass 1: the feed pressure -100 psig lies outside its range; it must be at least 0 psig and at most "
         "10000 psig."},
        // Entered as a total (made below): the button of the raw feed.
        {"press_neg_tds.drev",
         "Case 1, pass 1: the feed pressure -100 psig lies outside its range; it must be at least 0 psig and at most "
         "10000 psig."},
        {"ref_product_unknown.drev",
         "Case 1, pass 1, stages 1 and 2: the element product \"NO-SUCH-ELEMENT\" is not one the configuration "
         "describes; choose a product of the list.",
         {kUnknownProductShown}},
        {"ref_no_stage.drev", "Case 1, pass 1: the pass has no stage."},
        // (Shares outside their range, ref_two_feeds_neg.drev, and a water or a flow that no
        // plant has, are refused by the open now, as the calculation would refuse them:
        // WatersAndFlowsNoPlantHasAreRefusedAtOpenWithTheirPlaceAndRange below.)
        // Its report ended in "Subscript out of range": the pass's streams show a stage
        // recycle as a branch of the last stage's concentrate.
        {"stage_recycle_from_first_stage.drev",
         "Case 1, pass 1, stage 1: the recycle comes from the concentrate of stage 1; a stage recycle can only take "
         "the concentrate of the last stage (stage 2)."},
    };
    // The negative feed pressure's reproducer with its feed entered as a total.
    const fs::path asATotal = files.path() / "made" / "press_neg_tds.drev";
    {
        fs::create_directories(asATotal.parent_path());
        const storage::ZipFile archive(dataFolder());
        xml::Document document;
        archive.LoadProject(document, fixture("app/program/tests/fixtures/calc") / "press_neg.drev");
        document.selectSingleNode("//tblDREVCases/EnterIons").setText("0");
        document.selectSingleNode("//tblDREVCases/TDS").setText("1996.4382832848257");
        archive.SaveProject(document, asATotal);
    }
    int k = 0;
    std::set<int> buttons;
    for (const Case& c : cases) {
        const Command command = k++ % 2 == 0 ? Command::MenuRun : Command::CalculateButton;
        const std::string label = std::string(c.file) + (command == Command::MenuRun ? " from the menu" : " from the button");
        fs::remove(files.path() / "DREV.log");
        rules::state().ProjChanged = false;
        int button = -1;
        const fs::path file = c.file == asATotal.filename() ? asATotal : fixture("app/program/tests/fixtures/calc") / c.file;
        const bool stayedOpen = calculate(file, command, button);
        if (button >= 0) buttons.insert(button);
        const std::string expected = std::string("The case cannot be calculated:\n") + c.lines;
        std::vector<std::string> shown = c.shown;
        shown.push_back(expected);
        EXPECT_EQ(messages, shown) << label;
        EXPECT_TRUE(stayedOpen) << label;
        EXPECT_FALSE(rules::state().ProjChanged) << label;
        EXPECT_NE(withoutReturns(log()).find("On calculation: " + expected), std::string::npos) << label << "\n" << log();
        for (const auto& entry : fs::directory_iterator(files.path()))
            EXPECT_NE(entry.path().extension(), ".html") << label << ": " << entry.path();
        mainWindow.reset();
        rules::main_window::ReleaseGlobalObjects();
    }
    EXPECT_EQ(buttons, (std::set<int>{0, 1})) << "both buttons refuse";
}

// The reproducers of values no water or flow of a plant has (a TDS, temperature and pH of
// 1E+300, a negative concentration and blend flow): the calculation refused them, and a
// look said "Err # 6" or the arithmetic's own words first; the open now refuses each,
// named with its place, its field and what it must be, and the program goes on with a new
// project.
TEST_F(CalculationRefusalsTest, WatersAndFlowsNoPlantHasAreRefusedAtOpenWithTheirPlaceAndRange) {
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"tds_only_1e300.drev",
         "Case 1: the file gives \"TDS\" (Feed tab) the value \"1e300\"; the dissolved solids of a water are all "
         "together at least 0 mg/l and below 1000000 mg/l."},
        {"temp_1e300.drev",
         "Case 1: the file gives \"System Temp\" (Feed tab) the value \"1e300\"; the temperature of liquid water is "
         "at least 0 °C and below 100 °C."},
        {"feedph_1e300.drev",
         "Case 1, feed water 1: the file gives \"Feed pH\" (Feed tab) the value \"1e300\"; a pH of a water is above 0 "
         "and below 14."},
        {"conc_neg.drev",
         "Case 1, feed water 1: the file gives the concentration of Ca (Feed tab) the value \"-1000\"; the "
         "concentration of a solute is at least 0 mg/l and at most 1000000 mg/l."},
        {"blend_neg.drev",
         "Case 1: the file gives the blended permeate flow (Configuration tab) the value \"-50\"; a flow is at least 0 "
         "gpm."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        knownUser();
        const fs::path copy = projectCopy(fixture("app/program/tests/fixtures/calc") / c.file);
        ModalAnswers answers(closeFormRecordingMessages());
        EXPECT_TRUE(start(copy.string()));
        QApplication::processEvents();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Error in GetProject() routine loading the project file: " + copy.string() +
                                   "\n\nThe file is a DREV project file, but it holds values that DREV cannot hold.\n" +
                                   c.line + "\n\n");
        EXPECT_TRUE(formShown) << "a new project";
        mainWindow.reset();
        rules::main_window::ReleaseGlobalObjects();
    }
}

// The reproducer whose pass has its stage recycle switched on without a stage that takes
// one: the form, showing the pass, switches the recycle off (a stage without recycle flow,
// ratio or source has none), and the case calculates without a message.
TEST_F(CalculationRefusalsTest, AStageRecycleWithoutASourceIsSwitchedOffByTheFormAndCalculated) {
    int button = -1;
    const bool stayedOpen =
        calculate(fixture("app/program/tests/fixtures/calc") / "ref_stagerecirc.drev", Command::MenuRun, button);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_FALSE(stayedOpen) << "the form hides for the reports";
    bool report = false;
    for (const auto& entry : fs::directory_iterator(files.path()))
        report = report || entry.path().extension() == ".html";
    EXPECT_TRUE(report);
}

}  // namespace
}  // namespace drev::program::testing
