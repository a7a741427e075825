// The report windows: the toolbar and the rules' view over the report viewer, the module
// with the web browser engine (report_view.h), which shows and prints the reports.
#include "drev/gui/windows/report_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "drev/rules/main_window/help.h"
#include "drev/gui/windows/report_view.h"

#if defined(__SANITIZE_ADDRESS__)
// The browser engine frees some of its objects with a size other than the one it
// allocated them with; in a program built with AddressSanitizer that check is off, since
// nothing of this program can mend it. (Environment options still override this default.)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace drev::gui {

using rules::main_window::ReportKind;

namespace {

// How long a printout may take before it counts as failed.
constexpr int kPrintTimeoutMs = 120000;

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

// Runs the event loop until the view calls the callback that `arm` sets up (before it
// starts the work), or until the time runs out (false); then `disarm` takes the callback
// away again.
template <class Arm, class Disarm>
bool waitForView(Arm arm, Disarm disarm, int milliseconds) {
    QEventLoop loop;
    std::optional<bool> result;
    arm([&](bool ok) {
        result = ok;
        loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (!result) loop.exec();
    disarm();
    return result.value_or(false);
}

// The permissions the user's file-creation mask leaves of read and write for all, which a
// file the program creates gets (the browser engine creates its PDF readable by its owner
// alone).
mode_t newFileMode() {
    // The mask as the system tells it ("Umask:\t0022"); where it does not, set and put back.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        char* end = nullptr;
        const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
        if (end != line.c_str() + 6 && mask <= 0777) return 0666 & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// The link as the report wrote it: a page beside the shown one by its relative path, a
// place on the shown page by its fragment, anything else as it stands.
QString linkText(const QUrl& url, const QUrl& current) {
    if (!url.isLocalFile() || !current.isLocalFile()) return url.toString();
    const QString fragment = url.hasFragment() ? "#" + url.fragment() : QString();
    if (url.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment)) return fragment;
    const QString relative = QFileInfo(current.toLocalFile()).dir().relativeFilePath(url.toLocalFile());
    return relative + fragment;
}

}  // namespace

ReportWindowWidget::ReportWindowWidget(ReportKind kind, rules::main_window::MDIDrev& mainWindow, ReportView* view,
                                       const std::string& viewerError, QWidget* parent)
    : QWidget(parent),
      hasViewer_(view != nullptr),
      viewerError_(view ? std::string() : viewerError),
      controller_(kind, *this, mainWindow) {
    setObjectName(rules::main_window::ReportFormName(kind));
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

    toolbar_->actions().at(0)->setEnabled(false);
    toolbar_->actions().at(1)->setEnabled(false);
    if (!view) {
        // Without the report viewer the window says why where the report would be.
        auto* reason = new QLabel(QString::fromStdString(viewerError_), this);
        reason->setObjectName("lblNoReportViewer");
        reason->setWordWrap(true);
        reason->setAlignment(Qt::AlignCenter);
        reason->setMargin(12);
        layout->addWidget(reason, 1);
        return;
    }
    view_ = view;
    view_->widget()->setParent(this);
    view_->widget()->setObjectName("brwWebBrowser");
    view_->widget()->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(view_->widget(), 1);
    view_->widget()->show();   // a kept page was hidden while it waited

    // A link clicked leads only to pages beside the report; an http or https address opens
    // in the web browser; everything else is refused.
    view_->onLinkClicked = [this](const QUrl& url) {
        switch (rules::main_window::ClassifyLink(linkText(url, view_->url()).toStdString())) {
        case rules::main_window::LinkKind::Page: return true;
        case rules::main_window::LinkKind::Web: QDesktopServices::openUrl(url); return false;
        case rules::main_window::LinkKind::Refused: return false;
        }
        return false;
    };
    view_->onLoadStarted = [this] { loading_ = true; };
    view_->onLoadFinished = [this](bool ok) {
        loading_ = false;
        // Home from another page: the report from its start.
        if (std::exchange(homing_, false) && ok) view_->scrollToStart();
        // A kept page comes with the pages it showed for an earlier window: a new window
        // starts its history with its report.
        if (!firstPageLoaded_) view_->clearHistory();
        firstPageLoaded_ = true;
        toolbar_->actions().at(0)->setEnabled(view_->canGoBack());
        toolbar_->actions().at(1)->setEnabled(view_->canGoForward());
        // The page has been read: its name becomes the caption.
        controller_.brwWebBrowser_DownloadComplete();
        emit pageLoaded(ok);
    };
}

ReportWindowWidget::~ReportWindowWidget() = default;

ReportView* ReportWindowWidget::releaseView() {
    ReportView* view = view_;
    if (!view) return nullptr;
    view_ = nullptr;
    loading_ = false;
    view->onLoadStarted = nullptr;
    view->onLoadFinished = nullptr;
    view->onPdfWritten = nullptr;
    view->onPrinted = nullptr;
    view->onLinkClicked = nullptr;
    layout()->removeWidget(view->widget());
    return view;
}

void ReportWindowWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted() || unloaded_) return;
    unloaded_ = true;
    if (onUnload) onUnload();
}

