#pragma once
// The page area of a report window: a web browser view that lays out, navigates and prints
// a report. The browser engine brings about a hundred shared libraries, more than half of
// the program's start-up: it is built into a module of its own (drev_report_view, made in
// report_view_module.cpp) that the program loads when the first report window opens. This
// interface is all that the program and the module share: plain virtual calls and
// callbacks, nothing that either side must export to the other.
#include <QPageLayout>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace drev::gui {

class ReportView {
public:
    // The view is a child widget of the widget it was made for or handed to, which
    // deletes it.
    virtual QWidget* widget() = 0;

    virtual void load(const QUrl& page) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // Forgets every page before and after the one shown (a view that showed other pages
    // before it came to its window).
    virtual void clearHistory() = 0;

    // The page shown: its address, its title as the browser gives it (its address when
    // it has none), its laid-out size in CSS pixels.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual QSizeF contentsSize() const = 0;
    // The text of the page shown, handed to `done` once the browser has read it.
    virtual void readText(std::function<void(const QString&)> done) = 0;
    // How far the page shown is scrolled (CSS pixels from its top left), and a scroll back
    // to its start.
    virtual QPointF scrollPosition() const = 0;
    virtual void scrollToStart() = 0;

    // Printouts are written in the background; onPdfWritten and onPrinted say when they end.
    virtual void printToPdf(const QString& file, const QPageLayout& layout) = 0;
    virtual void print(QPrinter& printer) = 0;

    // What the view says happened: a page started and ended loading (ok false: it could
    // not be loaded), a printout ended.
    std::function<void()> onLoadStarted;
    std::function<void(bool ok)> onLoadFinished;
    std::function<void(const QString& file, bool ok)> onPdfWritten;
    std::function<void(bool ok)> onPrinted;
    // A link clicked on the page shown, in its main frame: true follows it in the view.
    std::function<bool(const QUrl& link)> onLinkClicked;

protected:
    ~ReportView() = default;
};

// The module's one entry point: a new view, a child of `parent`. Called only from the GUI
// thread with the application object made with Qt::AA_ShareOpenGLContexts.
using MakeReportView = ReportView* (*)(QWidget* parent);
inline constexpr const char* kMakeReportViewSymbol = "drev_make_report_view";

// The report view module: loaded once, on the first call, from the program's folder (a
// build tree) or from "../<libdir>/drev" beside it (an installed program), and kept loaded
// for the life of the process. Its maker, or nullptr with the reason in `error`.
MakeReportView LoadReportViewModule(std::string* error);

}  // namespace drev::gui
