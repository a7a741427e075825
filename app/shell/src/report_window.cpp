/*
 * Shows HTML reports in a text browser and connects it to a controller that sees it only as a
 * view. Toolbar clicks go to the controller by key, and a changed source notifies it once control
 * is back in the event loop. Link clicks bypass it: followLink classifies them and acts on the
 * browser or the desktop itself.
 */
#include "report_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "drev/entry/shell/help.h"

namespace drev::program {

using entry::shell::ReportKind;

// controller_ receives this widget as its view before toolbar_ and browser_ are created, so the
// view's browser methods may be called only after the constructor body has made them.
ReportWindowWidget::ReportWindowWidget(ReportKind kind, entry::shell::MDIDrev& mainWindow, QWidget* parent)
    : QWidget(parent), controller_(kind, *this, mainWindow) {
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

    browser_ = new QTextBrowser(this);
    browser_->setObjectName("brwWebBrowser");
    // With link opening off, a click only emits anchorClicked, which leaves the decision to
    // followLink.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_, 1);
    connect(browser_, &QTextBrowser::anchorClicked, this, &ReportWindowWidget::followLink);
    // The page has been read: its name becomes the caption, after the load has set its own.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { controller_.brwWebBrowser_DownloadComplete(); },
            Qt::QueuedConnection);
    // Positions 0 and 1 are Back and Forward in the table above; reordering it would enable the
    // wrong buttons. Both start disabled because a new browser has no history.
    connect(browser_, &QTextBrowser::backwardAvailable, toolbar_->actions().at(0), &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, toolbar_->actions().at(1), &QAction::setEnabled);
    toolbar_->actions().at(0)->setEnabled(false);
    toolbar_->actions().at(1)->setEnabled(false);
}

ReportWindowWidget::~ReportWindowWidget() = default;

// A refused close leaves the window in use. The flag is set before the callback, so a further
// close event cannot run onUnload twice.
void ReportWindowWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted() || unloaded_) return;
    unloaded_ = true;
    if (onUnload) onUnload();
}

void ReportWindowWidget::followLink(const QUrl& link) {
    switch (entry::shell::ClassifyLink(link.toString().toStdString())) {
    case entry::shell::LinkKind::Page:
        // A link like "#flows" has a fragment and no path, so it scrolls the current page. One
        // like "b.html#flows", clicked in /r/a.html, resolves to /r/b.html#flows and is loaded.
        if (link.hasFragment() && link.path().isEmpty()) browser_->scrollToAnchor(link.fragment());
        else browser_->setSource(browser_->source().resolved(link));
        break;
    case entry::shell::LinkKind::Web: QDesktopServices::openUrl(link); break;
    case entry::shell::LinkKind::Refused: break;
    }
}

void ReportWindowWidget::print(QPrinter& printer) const { browser_->document()->print(&printer); }

void ReportWindowWidget::Navigate(const std::string& file) {
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
}

void ReportWindowWidget::GoBack() { browser_->backward(); }
void ReportWindowWidget::GoForward() { browser_->forward(); }
void ReportWindowWidget::Refresh() { browser_->reload(); }
void ReportWindowWidget::GoHome() { browser_->home(); }

std::string ReportWindowWidget::LocationName() const {
    const QString title = browser_->documentTitle().simplified();
    if (!title.isEmpty()) return title.toStdString();
    return QFileInfo(browser_->source().toLocalFile()).fileName().toStdString();
}

void ReportWindowWidget::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    // The cast gives null when the parent is no MDI frame, and then only the widget's own title
    // changes.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->setWindowTitle(windowTitle());
}

}  // namespace drev::program
