// The report view module (drev_report_view): the one file of the program that uses the web
// browser engine (Qt WebEngine). The program loads it with the first report window
// (report_view.h); the report windows show the reports and print them as a browser does.
#include <QDesktopServices>
#include <QPrinter>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include "drev/gui/windows/report_view.h"

namespace drev::gui {

namespace {

// The browser engine's renderer sandbox cannot start for the root user; the reports are
// pages of the program's own, without script, read from the project folder.
void allowRootWithoutSandbox() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// The page of a report window: a link clicked in the main frame goes where the window
// says; every other navigation (the report itself, its frames) is followed.
class ReportPage : public QWebEnginePage {
public:
    ReportPage(ReportView& view, QObject* parent) : QWebEnginePage(parent), view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type != NavigationTypeLinkClicked || !isMainFrame) return true;
        return view_.onLinkClicked && view_.onLinkClicked(url);
    }

private:
    ReportView& view_;
};

class WebReportView : public QWebEngineView, public ReportView {
public:
    explicit WebReportView(QWidget* parent) : QWebEngineView(parent) {
        auto* page = new ReportPage(*this, this);
        // A report is a page without script; it reaches nothing beyond its own folder.
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        setPage(page);
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            if (onLoadStarted) onLoadStarted();
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (onLoadFinished) onLoadFinished(ok);
        });
        connect(this, &QWebEngineView::pdfPrintingFinished, this, [this](const QString& file, bool ok) {
            if (onPdfWritten) onPdfWritten(file, ok);
        });
        connect(this, &QWebEngineView::printFinished, this, [this](bool ok) {
            if (onPrinted) onPrinted(ok);
        });
    }

    QWidget* widget() override { return this; }
    void load(const QUrl& page) override { QWebEngineView::load(page); }
    void back() override { QWebEngineView::back(); }
    void forward() override { QWebEngineView::forward(); }
    void reload() override { QWebEngineView::reload(); }
    bool canGoBack() const override { return history()->canGoBack(); }
    bool canGoForward() const override { return history()->canGoForward(); }
    void clearHistory() override { history()->clear(); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
    QSizeF contentsSize() const override { return page()->contentsSize(); }
    void readText(std::function<void(const QString&)> done) override { page()->toPlainText(std::move(done)); }
    QPointF scrollPosition() const override { return page()->scrollPosition(); }
    // The page's own script stays off; the program's scroll runs in a world of its own.
    void scrollToStart() override { page()->runJavaScript("window.scrollTo(0, 0);", QWebEngineScript::ApplicationWorld); }
    void printToPdf(const QString& file, const QPageLayout& layout) override { QWebEngineView::printToPdf(file, layout); }
    void print(QPrinter& printer) override { QWebEngineView::print(&printer); }
};

}  // namespace

}  // namespace drev::gui

extern "C" Q_DECL_EXPORT drev::gui::ReportView* drev_make_report_view(QWidget* parent) {
    drev::gui::allowRootWithoutSandbox();
    return new drev::gui::WebReportView(parent);
}
