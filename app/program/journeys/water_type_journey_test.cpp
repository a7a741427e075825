// The water type of a feed, chosen on the "Feed" tab, is the one the reports name and the
// project file keeps. Random walks found it lost twice: the choice went into the feed and
// the system's feed while the file kept the type the first pass had before, so that the
// project opened again had the older type; and a calculation from the adjusted feed of the
// "Scaling" tab, shown before the choice, took that water's older type into the reports
// and the file.
#include "drev/base/xml.h"
#include "drev/rules/form/feed_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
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
        drev.choose(drev.child(form, rules::form::feed_tab::WaterType), kWastewater);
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
        EXPECT_EQ(drev.text(drev.child(form, rules::form::feed_tab::WaterType)), kWastewater);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(again);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(waterTypesIn(again).first, "4") << "the feed's water type once opened again";
    EXPECT_EQ(waterTypesIn(again).second, kWastewater);
}

TEST(Journey, AWaterTypeChosenAfterTheScalingTabIsTheOneCalculatedAndSaved) {
    Home home;
    earlierStart(home);
    const fs::path project = copySample("brackish_one_pass.drev", home.projects());
    const fs::path detailed = detailedReport(home.projects(), "Brackish well water", 1);

    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Scaling");   // the adjusted feed is calculated for the shown type
        drev.showTab(form, "Feed");
        drev.choose(drev.child(form, rules::form::feed_tab::WaterType), kWastewater);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        drev.settle();
        exitProgram(drev, "No");
    });
    EXPECT_TRUE(readReport(detailed).contains(kWastewater)) << "the report names the water type chosen";
    EXPECT_FALSE(readReport(detailed).contains("Well Water")) << "the report names no other water type";
    const auto [feedType, passType] = waterTypesIn(project);
    EXPECT_EQ(feedType, "4");
    EXPECT_EQ(passType, kWastewater);
}

}  // namespace drev::program::journeys
