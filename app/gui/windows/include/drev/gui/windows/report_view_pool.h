#pragma once
// The pages of the report windows, kept ready. The browser engine takes about a second to
// start (its libraries, its profile, a page process) and a new page about half a second:
// both are spent once, in the background, once the main window is shown, and a report
// window that closes hands its page back blank for the next one. So the reports of a run
// appear about as fast as they are written.
//
// A kept page never shows what it showed before: it is handed out only once the blank
// page that replaced its report has been loaded, and its history goes with the first page
// its new window loads.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drev/gui/windows/report_view.h"

namespace drev::gui {

class ReportViewPool {
public:
    // The kept pages are hidden children of `owner` (the main window), deleted with it.
    explicit ReportViewPool(QWidget& owner);
    ~ReportViewPool();
    ReportViewPool(const ReportViewPool&) = delete;
    ReportViewPool& operator=(const ReportViewPool&) = delete;

    // Prepares the pages of the two report windows once the program is idle after the
    // windows shown now: the report viewer module is loaded on a thread of its own, then,
    // once the user leaves keys and mouse buttons alone for a moment, the pages are made
    // (the first starts the browser engine) and load a blank page. A viewer that cannot be
    // loaded is passed over here: the first report window says why.
    void warmUp();
    // Both pages are ready (tests and benchmarks).
    bool warm() const { return warm_; }
    // The kept pages that a window may take now: their blank page is loaded.
    std::size_t readyPages() const;

    // A page for a report window that is about to load its report: a kept blank one when
    // there is one, else a new one; nullptr without the report viewer (`error` says why).
    // The caller makes it a child of its window.
    ReportView* take(std::string* error);
    // A report window closes: its page loads a blank page and is kept for the next
    // window (or deleted when enough are kept).
    void giveBack(ReportView* view);

    // The pages kept ready: one per report window that the Results command shows.
    static constexpr std::size_t kKept = 2;

private:
    class UserPause;
    struct Kept {
        ReportView* view = nullptr;
        QPointer<QWidget> widget;   // the view's widget; gone when the main window went first
        bool blank = false;         // its blank page has been loaded
    };
    ReportView* make(MakeReportView maker);
    void keep(ReportView* view);
    void whenIdle();
    void moduleLoaded();
    void prepareNext();
    void dropGone();

    QPointer<QWidget> holder_;   // hidden: the kept pages' parent
    std::unique_ptr<QObject> context_;   // receives the loading thread's answer
    std::vector<Kept> kept_;
    std::size_t out_ = 0;   // views handed to report windows and not given back
    std::thread loading_;
    std::unique_ptr<UserPause> userPause_;
    bool warmUpStarted_ = false;
    bool moduleLoaded_ = false;   // the loading thread has ended
    bool userPaused_ = false;     // the user left keys and mouse buttons alone for a moment
    bool warm_ = false;
    std::chrono::steady_clock::time_point warmUpRequested_;
};

}  // namespace drev::gui
