// The user's guide's blending, followed as a new user does on the brackish sample: "Blend
// Permeate" ticked (20 gpm proposed) and calculated, then the blend flow typed as 40 and
// calculated again. The second report shows the product of that blend, (150 × 25.34 + 40
// × 2015.69) / 190 = 444.36 mg/L, not the 259.61 mg/L of the first; each report obeys the
// laws of a calculation (Driver::waitForReports); and the design saved and calculated in a
// new start of the program, without the calculation before, gives the same figures. A feed
// temperature typed into a saved sample: the raw feed of the reports is the feed's
// analysis at that temperature.
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/test/calculation_laws.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

namespace figures = drev::test::figures;

// The system product of a detailed report: its flow and TDS texts.
std::pair<std::string, std::string> productOf(const fs::path& detailed) {
    const figures::Report report = figures::readDetailedReport(detailed);
    if (report.passes.empty()) throw JourneyFailure(detailed.string() + " shows no pass");
    const figures::Water* product = report.passes.back().stream(figures::Role::Product);
    if (!product) throw JourneyFailure(detailed.string() + " shows no system product");
    return {product->flow.text, product->tds.text};
}

void keep(const std::pair<fs::path, fs::path>& reports, const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(reports.first, folder / "detailed.html", fs::copy_options::overwrite_existing);
    fs::copy_file(reports.second, folder / "overview.html", fs::copy_options::overwrite_existing);
}

// "Perform Calculations" on the "Configuration" tab: the button the tab shows (of the
// adjusted feed, for a feed entered ion by ion).
void calculateFromConfiguration(Driver& drev, const Widget& form) {
    drev.showTab(form, "Configuration");
    for (const auto& button : rules::form::configuration_tab::CalculateButtons) {
        const Widget calculate = drev.child(form, button);
        if (!drev.isShown(calculate)) continue;
        drev.click(calculate);
        return;
    }
    throw JourneyFailure("the Configuration tab shows no \"Perform Calculations\"");
}

TEST(Journey, ABlendFlowChangedAndCalculatedAgainShowsTheProductOfTheNewBlend) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "blend of 40 gpm.drev";
    const fs::path afterChanges = home.projects().parent_path() / "after the changes";
    const fs::path fresh = home.projects().parent_path() / "opened fresh";

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.click(drev.child(form, "chkBlendingPermeate"));
        drev.settle();
        if (drev.text(drev.child(form, rules::form::configuration_tab::BlendFlow)) != "20.00")
            throw JourneyFailure("the blend flow proposed is not 20.00 gpm");
        calculateFromConfiguration(drev, form);
        const auto first = productOf(drev.waitForReports().first);
        if (first != std::pair<std::string, std::string>{"170.00", "259.61"})
            throw JourneyFailure("the product of 20 gpm blended: " + first.first + " gpm, " + first.second + " mg/L");

        form = reopenEntryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget blend = drev.child(form, rules::form::configuration_tab::BlendFlow);
        drev.click(blend);
        drev.type(blend, "40");
        drev.leave(blend);
        drev.settle();
        calculateFromConfiguration(drev, form);
        const auto reports = drev.waitForReports();
        const auto second = productOf(reports.first);
        if (second.first != "190.00" || std::abs(ReadLeadingNumber(second.second) - 444.4) > 0.5)
            throw JourneyFailure("the product of 40 gpm blended: " + second.first + " gpm, " + second.second +
                                 " mg/L, where 190.00 gpm of 444.4 ± 0.5 mg/L were due");
        keep(reports, afterChanges);
        form = reopenEntryForm(drev);
        saveAs(drev, form, saved);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    // The saved design calculated in a new start: the same figures.
    home.start({saved.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        calculateFromConfiguration(drev, form);
        keep(drev.waitForReports(), fresh);
        exitProgram(drev, "No");
    });
    const figures::Report changed = figures::readDetailedReport(afterChanges / "detailed.html");
    const figures::Report opened = figures::readDetailedReport(fresh / "detailed.html");
    for (const std::string& differing : drev::test::laws::differingFigures(changed, opened))
        ADD_FAILURE() << "after the changes | opened fresh: " << differing;
    EXPECT_FALSE(changed.passes.empty());
}

// "Perform Calculations" of the brackish sample's pass at 99.5 %: the run tells that the
// feed pump cannot meet it (its notice answered OK), and shows the reports; any other
// message (a refusal) fails the journey.
std::pair<fs::path, fs::path> calculateMissingTheSetPoint(Driver& drev, const Widget& form, const std::string& run) {
    calculateFromConfiguration(drev, form);
    if (!calculationAsks(drev, form)) throw JourneyFailure(run + ": the run told no missed set point");
    const std::string notice = answerMessage(drev, "OK");
    if (notice.rfind("Pass 1: the feed pump cannot bring the permeate flow", 0) != 0)
        throw JourneyFailure(run + ": the run said: " + notice);
    return drev.waitForReports();
}

