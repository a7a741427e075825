// The windows on the screens engineers have: a laptop's 1366 × 768 and a desktop's
// 1920 × 1080. On each, one start of the program: the entry form on the two-pass sample
// fits the screen on every tab without scrolling sideways, also once pass 2 is shown; the
// flow diagram keeps its place when the pass or stage shown changes, so that a second
// click lands where the user sees the part; the File menu shows its separators as lines;
// after a calculation the main window is at least as large as the entry form was; the
// report window's Home shows the report from its start; and on the one-pass sample a
// feed pressure given for stage 1 hides the system totals, which the calculation then
// finds. With DREV_SCREENSHOT_DIR set, the pictures of each step are written there, named
// after the screen ("…_1366x768.png").
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <string>

#include "drev/pages/flow_diagram_widget.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"
#include "drev/gui/windows/report_window.h"

namespace drev::program::journeys {
namespace {

namespace configuration_tab = rules::form::configuration_tab;

struct Screen {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

std::string nameOf(const ::testing::TestParamInfo<Screen>& info) { return "Screen" + info.param.name(); }

// How the tab shown scrolls: its sideways and its up-and-down scroll bar shown.
struct Scrolling {
    bool sideways = false, upAndDown = false;
};
Scrolling tabScrolling(Driver& drev, const Widget& form) {
    drev.settle();
    return drev.gui([&] {
        auto* tabs = form.widget->findChild<QTabWidget*>("SSTab1");
        auto* area = tabs ? qobject_cast<QAbstractScrollArea*>(tabs->currentWidget()) : nullptr;
        if (!area) throw JourneyFailure("the tab shown is no scrolling page");
        return Scrolling{area->horizontalScrollBar()->isVisible(), area->verticalScrollBar()->isVisible()};
    });
}

// A window manager's title bar and borders, in pixels: the windows of the offscreen
// platform have a frame of 2 px, where a desktop's window manager draws a title bar.
constexpr QMargins kTitleBar{4, 30, 4, 4};

// The window lies within the screen's available area (the screen less the desktop's
// panels), its frame included, where that frame is at least a title bar and borders: a
// window manager puts the frame's corner where the program moves the window, the title
// bar below it and the window below that. Empty when it does, else where the window stands.
std::string offScreen(Driver& drev, const Widget& window) {
    return drev.gui([&]() -> std::string {
        const QRect room = window.widget->screen()->availableGeometry();
        const QRect frame = window.widget->frameGeometry();
        const QRect inner = window.widget->geometry();
        const QSize framed = inner.size().grownBy({std::max(inner.left() - frame.left(), kTitleBar.left()),
                                                   std::max(inner.top() - frame.top(), kTitleBar.top()),
                                                   std::max(frame.right() - inner.right(), kTitleBar.right()),
                                                   std::max(frame.bottom() - inner.bottom(), kTitleBar.bottom())});
        const QRect outer(frame.topLeft(), framed);
        if (room.contains(outer)) return "";
        auto text = [](const QRect& r) {
            return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
                   std::to_string(r.y());
        };
        return window.what + " with its frame " + text(outer) + " on the available area " + text(room);
    });
}

// What of the entry form's own (the project's name, its status line, the tabs) lies outside
// it: the pages scroll, the rest of the form never.
std::string cutOff(Driver& drev, const Widget& form) {
    return drev.gui([&] {
        std::string cut;
        const std::pair<const char*, QWidget*> parts[] = {{"the project's name", form.widget->findChild<QWidget*>("txtTitle_0")},
                                                          {"the status line", form.widget->findChild<QStatusBar*>()},
                                                          {"the tabs", form.widget->findChild<QTabWidget*>("SSTab1")}};
        for (const auto& [name, part] : parts) {
            if (!part || !part->isVisible()) {
                cut += std::string(name) + " not shown; ";
                continue;
            }
            const QRect at(part->mapTo(form.widget.data(), QPoint(0, 0)), part->size());
            if (!form.widget->rect().contains(at)) cut += std::string(name) + " cut off; ";
        }
        return cut;
    });
}

QSize outerSize(Driver& drev, const Widget& window) {
    return drev.gui([&] { return window.widget->frameGeometry().size(); });
}

// The page of the tab that holds the widget (what its scroll area scrolls).
QWidget* pageOf(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) return area->widget();
    throw JourneyFailure("no scrolling page holds " + widget->objectName().toStdString());
}

// The flow diagram scrolled into view, as the user scrolls down to it.
void scrollToDiagram(Driver& drev, const Widget& picture) {
    drev.gui([&] {
        for (QWidget* up = picture.widget->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(picture.widget, 0, 0);
    });
    drev.settle();
}

// Where the flow diagram draws each part that a click selects on its page: the box of
// each part in the page's pixels (wherever the page is scrolled to), found through the
// picture's own hit test, point by point.
using DiagramParts = std::map<std::string, QRect>;
DiagramParts diagramParts(Driver& drev, const Widget& picture) {
    return drev.gui([&] {
        auto* diagram = qobject_cast<gui::FlowDiagramWidget*>(picture.widget.data());
        if (!diagram) throw JourneyFailure("Picture1 is no flow diagram");
        const QPoint onPage = diagram->mapTo(pageOf(diagram), QPoint(0, 0));
        DiagramParts parts;
        for (const auto& [name, part] : flowDiagramParts(*diagram, 2)) parts[name] = part.box.translated(onPage);
        return parts;
    });
}

std::string describe(const DiagramParts& parts) {
    std::string text;
    for (const auto& [part, box] : parts)
        text += part + " at " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " " +
                std::to_string(box.width()) + "x" + std::to_string(box.height()) + "; ";
    return text;
}

// The user scrolls down to the diagram and clicks the middle of a part where the page
// showed it before.
void clickPart(Driver& drev, const Widget& picture, const QRect& onPage) {
    scrollToDiagram(drev, picture);
    const QPoint at = drev.gui([&] { return picture.widget->mapFrom(pageOf(picture.widget), onPage.center()); });
    drev.clickAt(picture, at);
}

// The detailed report's window, its page and its toolbar's Home button.
struct ReportWindowParts {
    Widget page, home;
    drev::gui::ReportWindowWidget* window = nullptr;
};
ReportWindowParts detailedReportWindow(Driver& drev) {
    const Widget window = drev.child(drev.mainWindow(), "frmResults");
    return drev.gui([&] {
        auto* report = qobject_cast<drev::gui::ReportWindowWidget*>(window.widget.data());
        if (!report) throw JourneyFailure("frmResults is no report window");
        QWidget* home = report->toolbar().widgetForAction(report->toolbar().findChild<QAction*>("Home"));
        return ReportWindowParts{{report->findChild<QWidget*>("brwWebBrowser"), "the detailed report's page"},
                                 {home, "the detailed report's Home button"},
                                 report};
    });
}

double reportScrolledDown(Driver& drev, drev::gui::ReportWindowWidget* window) {
    return drev.gui([window] { return window->scrollPosition().y(); });
}

class ScreensJourney : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreensJourney, WindowsFitTheScreenAndKeepTheirPlaces) {
    const Screen screen = GetParam();
    const std::string size = screen.name();
    Home home;
    earlierStart(home);
    home.setScreen(screen.width, screen.height);
    const fs::path twoPasses = copySample("two_pass_blending.drev", home.projects());
    const fs::path onePass = copySample("brackish_one_pass.drev", home.projects());

