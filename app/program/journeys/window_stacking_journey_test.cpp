// The entry form stays above the main window whatever starts behind it: the report
// browser, which starts in the background a moment after start-up, leaves the main
// window's native window as it was made (a new one would stand above the modal form, and
// the form's own, made the transient of the old one, would take no input), and the Feed
// tab's questions (ADD WATER, NEW FEED) are the form's, so that the window manager raises
// no other window of the program between them and the form. The program runs on an X
// display of its own (Xvfb, without a window manager): the offscreen platform composes no
// window through OpenGL, so that nothing there would make a window again.
#include <QMessageBox>
#include <QWindow>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "drev/rules/form/feed_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// The main window's native window and the window that the form's native window stands over.
struct NativeWindows {
    WId main = 0;
    QWindow* mainHandle = nullptr;
    QWindow* formOwner = nullptr;
};
NativeWindows nativeWindows(Driver& drev, const Widget& form) {
    const Widget main = drev.mainWindow();
    return drev.gui([&] {
        return NativeWindows{main.widget->winId(), main.widget->windowHandle(),
                             form.widget->windowHandle() ? form.widget->windowHandle()->transientParent() : nullptr};
    });
}

// The window that owns the modal window on top (a question): its parent's window.
std::string ownerOf(Driver& drev, const Widget& question, const Widget& form) {
    return drev.gui([&]() -> std::string {
        QWidget* parent = question.widget->parentWidget();
        if (parent && parent->window() == form.widget) return "the entry form";
        return parent ? parent->window()->metaObject()->className() : "no window";
    });
}

// An X server of a laptop's screen for the journey (Xvfb), ended with it.
class XDisplay {
public:
    XDisplay() {
        int number[2];
        if (::pipe(number) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(number[0]);
            const std::string fd = std::to_string(number[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(number[1]);
        // Xvfb writes its display's number once it takes connections.
        char digits[16] = {};
        std::string read;
        for (ssize_t n; (n = ::read(number[0], digits, sizeof digits - 1)) > 0;) {
            read.append(digits, static_cast<std::size_t>(n));
            if (read.find('\n') != std::string::npos) break;
        }
        ::close(number[0]);
        if (!read.empty() && read.front() >= '0' && read.front() <= '9') name_ = ":" + read.substr(0, read.find('\n'));
    }
    ~XDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

TEST(WindowStackingJourney, TheEntryFormStaysAboveTheMainWindow) {
    const XDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb (scripts/setup) did not start";
    Home home;
    earlierStart(home);
    home.setEnvironment("DISPLAY", display.name());
    home.setEnvironment("QT_QPA_PLATFORM", "xcb");
    // No desktop session on the journey's display: no session bus for the X11 platform's
    // accessibility and settings to reach.
    home.setEnvironment("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    home.skipLeakCheckAtExit();
    const fs::path project = copySample("brackish_one_pass.drev", home.projects());
    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        const NativeWindows atStart = nativeWindows(drev, form);
        EXPECT_EQ(atStart.formOwner, atStart.mainHandle) << "the form stands over the main window";

        // The report browser starts behind the form: its pages are ready.
        const Widget kept = drev.child(drev.mainWindow(), "keptReportViews");
        drev.waitUntil([w = kept.widget] { return w && w->property("warm").toBool(); },
                       "the report browser to start in the background");
        drev.settle();
        const NativeWindows warm = nativeWindows(drev, form);
        EXPECT_EQ(warm.main, atStart.main) << "the main window's native window was made again";
        EXPECT_EQ(warm.mainHandle, atStart.mainHandle);
        EXPECT_EQ(warm.formOwner, warm.mainHandle) << "the form stands over the main window's native window";

        // The Feed tab's questions are the form's.
        drev.showTab(form, "Feed");
        const Widget arrows = drev.child(form, rules::form::feed_tab::FeedCountArrows);
        const Widget add = drev.gui([&] {
            for (auto* button : arrows.widget->findChildren<QWidget*>())
                if (button->accessibleName() == "Add a feed") return Widget{button, "the feed count's up arrow"};
            throw JourneyFailure("the feed count has no up arrow");
        });
        drev.click(add);
        const Message addWater = drev.message();
        EXPECT_EQ(addWater.text, "Do you want to add another feed to the system?");
        EXPECT_EQ(ownerOf(drev, addWater.box, form), "the entry form") << "ADD WATER";
        drev.answer(addWater, "Yes");
        const Widget newFeed = drev.modal("QInputDialog");
        EXPECT_EQ(drev.windowTitle(newFeed), "NEW FEED");
        EXPECT_EQ(ownerOf(drev, newFeed, form), "the entry form") << "NEW FEED";
        drev.click(drev.button(newFeed, "Cancel"));
        drev.waitUntil([w = newFeed.widget] { return !w || !w->isVisible(); }, "NEW FEED to close");

        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

}  // namespace
}  // namespace drev::program::journeys
