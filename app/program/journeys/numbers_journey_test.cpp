// Numbers typed by a user of a decimal-comma region and by one of a decimal-point region:
// the feed temperature on the "Feed" tab, a back pressure on the "Configuration" tab and
// a recovery on the "Scaling" tab, each typed first in the other region's style, saved,
// then in the user's own style, saved again. The first file holds what the sample held
// (a feed temperature that is no number shows the stored one again once the field is
// left, and so does a text of letters; the back pressure shows none), the second the typed
// numbers; a decimal comma is never a grouping mark.
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/base/xml.h"
#include "drev/storage/numbers.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

struct Region {
    const char* locale;
    const char* temperature;    // 1.8 °C
    const char* backPressure;   // 1.5 psi
    const char* recovery;       // 7.5 %
    const char* temperatureShown;
    const char* backPressureShown;
    const char* sampleTemperatureShown;   // 25 °C
};

constexpr Region kComma{"de_DE.UTF-8", "1,8", "1,5", "7,5", "1,8", "1,50", "25,0"};
constexpr Region kPoint{"en_US.UTF-8", "1.8", "1.5", "7.5", "1.8", "1.50", "25.0"};

// What a saved project holds of the three values.
struct Held {
    double temperature;    // the case's feed temperature, °C
    double backPressure;   // stage 1, psi
    double recovery;       // the scaling recovery, a fraction
};

Held heldIn(const fs::path& project) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    auto number = [&](const char* path) {
        const xml::Node node = document.selectSingleNode(path);
        if (!node) throw JourneyFailure(project.string() + " holds no " + path);
        // The file's numbers are written in no region's style.
        const auto value = storage::ReadNumber(node.text(), storage::StoredNumberLocale());
        if (!value) throw JourneyFailure(project.string() + " holds no number at " + path + ": " + node.text());
        return *value;
    };
    return {number("/dataroot/tblDREVProject/tblDREVCases/Temperature"),
            number("/dataroot/tblDREVProject/tblDREVCases/tblDREVSysPasses/tblDREVSysStages/Back_Pressure"),
            number("/dataroot/tblDREVProject/tblDREVCases/Scaling_Recovry")};
}

// The three texts typed into the sample and left; the project saved as `saved`.
void typeAndSave(Driver& drev, const Widget& form, const Region& style, const fs::path& saved) {
    drev.showTab(form, "Feed");
    drev.enter(drev.child(form, rules::form::feed_tab::FeedTemperature), style.temperature);
    drev.showTab(form, "Configuration");
    drev.enter(drev.child(form, rules::form::configuration_tab::BackPressure), style.backPressure);
    drev.showTab(form, "Scaling");
    drev.enter(drev.child(form, rules::form::scaling_tab::ScalingRecovery), style.recovery);
    drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
    drev.fileDialog(saved);
}

void typedByAUserOf(const Region& own, const Region& other) {
    Home home;
    earlierStart(home);
    home.setEnvironment("LC_ALL", own.locale);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path refused = home.projects() / "refused.drev";
    const fs::path taken = home.projects() / "taken.drev";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        typeAndSave(drev, form, other, refused);
        // No number: the feed temperature shows the stored one again, the back pressure
        // shows none.
        drev.showTab(form, "Feed");
        const Widget temperature = drev.child(form, rules::form::feed_tab::FeedTemperature);
        EXPECT_EQ(drev.text(temperature), own.sampleTemperatureShown) << other.temperature << " refused";
        drev.enter(temperature, "abc");
        EXPECT_EQ(drev.text(temperature), own.sampleTemperatureShown) << "abc refused";
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::BackPressure)), "None");

        typeAndSave(drev, form, own, taken);
        drev.showTab(form, "Feed");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::feed_tab::FeedTemperature)), own.temperatureShown);
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::BackPressure)), own.backPressureShown);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The sample: 25 °C, no back pressure, a scaling recovery of 75 %.
    const Held before = heldIn(refused);
    EXPECT_EQ(before.temperature, 25.0);
    EXPECT_EQ(before.backPressure, 0.0);
    EXPECT_EQ(before.recovery, 0.75);
    const Held after = heldIn(taken);
    EXPECT_DOUBLE_EQ(after.temperature, 1.8);
    EXPECT_DOUBLE_EQ(after.backPressure, 1.5);
    EXPECT_DOUBLE_EQ(after.recovery, 0.075);
}

}  // namespace

TEST(Journey, NumbersTypedByAUserOfADecimalCommaRegion) { typedByAUserOf(kComma, kPoint); }

TEST(Journey, NumbersTypedByAUserOfADecimalPointRegion) { typedByAUserOf(kPoint, kComma); }

}  // namespace drev::program::journeys
