// The water type of a feed, chosen on the "Feed" tab and saved, is the water type of the
// project opened again: the file keeps it with the blend's feed (its first pass), from
// which the program reads it back. (A random walk found it lost: the choice went into the
// feed and the system's feed, the file kept the type the pass had before, and opening
// the file gave the feed that older type again.)
#include "drev/base/xml.h"
#include "drev/rules/feed/feed_controls.h"
#include "journey_steps.h"

namespace drev::journey {
namespace {

constexpr const char* kWastewater = "Wastewater, Membrane Pretreatment, SDI < 3";

// The water type of the first feed and of the first pass, as the saved file holds them.
std::pair<std::string, std::string> waterTypesIn(const fs::path& project) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    const std::string item = "/dataroot/tblDREVProject/tblDREVCases[1]";
    return {document.selectSingleNode(item + "/tblDREVCaseFeed[1]/Water_Type_ID").text(),
            document.selectSingleNode(item + "/tblDREVSysPasses[1]/Water_Type").text()};
}

}  // namespace

TEST(Journey, AChosenWaterTypeIsTheWaterTypeOfTheProjectOpenedAgain) {
    Home home;
    earlierStart(home);
    const fs::path project = copySample("brackish_one_pass.drev", home.projects());
    const fs::path again = home.projects() / "opened again.drev";

    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        drev.choose(drev.child(form, entry::form::feed_tab::WaterType), kWastewater);
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const auto [feedType, passType] = waterTypesIn(project);
    EXPECT_EQ(feedType, "4") << "the feed's water type";
    EXPECT_EQ(passType, kWastewater) << "the water type of the blend, kept with the first pass";

    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Feed");
        EXPECT_EQ(drev.text(drev.child(form, entry::form::feed_tab::WaterType)), kWastewater);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(again);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(waterTypesIn(again).first, "4") << "the feed's water type once opened again";
    EXPECT_EQ(waterTypesIn(again).second, kWastewater);
}

}  // namespace drev::journey
