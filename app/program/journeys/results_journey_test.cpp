// Results an engineer can trust, on the seawater sample: one water shows one set of
// numbers (its boron the same as entered and as fed to the first stage; the same plant
// calculated from the "Feed" tab with the raw feed and from the "Configuration" tab with
// the adjusted feed of no chemicals gives the same permeate and concentrate), the
// "Scaling" tab says which water its concentrate is, and a design whose feed pressure
// cannot overcome the osmotic pressure is reported as such, not as within the design
// guidelines.
#include <QAbstractItemModel>
#include <QTableView>

#include <vector>

#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// The first `count` numbers after the last occurrence of `label` in the report's text.
std::vector<double> numbersAfterLast(const ReportText& report, const std::string& label, std::size_t count) {
    const std::size_t at = report.text.rfind(label);
    if (at == std::string::npos) throw JourneyFailure("the report has no \"" + label + "\"");
    std::vector<double> numbers = ReportText{report.text.substr(at + label.size())}.numbers();
    if (numbers.size() < count) throw JourneyFailure("the report has too few numbers after \"" + label + "\"");
    numbers.resize(count);
    return numbers;
}

// The figures of a one-pass report that tell one water from another.
struct Figures {
    // The stream analyses' boron as B: raw feed, feed to the first stage, pass
    // concentrate, pass permeate.
    std::vector<double> boron;
    // The scaling calculations of the pass concentrate: pH and Langelier index.
    double concentratePH = 0, concentrateLangelier = 0;
};

Figures figuresOf(const fs::path& detailed) {
    const ReportText report = readReport(detailed);
    const ReportText scaling{report.text.substr(report.text.rfind("Scaling calculations"))};
    return {numbersAfterLast(report, "Boron (as B)", 4), numbersAfterLast(scaling, "pH", 3)[2],
            numbersAfterLast(scaling, "Langelier saturation index", 3)[2]};
}

// Calculation > Run on a tab of the entry form; the detailed report's figures.
Figures calculateFrom(Driver& drev, const Widget& form, const std::string& tab) {
    drev.showTab(form, tab);
    drev.menu(form, {"mnuCal", "mnuCalRun"});
    return figuresOf(drev.waitForReports().first);
}

}  // namespace

TEST(Journey, OneWaterOneSetOfNumbersAndNoImpossibleDesignWithinTheGuidelines) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("seawater.drev", home.projects());
    home.start({sample.string()}, [&](Driver& drev) {
        // 25.7 mg/L of boric acid entered, split at pH 8.1: 4.49 mg/L of boron wherever
        // the water goes, and the same plant from either feed (no chemicals).
        const Figures raw = calculateFrom(drev, entryForm(drev), "Feed");
        const Figures adjusted = calculateFrom(drev, reopenEntryForm(drev), "Configuration");
        for (const Figures* figures : {&raw, &adjusted}) {
            EXPECT_EQ(figures->boron[0], 4.49);
            EXPECT_EQ(figures->boron[1], 4.49);
        }
        EXPECT_EQ(raw.boron, adjusted.boron);
        EXPECT_EQ(raw.concentratePH, adjusted.concentratePH);
        EXPECT_EQ(raw.concentrateLangelier, adjusted.concentrateLangelier);

        // The "Scaling" tab's concentrate is the adjusted feed concentrated, not the pass's.
        const Widget form = reopenEntryForm(drev);
        drev.showTab(form, "Scaling");
        const Widget grid = drev.child(form, "TDBGridScaling");
        const std::string tip = drev.gui([&] {
            auto* view = qobject_cast<QTableView*>(grid.widget.data());
            return view ? view->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString()
                        : std::string();
        });
        EXPECT_NE(tip.find("adjusted feed concentrated at the scaling recovery"), std::string::npos) << tip;
        EXPECT_NE(tip.find("the concentrate in the reports is the calculated pass's"), std::string::npos) << tip;

        // Stage 1 fed at 100 psig against some 370 psi of osmotic pressure.
        drev.showTab(form, "Configuration");
        drev.enter(drev.child(form, rules::form::configuration_tab::FeedPressure), "100");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        const auto [detailed, overview] = drev.waitForReports();
        for (const fs::path& report : {detailed, overview}) {
            const ReportText text = readReport(report);
            EXPECT_TRUE(text.contains("Stage 1 gives no real permeate")) << report;
            EXPECT_FALSE(text.contains("within the design guidelines")) << report;
        }
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