QUrl ReportWindowWidget::location() const { return view_ ? view_->url() : QUrl(); }

QString ReportWindowWidget::title() const {
    if (!view_) return {};
    // The browser names a page without a title by its address.
    const QString shown = view_->title().simplified();
    if (shown == view_->url().toString() || shown == view_->url().toDisplayString()) return {};
    return shown;
}

QSizeF ReportWindowWidget::contentsSize() const { return view_ ? view_->contentsSize() : QSizeF(); }

QPointF ReportWindowWidget::scrollPosition() const { return view_ ? view_->scrollPosition() : QPointF(); }

bool ReportWindowWidget::waitUntilLoaded(int milliseconds) {
    if (!loading_) return !location().isEmpty();
    return waitFor(this, &ReportWindowWidget::pageLoaded, [](bool ok) { return ok; }, milliseconds);
}

QString ReportWindowWidget::pageText(int milliseconds) {
    if (!view_) return {};
    // The text arrives later (or at once); a window closed meanwhile must not be written to.
    auto text = std::make_shared<std::optional<QString>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    view_->readText([text, waiting](const QString& result) {
        *text = result;
        if (waiting) waiting->quit();
    });
    if (!*text) {
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return text->value_or(QString());
}

bool ReportWindowWidget::printToPdf(const QString& file, const QPageLayout& layout) {
    if (!view_) return false;
    // A page still being read is printed once it has been laid out.
    if (loading_ && !waitUntilLoaded()) return false;
    // Called again before the last one ended, the browser writes nothing and says so: a
    // printout waited for further out hears of its end too.
    ReportView* view = view_;
    const QPointer<QWidget> alive(view->widget());
    const auto outer = view->onPdfWritten;
    const bool newFile = !QFileInfo::exists(file);
    const bool printed = waitForView(
        [&](auto done) {
            view->onPdfWritten = [done, file, outer](const QString& written, bool ok) {
                if (outer) outer(written, ok);
                done(ok && written == file);
            };
            view->printToPdf(file, layout);
        },
        [&] {
            if (alive) view->onPdfWritten = outer;
        },
        kPrintTimeoutMs);
    // A new printout may be read as the user's other files are (a file it replaced keeps
    // its own permissions).
    if (printed && newFile) ::chmod(QFile::encodeName(file).constData(), newFileMode());
    return printed;
}

bool ReportWindowWidget::print(QPrinter& printer) {
    if (!view_) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) return printToPdf(printer.outputFileName(), printer.pageLayout());
    if (loading_ && !waitUntilLoaded()) return false;
    ReportView* view = view_;
    const QPointer<QWidget> alive(view->widget());
    const auto outer = view->onPrinted;
    return waitForView(
        [&](auto done) {
            view->onPrinted = [done, outer](bool ok) {
                if (outer) outer(ok);
                done(ok);
            };
            view->print(printer);
        },
        [&] {
            if (alive) view->onPrinted = outer;
        },
        kPrintTimeoutMs);
}

void ReportWindowWidget::Navigate(const std::string& file) {
    if (!view_) return;
    loading_ = true;
    view_->load(QUrl::fromLocalFile(QString::fromStdString(file)));
}

// Each command that loads a page marks the window loading at once, before the browser
// says that it started.
void ReportWindowWidget::GoBack() {
    if (!view_ || !view_->canGoBack()) return;
    loading_ = true;
    view_->back();
}
void ReportWindowWidget::GoForward() {
    if (!view_ || !view_->canGoForward()) return;
    loading_ = true;
    view_->forward();
}
void ReportWindowWidget::Refresh() {
    if (!view_) return;
    loading_ = true;
    view_->reload();
}
// The browser's home page is the report that the window was opened with, shown from its
// start. The browser loads the page it shows again as a reload, which puts the page back
// where it was scrolled to after it has been laid out, whatever the program scrolled
// meanwhile: the report already shown is scrolled to its start without a load.
void ReportWindowWidget::GoHome() {
    if (!view_ || controller_.StartingAddress.empty()) return;
    const QUrl home = QUrl::fromLocalFile(QString::fromStdString(controller_.StartingAddress));
    if (!loading_ && view_->url().adjusted(QUrl::RemoveFragment) == home) {
        view_->scrollToStart();
        return;
    }
    homing_ = true;
    Navigate(controller_.StartingAddress);
}

std::string ReportWindowWidget::LocationName() const {
    const QString shown = title();
    if (!shown.isEmpty()) return shown.toStdString();
    return QFileInfo(location().toLocalFile()).fileName().toStdString();
}

void ReportWindowWidget::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->setWindowTitle(windowTitle());
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/gui/windows/moc_report_window.cpp"
