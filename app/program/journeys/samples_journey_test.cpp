// Every sample project, opened and calculated from each tab that offers a calculation.
// The "Feed" tab calculates with the raw feed; the "Scaling" tab with the adjusted feed it
// computes; the "Configuration" tab with the adjusted feed when the feed is entered ion by
// ion with carbonate, else with the raw feed. The same feed gives the same reports,
// whichever tab calculated.
#include <QApplication>
#include <QCursor>

#include <map>
#include <optional>

#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

const char* const kSamples[] = {"brackish_one_pass.drev", "nanofiltration.drev", "seawater.drev",
                                "two_pass_blending.drev"};

// Which feed a tab's calculation took.
enum class Feed { Raw, Adjusted };

struct Calculated {
    std::string tab;
    Feed feed;
    fs::path detailed;   // a copy of its detailed report
};

// Calculation > Run on `tab` of the entry form; the engine's question of a rough
// calculation (nanofiltration) answered Yes. The detailed report is copied aside.
std::optional<fs::path> calculateFrom(Driver& drev, const Widget& form, const std::string& tab, const fs::path& copy) {
    drev.showTab(form, tab);
    // The "Scaling" tab refuses a feed without a complete analysis: it shows the "Feed" tab.
    const bool refused = drev.gui([] {
        QWidget* top = QApplication::activeModalWidget();
        return top && top->inherits("QMessageBox");
    });
    if (refused) {
        answerMessage(drev, "OK");
        drev.menu(form, {"mnuFile", "mnuExit"});
        return std::nullopt;
    }
    drev.menu(form, {"mnuCal", "mnuCalRun"});
    // The engine may ask whether to refine a rough calculation.
    if (calculationAsks(drev, form)) {
        const Message question = drev.message();
        if (question.text.find("rough calculation") == std::string::npos)
            throw JourneyFailure("the calculation from the " + tab + " tab: " + question.text);
        // The run is under way: the pointer is the hourglass.
        const bool hourglass = drev.gui([] {
            const QCursor* pointer = QApplication::overrideCursor();
            return pointer && pointer->shape() == Qt::WaitCursor;
        });
        if (!hourglass) throw JourneyFailure("no hourglass while the calculation from the " + tab + " tab runs");
        drev.answer(question, "Yes");
    }
    const auto [detailed, overview] = drev.waitForReports();
    // The run has ended: the pointer is the arrow again.
    if (drev.gui([] { return QApplication::overrideCursor() != nullptr; }))
        throw JourneyFailure("the hourglass stays after the calculation from the " + tab + " tab");
    fs::copy_file(detailed, copy, fs::copy_options::overwrite_existing);
    return copy;
}

}  // namespace

TEST(Journey, EverySampleFromEveryTab) {
    Home home;
    earlierStart(home);
    home.start({}, [&](Driver& drev) {
        std::map<std::string, std::vector<Calculated>> calculated;
        Widget window = entryForm(drev);
        for (const char* sample : kSamples) {
            const fs::path file = copySample(sample, home.projects());
            const std::string name = fs::path(sample).stem().string();
            Widget form = openProject(drev, window, file);
            bool first = true;
            for (const char* tab : {"Configuration", "Scaling", "Feed"}) {
                if (!first) {
                    drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
                    form = entryForm(drev);
                }
                first = false;
                // The "Configuration" tab says by its button which feed it takes.
                Feed feed = std::string(tab) == "Feed" ? Feed::Raw : Feed::Adjusted;
                if (std::string(tab) == "Configuration") {
                    drev.showTab(form, tab);
                    const Widget adjusted = drev.child(form, rules::form::configuration_tab::CalculateWithAdjustedFeed);
                    feed = drev.isShown(adjusted) ? Feed::Adjusted : Feed::Raw;
                }
                const auto copy = calculateFrom(drev, form, tab, home.root() / (name + "-" + tab + ".html"));
                if (copy) calculated[name].push_back({tab, feed, *copy});
            }
            window = drev.mainWindow();
        }
        exitProgram(drev, "No");

        // (The script runs in the program's process: what it found is judged here.)
        ASSERT_EQ(calculated.size(), std::size(kSamples));
        for (const auto& [sample, runs] : calculated) {
        // Every sample calculates from the "Configuration" and the "Feed" tab at least.
            EXPECT_GE(runs.size(), 2U) << sample;
            for (std::size_t a = 0; a < runs.size(); ++a)
                for (std::size_t b = a + 1; b < runs.size(); ++b) {
                    if (runs[a].feed != runs[b].feed) continue;
                    EXPECT_TRUE(sameReportNumbers(runs[a].detailed, runs[b].detailed))
                        << sample << ": " << runs[a].tab << " and " << runs[b].tab;
                }
        }
    });
}

}  // namespace drev::program::journeys
