#include "drev/gui/windows/report_view_pool.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace drev::gui {

namespace {

// The page a kept view shows between two report windows.
QUrl blankPage() { return QUrl(QStringLiteral("about:blank")); }

// After the first moment the program waits for the user, this much longer before the
// report viewer is loaded: the windows just shown are drawn first.
constexpr std::chrono::milliseconds kSettle{200};
// Starting the browser engine holds the program's thread for a moment (a few hundred ms
// on a slow computer): it starts once the user has not pressed a key or a mouse button
// for this long, so that it does not stand between a key and its letter.
constexpr std::chrono::milliseconds kUserPause{300};

// An event of the user that expects an answer at once (moving the mouse does not).
bool isUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Restarts a timer at each key or mouse button of the user.
class ReportViewPool::UserPause : public QObject {
public:
    explicit UserPause(std::function<void()> paused) : paused_(std::move(paused)) {
        timer_.setSingleShot(true);
        timer_.setInterval(kUserPause);
        connect(&timer_, &QTimer::timeout, this, [this] {
            qApp->removeEventFilter(this);
            paused_();
        });
        qApp->installEventFilter(this);
        timer_.start();
    }
    ~UserPause() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isUserInput(event)) timer_.start();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> paused_;
    QTimer timer_;
};

ReportViewPool::ReportViewPool(QWidget& owner) : context_(std::make_unique<QObject>()) {
    holder_ = new QWidget(&owner);
    holder_->setObjectName("keptReportViews");
    holder_->hide();
}

ReportViewPool::~ReportViewPool() {
    if (loading_.joinable()) loading_.join();
    // Kept pages that outlive the pool (their window went last) call nothing of it.
    for (Kept& kept : kept_)
        if (kept.widget) kept.view->onLoadFinished = nullptr;
    if (holder_) holder_->setProperty("warm", false);
}

void ReportViewPool::warmUp() {
    if (warmUpStarted_) return;
    warmUpStarted_ = true;
    warmUpRequested_ = std::chrono::steady_clock::now();
    // The first moment the program waits for the user, the windows of start-up are up.
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context_.get(), [this, connection] {
        QObject::disconnect(*connection);
        QTimer::singleShot(kSettle, context_.get(), [this] { whenIdle(); });
    });
}

void ReportViewPool::whenIdle() {
    // The module and the web engine's libraries are mapped on a thread of their own; the
    // pages are made on the program's thread.
    QObject* context = context_.get();
    loading_ = std::thread([this, context] {
        std::string ignored;   // a missing viewer is told by the first report window
        LoadReportViewModule(&ignored);
        QMetaObject::invokeMethod(context, [this] { moduleLoaded(); }, Qt::QueuedConnection);
    });
    // Meanwhile the user's pause is waited for.
    userPause_ = std::make_unique<UserPause>([this] {
        userPaused_ = true;
        if (moduleLoaded_) prepareNext();
    });
}

void ReportViewPool::moduleLoaded() {
    if (loading_.joinable()) loading_.join();
    moduleLoaded_ = true;
    if (userPaused_) prepareNext();
}

void ReportViewPool::dropGone() {
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [](const Kept& kept) { return !kept.widget; }), kept_.end());
}

void ReportViewPool::prepareNext() {
    dropGone();
    const MakeReportView maker = LoadReportViewModule(nullptr);
    if (!maker || !holder_) return;
    if (kept_.size() + out_ < kKept) {
        // The first page starts the engine; its page processes start side by side.
        while (kept_.size() + out_ < kKept) keep(make(maker));
        return;
    }
    if (std::all_of(kept_.begin(), kept_.end(), [](const Kept& kept) { return kept.blank; })) {
        warm_ = true;
        holder_->setProperty("warm", true);
        holder_->setProperty("warmMilliseconds",
                             static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                     std::chrono::steady_clock::now() - warmUpRequested_)
                                                     .count()) /
                                 1000.0);
    }
}

ReportView* ReportViewPool::make(MakeReportView maker) { return maker(holder_); }

void ReportViewPool::keep(ReportView* view) {
    QWidget* widget = view->widget();
    widget->hide();
    widget->setParent(holder_);
    widget->setObjectName("keptReportView");
    view->onLoadStarted = nullptr;
    view->onPdfWritten = nullptr;
    view->onPrinted = nullptr;
    view->onLinkClicked = nullptr;
    kept_.push_back({view, widget, false});
    // The report it showed gives way to a blank page; only then is the view handed out.
    view->onLoadFinished = [this, view](bool ok) {
        if (!ok || view->url() != blankPage()) return;
        for (Kept& kept : kept_)
            if (kept.view == view) kept.blank = true;
        if (!warm_) QTimer::singleShot(0, context_.get(), [this] { prepareNext(); });
    };
    view->load(blankPage());
}

std::size_t ReportViewPool::readyPages() const {
    return static_cast<std::size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const Kept& kept) { return kept.widget && kept.blank; }));
}

ReportView* ReportViewPool::take(std::string* error) {
    const MakeReportView maker = LoadReportViewModule(error);
    if (!maker) return nullptr;
    dropGone();
    ++out_;
    auto ready = std::find_if(kept_.begin(), kept_.end(), [](const Kept& kept) { return kept.blank; });
    if (ready == kept_.end()) return make(maker);
    ReportView* view = ready->view;
    kept_.erase(ready);
    view->onLoadFinished = nullptr;
    return view;
}

void ReportViewPool::giveBack(ReportView* view) {
    if (!view) return;
    if (out_ > 0) --out_;
    dropGone();
    // Enough kept, or the program ends: the view goes with its window.
    if (!holder_ || QCoreApplication::closingDown() || kept_.size() >= kKept) return;
    keep(view);
}

}  // namespace drev::gui
