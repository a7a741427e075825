// Project files as the generator of project files made them, opened, looked through and
// calculated as a user does, each message read from its box: no message holds the checked
// arithmetic's own words, and every refusal names its place. A feed pH of 1E+300 of a case
// entered as a total opened and its calculation said "Power (hydroxide of the pH): result
// is not a finite number"; a TDS of a whole litre, 1000000 mg/l, opened and a look said
// "Division by zero (molality of a solute)" (once past every handler); an engine that did
// not converge named no case; and a case at 1E-300 °C, which the tab shows as 0.0, asked
// for its operating temperature ion by ion and calculated as a total.
#include <QWidget>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/test/error_texts.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

namespace controls = rules::form;

struct Told {
    std::string text, title;
};

// The Configuration tab's "Perform Calculations" button that the tab shows, clicked; the
// message that comes, answered OK, with its title.
Told calculateWithTheButton(Driver& drev, const Widget& form) {
    drev.showTab(form, "Configuration");
    const Widget adjusted = drev.child(form, controls::configuration_tab::CalculateWithAdjustedFeed);
    drev.click(drev.isShown(adjusted) ? adjusted : drev.child(form, controls::configuration_tab::CalculateWithRawFeed));
    const Message message = drev.message();
    const std::string title = drev.gui([&] { return message.box.widget->windowTitle().toStdString(); });
    drev.answer(message, "OK");
    drev.settle();
    return {message.text, title};
}

