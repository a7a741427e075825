#pragma once
// A report window: a child window of the main window that shows an HTML report of the
// current case as a web browser lays it out, with Back, Forward, Refresh and Home on its
// toolbar; its caption follows the report's title, and it prints the report as the
// browser prints it. Bound thinly to its rules (ReportWindow). The browser is a module
// of its own (report_view.h) whose pages the main window keeps ready (report_view_pool.h);
// when it cannot be loaded the window says why in place of the report, and shows and
// prints nothing.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "drev/rules/main_window/report_windows.h"

class QPageLayout;
class QPrinter;
class QToolBar;

namespace drev::gui {

class ReportView;

class ReportWindowWidget : public QWidget, public rules::main_window::ReportWindowView {
    Q_OBJECT
public:
    // `view`: the page the window shows its report in, made or kept for it (it becomes
    // the window's child); null when the report viewer could not be loaded, for the
    // reason `viewerError`.
    ReportWindowWidget(rules::main_window::ReportKind kind, rules::main_window::MDIDrev& mainWindow, ReportView* view,
                       const std::string& viewerError = {}, QWidget* parent = nullptr);
    ~ReportWindowWidget() override;

    rules::main_window::ReportWindow& controller() { return controller_; }
    QToolBar& toolbar() { return *toolbar_; }
    // False when the report viewer could not be loaded (viewerError says why): the window
    // shows and prints nothing.
    bool hasViewer() const { return hasViewer_; }
    const std::string& viewerError() const { return viewerError_; }

    // The page shown: its address, its title, and whether it is still being loaded.
    QUrl location() const;
    QString title() const;
    bool loading() const { return loading_; }
    // The size of the page as laid out (CSS pixels): taller than the window, it scrolls.
    QSizeF contentsSize() const;
    // How far the page shown is scrolled (CSS pixels from its top left).
    QPointF scrollPosition() const;
    // Runs the event loop until the page being loaded has been laid out; false when that
    // takes longer than `milliseconds` or the page could not be loaded.
    bool waitUntilLoaded(int milliseconds = 30000);
    // The text of the page shown, as the browser reads it; empty when it has not come
    // within `milliseconds`.
    QString pageText(int milliseconds = 120000);

    // Prints the page shown on the printer: a PDF printer gets the browser's own PDF (text
    // stays text), any other printer the browser's pages. Waits until the printout is
    // written; false when it could not be.
    bool print(QPrinter& printer);
    // The page shown as a PDF file of the given page layout; false when it could not be
    // written.
    bool printToPdf(const QString& file, const QPageLayout& layout);

    // The window has been closed (unloaded): the host forgets it.
    std::function<void()> onUnload;
    bool unloaded() const { return unloaded_; }
    // The window's page taken from it (it shows nothing more), for the next window; null
    // without the report viewer or once taken.
    ReportView* releaseView();

    // ReportWindowView
    void Navigate(const std::string& file) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void GoHome() override;
    std::string LocationName() const override;
    void SetCaption(const std::string& caption) override;

signals:
    // A page has been loaded and laid out (ok false: it could not be loaded).
    void pageLoaded(bool ok);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool unloaded_ = false;
    bool loading_ = false;
    bool homing_ = false;   // Home loads the report: shown from its start once laid out
    bool hasViewer_ = false;
    bool firstPageLoaded_ = false;
    std::string viewerError_;

    rules::main_window::ReportWindow controller_;
    QToolBar* toolbar_ = nullptr;
    ReportView* view_ = nullptr;   // a child widget; null without the report viewer
};

}  // namespace drev::gui
