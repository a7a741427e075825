// The engineer's wait for the reports: from the click on Calculation > Run in the entry form
// until the main window shows both reports, each page loaded and laid out in its window.
// Timed through the program's real windows, driven as the journeys drive them
// (app/program/journeys/journey.h): the program started on the brackish sample with
// settings of an earlier start, on the offscreen platform, in a process of its own.
//
// Each start of the program gives one first run and several later ones:
// - first run: the engineer looks at the entry form for a moment (kLookAtTheForm) after
//   start-up, shows the Configuration tab and clicks Run;
// - later run: Options > Project data entry opens the entry form again (which closes the
//   report windows), a moment later (kLookAgain) the Configuration tab and Run.
// The time of a wait is taken on the program's GUI thread: the click is when the click
// began, the end the first moment that both windows show their report laid out (a timer
// of 1 ms looks). Counters of the first run: "look: longest stall" is the longest time the
// program's thread took no event while the engineer looked at the form (how responsive
// it stays while the browser engine starts), "pages ready" when the report windows' pages
// were ready after the main window was shown (where the program keeps pages ready).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <thread>

#include "journey_steps.h"
#include "drev/gui/windows/report_window.h"

namespace {

using namespace drev::program::journeys;
using Clock = std::chrono::steady_clock;

constexpr auto kLookAtTheForm = std::chrono::milliseconds(2000);
constexpr auto kLookAgain = std::chrono::milliseconds(700);
constexpr int kLaterRuns = 5;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// On the GUI thread: the first moment that the main window shows the detailed and the
// overview report, each loaded and laid out.
class ReportsShown : public QObject {
public:
    explicit ReportsShown(QWidget* mainWindow) : QObject(qApp), area_(mainWindow->findChild<QMdiArea*>()) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!shown()) return;
            at_ = Clock::now();
            timer_.stop();
        });
        timer_.start();
    }
    bool seen() const { return at_ != Clock::time_point(); }
    Clock::time_point at() const { return at_; }

private:
    bool shown() const {
        bool detailed = false, overview = false;
        for (QMdiSubWindow* child : area_->subWindowList()) {
            auto* report = qobject_cast<drev::gui::ReportWindowWidget*>(child->widget());
            if (!child->isVisible() || !report || report->loading() || !report->location().isLocalFile()) continue;
            detailed = detailed || report->objectName() == "frmResults";
            overview = overview || report->objectName() == "frmOverview";
        }
        return detailed && overview;
    }
    QMdiArea* area_;
    QTimer timer_;
    Clock::time_point at_;
};

// On the GUI thread: the longest time between two ticks of a 1 ms timer.
class StallMeter : public QObject {
public:
    StallMeter() : QObject(qApp) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed());
            clock_.restart();
        });
        clock_.start();
        timer_.start();
    }
    double longestMilliseconds() const { return std::max(longest_, clock_.nsecsElapsed()) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Calculation > Run on the entry form's Configuration tab; the wait in milliseconds.
double timedRun(Driver& drev, const Widget& form) {
    drev.showTab(form, "Configuration");
    const Widget main = drev.mainWindow();
    ReportsShown* watch = drev.gui([&] { return new ReportsShown(main.widget.data()); });
    drev.menu(form, {"mnuCal", "mnuCalRun"});
    const Clock::time_point clicked = drev.lastActionStarted();
    drev.waitUntil([&] { return watch->seen(); }, "the detailed and the overview report laid out");
    const Clock::time_point shown = drev.gui([&] {
        const Clock::time_point at = watch->at();
        delete watch;
        return at;
    });
    return millisecondsBetween(clicked, shown);
}

// What the starts of the program measured, taken by the benchmarks in turn.
struct Waits {
    std::deque<double> first, later, stall, ready;
};
Waits& waits() {
    static Waits measured;
    return measured;
}

// One start of the program: its first run and kLaterRuns later ones.
void measureOneStart() {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path record = home.root() / "waits.txt";
    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        const Widget main = drev.mainWindow();
        StallMeter* meter = drev.gui([] { return new StallMeter; });
        std::this_thread::sleep_for(kLookAtTheForm);
        const auto [stall, ready] = drev.gui([&] {
            const double longest = meter->longestMilliseconds();
            delete meter;
            // Where the program keeps the report windows' pages ready: when they were.
            const QWidget* kept = main.widget->findChild<QWidget*>("keptReportViews");
            const double at = kept && kept->property("warm").toBool() ? kept->property("warmMilliseconds").toDouble() : -1;
            return std::pair(longest, at);
        });
        std::ofstream out(record);
        out << "first " << timedRun(drev, form) << "\nstall " << stall << "\nready " << ready << "\n";
        for (int run = 0; run < kLaterRuns; ++run) {
            drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
            form = entryForm(drev);
            std::this_thread::sleep_for(kLookAgain);
            out << "later " << timedRun(drev, form) << "\n";
        }
        out.close();
        exitProgram(drev, "No");
    });
    std::ifstream in(record);
    std::string what;
    double value = 0;
    while (in >> what >> value) {
        if (what == "first") waits().first.push_back(value);
        if (what == "later") waits().later.push_back(value);
        if (what == "stall") waits().stall.push_back(value);
        if (what == "ready" && value >= 0) waits().ready.push_back(value);
    }
}

// One iteration per wait; a new start of the program when the starts so far gave no more.
void timeWaits(benchmark::State& state, std::deque<double> Waits::*which) {
    std::vector<double> stalls, ready;
    for (auto _ : state) {
        if ((waits().*which).empty()) {
            measureOneStart();
            stalls.insert(stalls.end(), waits().stall.begin(), waits().stall.end());
            ready.insert(ready.end(), waits().ready.begin(), waits().ready.end());
            waits().stall.clear();
            waits().ready.clear();
        }
        if ((waits().*which).empty()) {
            state.SkipWithError("the program did not show its reports (its output is above)");
            break;
        }
        state.SetIterationTime((waits().*which).front() / 1000.0);
        (waits().*which).pop_front();
    }
    const auto median = [](std::vector<double> values) {
        if (values.empty()) return -1.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    if (!stalls.empty()) state.counters["look: longest stall ms"] = median(stalls);
    if (!ready.empty()) state.counters["pages ready ms"] = median(ready);
}

void BM_RunToReportsLaidOut_FirstRun(benchmark::State& state) { timeWaits(state, &Waits::first); }
void BM_RunToReportsLaidOut_LaterRun(benchmark::State& state) { timeWaits(state, &Waits::later); }

BENCHMARK(BM_RunToReportsLaidOut_FirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunToReportsLaidOut_LaterRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaterRuns);

}  // namespace

BENCHMARK_MAIN();
