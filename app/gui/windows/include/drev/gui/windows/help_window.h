#pragma once
// The help window: the program's help page with its contents, its index of keywords and
// a search of its topics beside the page. Links inside the help stay in the window; web
// addresses (http and https only) open in the web browser; other links are not followed.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "drev/rules/main_window/help.h"
#include "drev/rules/main_window/program_windows.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace drev::gui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Opens the help file on its contents, its search, or its index at a keyword (the
    // keyword's topic shown). An unreadable help file is reported and the window stays shut.
    bool open(const std::string& file, rules::main_window::HelpCommand command, const std::string& keyword);

    QTabWidget& tabs() { return *tabs_; }
    QTextBrowser& page() { return *page_; }
    QLineEdit& indexField() { return *indexField_; }
    QListWidget& indexList() { return *indexList_; }
    QLineEdit& searchField() { return *searchField_; }
    QListWidget& searchResults() { return *searchResults_; }
    QListWidget& contents() { return *contents_; }

    // Where a link leads: shown, opened in the web browser, or not followed.
    void followLink(const QUrl& link);
    // Opens a web address in the web browser (the desktop's browser unless replaced).
    std::function<void(const QUrl&)> openWebAddress;

private:
    void showTopic(const std::string& id);
    void fillLists();
    void indexTyped(const QString& text);
    void search();

    std::optional<rules::main_window::HelpFile> help_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* indexField_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QListWidget* searchResults_ = nullptr;
    QTextBrowser* page_ = nullptr;
};

}  // namespace drev::gui
