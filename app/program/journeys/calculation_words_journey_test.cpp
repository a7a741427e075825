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
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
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

}  // namespace
}  // namespace drev::program::journeys
