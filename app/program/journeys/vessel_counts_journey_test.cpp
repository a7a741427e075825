// A count of pressure vessels or of elements per vessel beyond what a stage can hold is
// refused in the configuration's words, and the field shows the stage's count again. A
// random walk found 99999999 elements per vessel answered with a message box without a
// title.
#include <QWidget>

#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

struct Refused {
    rules::form::NamedControl field;
    const char* message;
};

TEST(Journey, AVesselOrElementCountBeyondAStagesIsRefusedInTheConfigurationsWords) {
    const Refused refusals[] = {
        {rules::form::configuration_tab::Vessels, "Too many pressure vessels for one stage."},
        {rules::form::configuration_tab::ElementsPerVessel, "Too many elements for one pressure vessel."}};
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "counts refused.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        for (const Refused& refused : refusals) {
            const Widget field = drev.child(form, refused.field);
            const std::string before = drev.text(field);
            drev.enter(field, "99999999");
            const Message shown = drev.message();
            EXPECT_EQ(shown.text, refused.message);
            EXPECT_EQ(drev.gui([&] { return shown.box.widget->windowTitle().toStdString(); }), "CONFIGURATION");
            drev.answer(shown, "OK");
            drev.settle();
            EXPECT_EQ(drev.text(field), before) << refused.field.objectName << " shows the stage's count again";
        }
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const std::string& difference : differingValues(sample, saved))
        EXPECT_NE(difference.find("/Design_Date = "), std::string::npos) << difference;
}

}  // namespace
}  // namespace drev::program::journeys