// The brackish sample's pass at 99.5 %: the feed pump cannot meet it (its notice answered),
// the first stage takes the whole feed, and stage 2, which receives no water, shows none in
// its row and in each of its elements' rows; the reports obey the laws of a calculation
// (Driver::waitForReports). Calculated again with nothing changed, and saved and calculated
// in a new start of the program, the design gives the same figures: the saved file holds
// the recovery entered and its permeate flow (feed × recovery), not the permeate flow of
// the whole feed that the pump gave, which the next run refused ("the permeate flow 200 gpm
// is not below the feed flow 200 gpm").
TEST(Journey, AStageThatReceivesNoWaterShowsNoneInItsElements) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "pass at 99.5 percent.drev";
    const fs::path first = home.projects().parent_path() / "first run";
    const fs::path fresh = home.projects().parent_path() / "opened fresh";
    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget recovery = drev.child(form, rules::form::configuration_tab::Recovery);
        drev.click(recovery);
        drev.type(recovery, "99.5");
        drev.leave(recovery);
        drev.settle();
        const auto reports = calculateMissingTheSetPoint(drev, form, "the first run");
        keep(reports, first);
        const figures::Report report = figures::readDetailedReport(reports.first);
        if (report.passes.empty() || report.passes[0].stages.size() != 2)
            throw JourneyFailure("the report shows no pass of two stages");
        const figures::Stage& second = report.passes[0].stages[1];
        EXPECT_EQ(second.feedFlow.text, "0.00");
        EXPECT_EQ(second.permeateFlow.text, "0.00");
        EXPECT_FALSE(second.elements.empty());
        for (const figures::ElementRow& element : second.elements) {
            EXPECT_EQ(element.feedFlow.text, "0.00");
            EXPECT_EQ(element.permeateFlow.text, "0.00");
        }
        // Again, with nothing changed.
        form = reopenEntryForm(drev);
        const figures::Report again = figures::readDetailedReport(calculateMissingTheSetPoint(drev, form, "the second run").first);
        for (const std::string& differing : drev::test::laws::differingFigures(report, again))
            ADD_FAILURE() << "first run | second run: " << differing;
        form = reopenEntryForm(drev);
        saveAs(drev, form, saved);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const xml::Document document = xml::Document::parse(projectDocument(saved));
    const auto number = [&](const std::string& field) {
        const xml::Node node = document.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses[1]/" + field);
        if (!node) throw JourneyFailure(saved.string() + " holds no " + field);
        return ReadLeadingNumber(node.text());
    };
    EXPECT_NEAR(number("Recovery"), 0.995, 1e-12);
    EXPECT_NEAR(number("Perm_Flow"), number("Feed_Flow") * 0.995, 1e-9 * number("Feed_Flow"));
    EXPECT_NEAR(number("Set_Value"), number("Perm_Flow"), 1e-9 * number("Feed_Flow")) << "the feed pump's set point";
    // The saved design calculated in a new start: the same figures.
    home.start({saved.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        keep(calculateMissingTheSetPoint(drev, form, "opened fresh"), fresh);
        exitProgram(drev, "No");
    });
    for (const std::string& differing : drev::test::laws::differingFigures(figures::readDetailedReport(first / "detailed.html"),
                                                                           figures::readDetailedReport(fresh / "detailed.html")))
        ADD_FAILURE() << "first run | opened fresh: " << differing;
}

// The brackish sample opened and saved, a feed temperature typed on the "Feed" tab and
// Calculation > Run: the raw feed the reports show is the feed's analysis at that
// temperature, its TDS the sum of its solutes (Driver::waitForReports holds the laws), not
// the TDS the file kept from the carbonate split at the temperature before, as the "Feed"
// tab shows it.
TEST(Journey, AFeedTemperatureTypedGivesTheRawFeedTheTdsOfItsSolutesInTheReports) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    home.start({sample.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        drev.showTab(form, "Feed");
        drev.enter(drev.child(form, rules::form::feed_tab::FeedTemperature), "21.2");
        drev.settle();
        const std::string tdsShown = drev.text(drev.child(form, rules::form::feed_tab::Tds));
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        const figures::Report report = figures::readDetailedReport(drev.waitForReports().first);
        if (report.passes.empty()) throw JourneyFailure("the detailed report shows no pass");
        const figures::Water* raw = report.passes.front().stream(figures::Role::RawFeed);
        if (!raw || !raw->tds.known()) throw JourneyFailure("the detailed report shows no raw feed's TDS");
        // The same figure as the "Feed" tab shows, within the rounding of both.
        const std::optional<figures::Figure> shown = drev::test::laws::fieldNumber(tdsShown, '.');
        if (!shown) throw JourneyFailure("the \"Feed\" tab's TDS shows " + tdsShown);
        drev::test::laws::Breaches found;
        drev::test::laws::sameNumber(*shown, *raw->tds, raw->tds.rounding, "the \"Feed\" tab's TDS and the raw feed's", found);
        if (!found.empty()) throw JourneyFailure(found.front());
        exitProgram(drev, "No");
    });
}

}  // namespace
}  // namespace drev::program::journeys
