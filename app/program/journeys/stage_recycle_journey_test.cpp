// The stage a stage recycle comes from, typed as a number beyond the pass's stages, is the
// last stage (as when stages are removed). A random walk found 99999999 answered with a
// message box without a title reading "Overflow", the number kept for a stage number.
#include "drev/base/xml.h"
#include "drev/rules/configuration/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {

TEST(Journey, ARecycleSourceBeyondTheStagesIsTheLastStage) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path saved = home.projects() / "recycle source.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget source = drev.child(form, rules::form::configuration_tab::RecycleFrom);
        drev.enter(source, "99999999");
        drev.settle();
        EXPECT_EQ(drev.text(source), "2") << "the last of the pass's two stages";
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const xml::Document document = xml::Document::parse(projectDocument(saved));
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses[1]/tblDREVSysStages[1]/RecFrom")
                  .text(),
              "2");
}

}  // namespace drev::program::journeys