    home.start({twoPasses.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        EXPECT_EQ(offScreen(drev, form), "");
        EXPECT_EQ(cutOff(drev, form), "");

        // Every tab fits the screen's width; the desktop's screen shows each whole.
        for (const char* tab : {"Project Info", "Feed", "Scaling", "Configuration"}) {
            drev.showTab(form, tab);
            const Scrolling scrolling = tabScrolling(drev, form);
            EXPECT_FALSE(scrolling.sideways) << tab << ": a sideways scroll bar";
            if (screen.height >= 1080) EXPECT_FALSE(scrolling.upAndDown) << tab << ": an up-and-down scroll bar";
        }

        // Where the flow diagram draws its parts on the page.
        const Widget picture = drev.child(form, "Picture1");
        scrollToDiagram(drev, picture);
        const DiagramParts drawn = diagramParts(drev, picture);
        const std::string pass1Stage2 = "ImageModule(2)", pass2Stage2 = "ImageModule(7)";
        ASSERT_TRUE(drawn.count(pass1Stage2) && drawn.count(pass2Stage2)) << describe(drawn);

        // Pass 2 shown: still no sideways scrolling, and the drawing where it was.
        drev.choose(drev.child(form, configuration_tab::PassList), "Pass 2");
        EXPECT_FALSE(tabScrolling(drev, form).sideways) << "pass 2: a sideways scroll bar";
        EXPECT_EQ(describe(diagramParts(drev, picture)), describe(drawn)) << "pass 2 moved the drawing";
        documentationPicture(drev, "screens_configuration_pass2_" + size + ".png");

        // Clicks on two parts where the drawing showed them at first: each selects its own.
        clickPart(drev, picture, drawn.at(pass1Stage2));
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::PassList)), "Pass 1");
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::StageList)), "Stage 2");
        EXPECT_EQ(describe(diagramParts(drev, picture)), describe(drawn)) << "pass 1, stage 2 moved the drawing";
        clickPart(drev, picture, drawn.at(pass2Stage2));
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::PassList)), "Pass 2");
        EXPECT_EQ(drev.text(drev.child(form, configuration_tab::StageList)), "Stage 2");
        EXPECT_EQ(describe(diagramParts(drev, picture)), describe(drawn)) << "pass 2, stage 2 moved the drawing";
        EXPECT_FALSE(tabScrolling(drev, form).sideways) << "pass 2, stage 2: a sideways scroll bar";

        // The File menu: its separators are lines without a caption.
        const Widget file = drev.openMenu(form, "mnuFile");
        const std::string captions = drev.gui([&] {
            std::string shown;
            for (QAction* action : qobject_cast<QMenu*>(file.widget.data())->actions())
                if (action->isSeparator() && action->isVisible() && !action->text().isEmpty())
                    shown += "\"" + action->text().toStdString() + "\" ";
            return shown;
        });
        EXPECT_EQ(captions, "") << "separators with captions";
        documentationPicture(drev, "screens_entry_menu_file_" + size + ".png");
        drev.press(file, Qt::Key_Escape);

        // The calculation: the main window then is at least as large as the entry form.
        const QSize formSize = outerSize(drev, form);
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        drev.waitForReports();
        const QSize mainSize = outerSize(drev, drev.mainWindow());
        EXPECT_GE(mainSize.width(), formSize.width());
        EXPECT_GE(mainSize.height(), formSize.height());
        EXPECT_EQ(offScreen(drev, drev.mainWindow()), "");
        documentationPicture(drev, "screens_reports_" + size + ".png");

        // The detailed report at its end (the End key), then Home: the report from its start.
        const ReportWindowParts report = detailedReportWindow(drev);
        drev.press(report.page, Qt::Key_End);
        drev.waitUntil([&] { return report.window->scrollPosition().y() > 0; }, "the report to scroll to its end");
        documentationPicture(drev, "screens_report_end_" + size + ".png");
        drev.click(report.home);
        drev.waitUntil([&] { return !report.window->loading() && report.window->scrollPosition().y() == 0; },
                       "Home to show the report from its start");
        // It stays there once the page has come to rest.
        drev.gui([] {
            QElapsedTimer rest;
            rest.start();
            while (rest.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        });
        EXPECT_EQ(reportScrolledDown(drev, report.window), 0.0);
        documentationPicture(drev, "screens_report_home_" + size + ".png");

        // One pass with a feed pressure for stage 1: the system's flows are the
        // calculation's, and their totals are hidden.
        form = openProject(drev, drev.mainWindow(), onePass);
        drev.showTab(form, "Configuration");
        EXPECT_FALSE(tabScrolling(drev, form).sideways) << "one pass: a sideways scroll bar";
        const rules::form::NamedControl totals[] = {configuration_tab::SystemRecovery, configuration_tab::SystemFeedFlow,
                                                    configuration_tab::SystemPermeateFlow};
        for (const auto& total : totals) EXPECT_TRUE(drev.isShown(drev.child(form, total))) << total.objectName;
        drev.enter(drev.child(form, configuration_tab::FeedPressure), "150");
        EXPECT_FALSE(drev.isShown(drev.child(form, configuration_tab::PermeateFlow))) << "the permeate flow is calculated";
        for (const auto& total : totals)
            EXPECT_FALSE(drev.isShown(drev.child(form, total))) << total.objectName << " of a pass with a feed pressure";
        EXPECT_FALSE(tabScrolling(drev, form).sideways) << "one pass with a feed pressure: a sideways scroll bar";
        documentationPicture(drev, "screens_totals_hidden_" + size + ".png");
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensJourney, ::testing::Values(Screen{1366, 768}, Screen{1920, 1080}), nameOf);

}  // namespace
}  // namespace drev::program::journeys
