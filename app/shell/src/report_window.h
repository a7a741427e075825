#pragma once
// A report window: a child window of the main window that shows an HTML report of the
// current case in a QTextBrowser, with Back, Forward, Refresh and Home on its toolbar;
// its caption follows the report's title. Bound thinly to its rules (ReportWindow).
#include <QWidget>

#include <functional>
#include <memory>

#include "drev/entry/shell/report_windows.h"

class QPrinter;
class QTextBrowser;
class QToolBar;

namespace drev::program {

class ReportWindowWidget : public QWidget, public entry::shell::ReportWindowView {
    Q_OBJECT
public:
    ReportWindowWidget(entry::shell::ReportKind kind, entry::shell::MDIDrev& mainWindow, QWidget* parent = nullptr);
    ~ReportWindowWidget() override;

    entry::shell::ReportWindow& controller() { return controller_; }
    QTextBrowser& browser() { return *browser_; }
    QToolBar& toolbar() { return *toolbar_; }
    // Prints the page shown.
    void print(QPrinter& printer) const;
    // The window has been closed (unloaded): the host forgets it.
    std::function<void()> onUnload;
    bool unloaded() const { return unloaded_; }

    // ReportWindowView
    void Navigate(const std::string& file) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void GoHome() override;
    std::string LocationName() const override;
    void SetCaption(const std::string& caption) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void followLink(const QUrl& link);
    bool unloaded_ = false;

    entry::shell::ReportWindow controller_;
    QToolBar* toolbar_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

}  // namespace drev::program