TEST(Journey, AKeptProjectIsCalculatedOrRefusedInTheUsersWordsAndAWaterNoPlantHasIsRefusedAtOpen) {
    Home home;
    earlierStart(home);
    const fs::path plant = copySample("brackish_one_pass.drev", home.projects());
    const fs::path pH = changedSample(home.projects(), "brackish_one_pass.drev", "pH 1e300 as a total.drev",
                                      [](xml::Document& d) {
                                          d.selectSingleNode("//tblDREVCases/EnterIons").setText("0");
                                          d.selectSingleNode("//tblDREVCases/TDS").setText("35000");
                                          d.selectSingleNode("//tblDREVCaseFeed/PH").setText("1e300");
                                      });
    const fs::path litre = changedSample(home.projects(), "brackish_one_pass.drev", "a litre of solutes.drev",
                                         [](xml::Document& d) {
                                             d.selectSingleNode("//tblDREVCases/EnterIons").setText("0");
                                             d.selectSingleNode("//tblDREVCases/TDS").setText("1e6");
                                         });
    const fs::path engine = changedSample(home.projects(), "two_pass_blending.drev", "no convergence.drev",
                                          [](xml::Document& d) {
                                              d.selectSingleNode("//tblDREVSysStages/PumpPressure").setText("0.999");
                                          });
    const fs::path cold = changedSample(home.projects(), "brackish_one_pass.drev", "1e-300 degrees.drev",
                                        [](xml::Document& d) {
                                            d.selectSingleNode("//tblDREVCases/Temperature").setText("1e-300");
                                        });
    const struct {
        fs::path file;
        std::string line;
    } refused[] = {
        {pH, "Case 1, feed water 1: the file gives \"Feed pH\" (Feed tab) the value \"1e300\"; a pH of a water is above 0 "
             "and below 14."},
        {litre, "Case 1: the file gives \"TDS\" (Feed tab) the value \"1e6\"; the dissolved solids of a water are all "
                "together at least 0 mg/l and below 1000000 mg/l."},
    };
    std::vector<std::string> before;
    for (const fs::path& file : {pH, litre, engine, cold}) before.push_back(contentOf(file));
    std::vector<std::string> told;   // every message, for the user's words

    home.start({plant.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        for (const auto& file : refused) {
            SCOPED_TRACE(file.file.filename().string());
            drev.menu(form, {"mnuFile", "mnuFileOpen"});
            drev.fileDialog(file.file);
            const std::string refusal = answerMessage(drev, "OK");
            told.push_back(refusal);
            EXPECT_EQ(refusal, "Error in GetProject() routine loading the project file: " + file.file.string() +
                                   "\n\nThe file is a DREV project file, but it holds values that DREV cannot "
                                   "hold.\n" + file.line + "\n\n");
            drev.settle();
            EXPECT_EQ(entryForm(drev).widget, form.widget) << "the open project stays";
        }

        // Looked through without a message; the engine's refusal names the case.
        form = openProject(drev, form, engine);
        for (const char* tab : {"Feed", "Scaling", "Configuration"}) drev.showTab(form, tab);
        const Told refusal = calculateWithTheButton(drev, form);
        told.push_back(refusal.text);
        EXPECT_EQ(refusal.text, "Case 1: The DREV calculation engine failed to converge in 2000 iterations.  Please "
                                "review your design and make changes to allow DREV to complete the calculation.");

        // 1E-300 °C, shown as 0.0: asked for in either entry mode.
        form = openProject(drev, form, cold);
        EXPECT_EQ(drev.text(drev.child(form, controls::configuration_tab::OperatingTemperature)), "0.0");
        for (const bool ions : {true, false}) {
            SCOPED_TRACE(ions ? "ion by ion" : "as a total");
            if (!ions) {
                drev.showTab(form, "Feed");
                drev.setChecked(drev.child(form, controls::feed_tab::EnterSolutesBox), false);
                drev.settle();
            }
            const Told asked = calculateWithTheButton(drev, form);
            told.push_back(asked.text);
            EXPECT_EQ(asked.text, "Enter operating temperature.");
            EXPECT_EQ(asked.title, "Operating temperature");
        }
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const std::string& text : told) EXPECT_EQ(test::NotInUserWords(text, "DREV"), "") << text;
    // Nothing written: no file changed, no report.
    const fs::path files[] = {pH, litre, engine, cold};
    for (std::size_t k = 0; k < std::size(files); ++k) EXPECT_EQ(contentOf(files[k]), before[k]) << files[k];
    for (const auto& entry : fs::directory_iterator(home.projects()))
        EXPECT_NE(entry.path().extension(), ".html") << entry.path();
}

// A GO that fails, then the tab shown again, and a plant whose calculation meets a flow
// without a finite value, each message read from its box. On the seawater sample a dose
// to a concentrate S&DSI of 3 drives the water's ionic strength below 0: the message gave
// it with fifteen digits, and the tab shown again said "A complete feed water analysis is
// required for scaling calculation." of a complete analysis. On the two-pass sample with
// pass 2's concentrate recycled, a blend flow of 10.2 m³/h and pass 1's recovery typed as
// 99.5 % on the "Scaling" tab of the design saved and opened again, "Perform Calculations"
// said "Division: argument is not a finite number".
TEST(Journey, AFailedGoAndAPlantThatCannotBeCalculatedAreToldWhereTheyFail) {
    namespace scaling = rules::form::scaling_tab;
    namespace configuration = controls::configuration_tab;
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "UnitIndex", "3");   // the samples' m³/h and bar
    const fs::path seawater = copySample("seawater.drev", home.projects());
    const fs::path twoPass = copySample("two_pass_blending.drev", home.projects());
    const fs::path recycled = home.projects() / "recycled.drev";
    const std::string before = contentOf(twoPass);
    std::vector<std::string> told;

    home.start({seawater.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, scaling::ScalingRecovery), "75");
        drev.settle();
        drev.click(drev.child(form, scaling::AdjustedPHOption));
        drev.settle();
        drev.type(drev.child(form, scaling::TargetIndex), "3");
        drev.click(drev.child(form, scaling::DoseToIndexButton));
        const std::string failure = answerMessage(drev, "OK");
        drev.settle();
        told.push_back(failure);
        EXPECT_NE(failure.find("ionic strength"), std::string::npos) << failure;
        EXPECT_TRUE(std::regex_search(failure, std::regex(R"(the water's is -?[0-9]+\.[0-9]{1,4} mol/kg)"))) << failure;
        // Shown again: the failure it met, and the "Feed" tab.
        drev.showTab(form, "Configuration");
        drev.showTab(form, "Scaling");
        const std::string again = answerMessage(drev, "OK");
        drev.settle();
        told.push_back(again);
        EXPECT_EQ(again, failure);

        form = openProject(drev, form, twoPass);
        drev.showTab(form, "Configuration");
        drev.choose(drev.child(form, configuration::PassList), "Pass 1");
        drev.setChecked(drev.child(form, configuration::PassRecycleBox), true);
        drev.settle();
        drev.enter(drev.child(form, configuration::PassRecycle), "2.44");
        drev.settle();
        drev.choose(drev.child(form, configuration::PassList), "Pass 2");
        drev.enter(drev.child(form, configuration::BlendFlow), "10.2");
        drev.settle();
        // Saved and opened again: pass 1's recovery typed next keeps its feed.
        saveAs(drev, form, recycled);
        form = openProject(drev, form, recycled);
        drev.showTab(form, "Scaling");
        drev.enter(drev.child(form, scaling::ScalingRecovery), "99.5");
        drev.settle();
        drev.click(drev.child(form, scaling::ScaleCalculationButton));
        drev.settle();
        const Told refusal = calculateWithTheButton(drev, form);
        told.push_back(refusal.text);
        EXPECT_EQ(refusal.text, "Case 1: The calculation of stage 1 of pass 1 meets a flow, a pressure or a "
                                "concentration without a finite value: the design cannot be calculated as it stands.  "
                                "Please review your design.");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const std::string& text : told) EXPECT_EQ(test::NotInUserWords(text, "DREV"), "") << text;
    EXPECT_EQ(contentOf(twoPass), before) << "the sample as it was";
}

}  // namespace
}  // namespace drev::program::journeys
