// The report windows' Home, as a user presses it again and again: each report window,
// scrolled to the end of its report, shows the report from its start at once when its
// toolbar's Home is clicked, and stays there once the page has come to rest — every time,
// on a busy computer too (the browser's reload of the page shown put it back where it was
// scrolled to after the program had scrolled it to its start).
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include "journey_steps.h"
#include "drev/gui/windows/report_window.h"

namespace drev::program::journeys {
namespace {

struct ReportWindowWithHome {
    Widget page, home;
    QPointer<gui::ReportWindowWidget> window;
};

// The report window of that name ("frmResults", "frmOverview"), its page and its Home button.
ReportWindowWithHome reportWindowWithHome(Driver& drev, const std::string& name) {
    const Widget content = drev.child(drev.mainWindow(), name);
    return drev.gui([&] {
        auto* report = qobject_cast<gui::ReportWindowWidget*>(content.widget.data());
        if (!report) throw JourneyFailure(name + " is no report window");
        QWidget* home = report->toolbar().widgetForAction(report->toolbar().findChild<QAction*>("Home"));
        return ReportWindowWithHome{{report->findChild<QWidget*>("brwWebBrowser"), name + "'s page"},
                                 {home, name + "'s Home button"},
                                 report};
    });
}

// How far the page is scrolled down, in CSS pixels, once it has rested for half a second
// (the program's thread runs meanwhile: a scroll the browser still has to make is made).
double scrollOnceAtRest(Driver& drev, const QPointer<gui::ReportWindowWidget>& window) {
    return drev.gui([window] {
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!window) throw JourneyFailure("the report window has closed");
        return window->scrollPosition().y();
    });
}

TEST(Journey, HomeShowsTheReportFromItsStartEveryTime) {
    Home home;
    earlierStart(home);
    home.setScreen(1366, 768);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());

    home.start({sample.string()}, [&](Driver& drev) {
        const auto [detailed, overview] = runFromConfiguration(drev, entryForm(drev));
        for (const auto& [name, file] : {std::pair{"frmOverview", overview}, std::pair{"frmResults", detailed}}) {
            const ReportWindowWithHome report = reportWindowWithHome(drev, name);
            for (int press = 1; press <= 4; ++press) {
                SCOPED_TRACE(std::string(name) + ", Home pressed " + std::to_string(press) + " times");
                drev.press(report.page, Qt::Key_End);
                drev.waitUntil([&] { return report.window && report.window->scrollPosition().y() > 0; },
                               std::string(name) + " to scroll to the end of its report");
                drev.click(report.home);
                drev.waitUntil(
                    [&] { return report.window && !report.window->loading() && report.window->scrollPosition().y() == 0; },
                    std::string(name) + "'s Home to show the report from its start");
                EXPECT_EQ(scrollOnceAtRest(drev, report.window), 0.0) << "the page went back where it was scrolled to";
                EXPECT_EQ(drev.gui([&] { return fs::path(report.window->location().toLocalFile().toStdString()); }), file)
                    << "Home shows the report the window was opened with";
            }
        }
        exitProgram(drev, "No");
    });
}

}  // namespace
}  // namespace drev::program::journeys
