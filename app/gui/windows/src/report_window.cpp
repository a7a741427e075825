// The one file of the program that uses the web browser engine (Qt WebEngine): the report
// windows show the reports and print them as a browser does.
#include "report_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include "drev/rules/main_window/help.h"

#if defined(__SANITIZE_ADDRESS__)
// The browser engine frees some of its objects with a size other than the one it
// allocated them with; in a program built with AddressSanitizer that check is off, since
// nothing of this program can mend it. (Environment options still override this default.)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace drev::program {

using entry::shell::ReportKind;

namespace {

// How long a printout may take before it counts as failed.
constexpr int kPrintTimeoutMs = 120000;

// The browser engine's renderer sandbox cannot start for the root user; the reports are
// pages of the program's own, without script, read from the project folder.
void allowRootWithoutSandbox() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Runs the event loop until `signal` of `sender` calls `done` with true or false, or until
// the time runs out (false).
template <class Sender, class Signal, class Done>
bool waitFor(Sender* sender, Signal signal, Done done, int milliseconds) {
    QEventLoop loop;
    bool result = false;
    const QMetaObject::Connection connection = QObject::connect(sender, signal, &loop, [&](auto&&... arguments) {
        result = done(arguments...);
        loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return result;
}

// The page of a report window: a link clicked leads only to pages beside the report; an
// http or https address opens in the web browser; everything else is refused.
class ReportPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type != NavigationTypeLinkClicked || !isMainFrame) return true;
        switch (entry::shell::ClassifyLink(linkText(url).toStdString())) {
        case entry::shell::LinkKind::Page: return true;
        case entry::shell::LinkKind::Web: QDesktopServices::openUrl(url); return false;
        case entry::shell::LinkKind::Refused: return false;
        }
        return false;
    }

private:
    // The link as the report wrote it: a page beside the shown one by its relative path,
    // a place on the shown page by its fragment, anything else as it stands.
    QString linkText(const QUrl& url) const {
        const QUrl current = this->url();
        if (!url.isLocalFile() || !current.isLocalFile()) return url.toString();
        const QString fragment = url.hasFragment() ? "#" + url.fragment() : QString();
        if (url.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment)) return fragment;
        const QString relative = QFileInfo(current.toLocalFile()).dir().relativeFilePath(url.toLocalFile());
        return relative + fragment;
    }
};

}  // namespace

ReportWindowWidget::ReportWindowWidget(ReportKind kind, entry::shell::MDIDrev& mainWindow, QWidget* parent)
    : QWidget(parent), controller_(kind, *this, mainWindow) {
    allowRootWithoutSandbox();
    setObjectName(entry::shell::ReportFormName(kind));
    setWindowTitle(QString::fromStdString(controller_.Caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("tbToolBar");
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        const char* key;
        QStyle::StandardPixmap icon;
        QKeySequence shortcut;
    } buttons[] = {{"Back", QStyle::SP_ArrowBack, QKeySequence::Back},
                   {"Forward", QStyle::SP_ArrowForward, QKeySequence::Forward},
                   {"Refresh", QStyle::SP_BrowserReload, QKeySequence::Refresh},
                   {"Home", QStyle::SP_DirHomeIcon, QKeySequence(Qt::ALT | Qt::Key_Home)}};
    for (const auto& button : buttons) {
        QAction* action = toolbar_->addAction(style()->standardIcon(button.icon), button.key);
        action->setObjectName(button.key);
        action->setToolTip(button.key);
        action->setShortcut(button.shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const std::string key = button.key;
        connect(action, &QAction::triggered, this, [this, key] { controller_.tbToolBar_ButtonClick(key); });
    }
    layout->addWidget(toolbar_);

    view_ = new QWebEngineView(this);
    view_->setObjectName("brwWebBrowser");
    auto* page = new ReportPage(view_);
    // A report is a page without script; it reaches nothing beyond its own folder.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    view_->setPage(page);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(view_, 1);

    toolbar_->actions().at(0)->setEnabled(false);
    toolbar_->actions().at(1)->setEnabled(false);
    connect(view_, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        loading_ = false;
        toolbar_->actions().at(0)->setEnabled(view_->history()->canGoBack());
        toolbar_->actions().at(1)->setEnabled(view_->history()->canGoForward());
        // The page has been read: its name becomes the caption.
        controller_.brwWebBrowser_DownloadComplete();
        emit pageLoaded(ok);
    });
}

ReportWindowWidget::~ReportWindowWidget() = default;

void ReportWindowWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted() || unloaded_) return;
    unloaded_ = true;
    if (onUnload) onUnload();
}

QUrl ReportWindowWidget::location() const { return view_->url(); }

QString ReportWindowWidget::title() const {
    // The browser names a page without a title by its address.
    const QString shown = view_->title().simplified();
    if (shown == view_->url().toString() || shown == view_->url().toDisplayString()) return {};
    return shown;
}

QSizeF ReportWindowWidget::contentsSize() const { return view_->page()->contentsSize(); }

bool ReportWindowWidget::waitUntilLoaded(int milliseconds) {
    if (!loading_) return !view_->url().isEmpty();
    return waitFor(this, &ReportWindowWidget::pageLoaded, [](bool ok) { return ok; }, milliseconds);
}

QString ReportWindowWidget::pageText() {
    QString text;
    QEventLoop loop;
    view_->page()->toPlainText([&](const QString& result) {
        text = result;
        loop.quit();
    });
    QTimer::singleShot(kPrintTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return text;
}

bool ReportWindowWidget::printToPdf(const QString& file, const QPageLayout& layout) {
    // A page still being read is printed once it has been laid out.
    if (loading_ && !waitUntilLoaded()) return false;
    // Called again before the last one ended, the browser writes nothing and says so.
    view_->printToPdf(file, layout);
    return waitFor(view_, &QWebEngineView::pdfPrintingFinished,
                   [file](const QString& written, bool ok) { return ok && written == file; }, kPrintTimeoutMs);
}

bool ReportWindowWidget::print(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return printToPdf(printer.outputFileName(), printer.pageLayout());
    if (loading_ && !waitUntilLoaded()) return false;
    view_->print(&printer);
    return waitFor(view_, &QWebEngineView::printFinished, [](bool ok) { return ok; }, kPrintTimeoutMs);
}

void ReportWindowWidget::Navigate(const std::string& file) {
    loading_ = true;
    view_->load(QUrl::fromLocalFile(QString::fromStdString(file)));
}

// Each command that loads a page marks the window loading at once, before the browser
// says that it started.
void ReportWindowWidget::GoBack() {
    if (!view_->history()->canGoBack()) return;
    loading_ = true;
    view_->back();
}
void ReportWindowWidget::GoForward() {
    if (!view_->history()->canGoForward()) return;
    loading_ = true;
    view_->forward();
}
void ReportWindowWidget::Refresh() {
    loading_ = true;
    view_->reload();
}
void ReportWindowWidget::GoHome() {
    if (!controller_.StartingAddress.empty()) Navigate(controller_.StartingAddress);
}

std::string ReportWindowWidget::LocationName() const {
    const QString shown = title();
    if (!shown.isEmpty()) return shown.toStdString();
    return QFileInfo(view_->url().toLocalFile()).fileName().toStdString();
}

void ReportWindowWidget::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->setWindowTitle(windowTitle());
}

}  // namespace drev::program
