// An element product no longer offered: choosing it tells the engineer so in the words of
// the reports' design warning, and the entry form shown again after a calculation tells it
// again while it shows the stage. A random walk found the message reading
// "ElementObsolete|SW8-3700HR", the code of the warning.
#include "journey_steps.h"

namespace drev::program::journeys {

TEST(Journey, AnElementNoLongerOfferedIsToldInTheEngineersWords) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("seawater.drev", home.projects());
    const std::string told = "The element SW8-3700HR is no longer offered: choose a current product for a new plant.";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.choose(drev.child(form, "cboPick_14"), "SW8-3700HR");
        EXPECT_EQ(answerMessage(drev, "OK"), told);
        runFromConfiguration(drev, form);
        // The form opened again from the toolbar shows the stage: the warning comes again.
        drev.click(drev.child(drev.mainWindow(), "imgSysButtonWidget"));
        EXPECT_EQ(answerMessage(drev, "OK"), told);
        form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
