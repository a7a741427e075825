// Blending turned off keeps the blend flow stored (for the next time it is turned on), and
// that flow no longer counts in the system's permeate. A random walk found the two-pass
// sample with blending turned off saved at a system recovery of 63.8 %, and the same
// project opened again counting the stored blend flow: 75.2 %.
#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

double caseNumber(const fs::path& project, const std::string& name) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    return std::stod(document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/" + name).text());
}

void saveAsAndExit(Driver& drev, const Widget& form, const fs::path& file) {
    drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
    drev.fileDialog(file);
    drev.settle();
    drev.menu(form, {"mnuFile", "mnuExit"});
    exitProgram(drev, "No");
}

TEST(Journey, ABlendFlowKeptWhileBlendingIsOffIsNoPermeate) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("two_pass_blending.drev", home.projects());
    const fs::path off = home.projects() / "blending off.drev";
    const fs::path openedAgain = home.projects() / "opened again.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.choose(drev.child(form, rules::form::configuration_tab::PassList), "Pass 2");
        drev.click(drev.child(form, "chkBlendingPermeate"));
        drev.settle();
        saveAsAndExit(drev, form, off);
    });
    home.start({off.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        saveAsAndExit(drev, form, openedAgain);
    });
    // The system recovery is the last pass's permeate over the system's feed.
    const xml::Document document = xml::Document::parse(projectDocument(off));
    const double permeate = std::stod(
        document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses[2]/Perm_Flow").text());
    EXPECT_NEAR(caseNumber(off, "Recovery"), permeate / caseNumber(off, "Feed_Flow"), 1e-12);
    EXPECT_GT(caseNumber(off, "BlendPermeateFlow"), 0.0) << "the blend flow stays stored";
    EXPECT_EQ(caseNumber(openedAgain, "Recovery"), caseNumber(off, "Recovery"));
}

}  // namespace
}  // namespace drev::program::journeys
