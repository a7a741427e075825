/*
 * Shows a help file in a browser pane beside three tabs that lead into it: its topics, its
 * keywords and a text search. A call to open loads the file if it is not the one already held,
 * fills the lists, and then brings up the tab that the command asks for. Rows in the lists carry a
 * topic id, and choosing one scrolls the page to the anchor of that name. Links clicked in the
 * page are not followed by the browser itself but sorted first, into pages shown here, web
 * addresses handed outside, and links that are ignored.
 */
#include "drev/gui/windows/help_window.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"

namespace drev::gui {

using rules::main_window::HelpCommand;

namespace {

// The topic id is stored apart from the text shown, so a row can display a title or keyword and
// still lead to its anchor.
constexpr int kTopicRole = Qt::UserRole;

// Giving the list as parent appends the item and makes the list its owner, so rows stand in the
// order of the calls.
QListWidgetItem* addItem(QListWidget& list, const std::string& text, const std::string& topic) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), &list);
    item->setData(kTopicRole, QString::fromStdString(topic));
    return item;
}

}  // namespace

// Qt::Window makes this a window of its own even with a parent, which still owns and deletes it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle("DREV Help");
    auto* splitter = new QSplitter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // The order in which the tabs are added matters: open selects them by number, 0 for Contents,
    // 1 for Index and 2 for Search.
    tabs_ = new QTabWidget(splitter);
    tabs_->setObjectName("HelpTabs");

    contents_ = new QListWidget;
    contents_->setObjectName("HelpContents");
    tabs_->addTab(contents_, "Contents");

    auto* index = new QWidget;
    auto* indexLayout = new QVBoxLayout(index);
    indexLayout->addWidget(new QLabel("Type in the keyword to find:"));
    indexField_ = new QLineEdit;
    indexField_->setObjectName("HelpIndexField");
    indexLayout->addWidget(indexField_);
    indexList_ = new QListWidget;
    indexList_->setObjectName("HelpIndex");
    indexLayout->addWidget(indexList_, 1);
    tabs_->addTab(index, "Index");

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel("Type in the words to search for:"));
    searchField_ = new QLineEdit;
    searchField_->setObjectName("HelpSearchField");
    searchLayout->addWidget(searchField_);
    auto* listTopics = new QPushButton("&List Topics");
    listTopics->setObjectName("HelpListTopics");
    searchLayout->addWidget(listTopics, 0, Qt::AlignRight);
    searchResults_ = new QListWidget;
    searchResults_->setObjectName("HelpSearchResults");
    searchLayout->addWidget(searchResults_, 1);
    tabs_->addTab(searchPage, "Search");

    page_ = new QTextBrowser(splitter);
    page_->setObjectName("HelpPage");
    // With link opening off, the browser still reports a click through anchorClicked but does not
    // navigate, which leaves the decision to followLink.
    page_->setOpenLinks(false);
    page_->setOpenExternalLinks(false);
    splitter->addWidget(tabs_);
    splitter->addWidget(page_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});

    // No item gives an empty id, which showTopic ignores. This covers Enter in the index field
    // while no row is current.
    auto topicOf = [](QListWidgetItem* item) { return item ? item->data(kTopicRole).toString().toStdString() : ""; };
    // Both signals are connected so that keyboard and mouse work alike. One gesture may raise
    // both, which merely scrolls to the same anchor twice.
    connect(contents_, &QListWidget::itemActivated, this, [this, topicOf](QListWidgetItem* item) { showTopic(topicOf(item)); });
    connect(contents_, &QListWidget::itemClicked, this, [this, topicOf](QListWidgetItem* item) { showTopic(topicOf(item)); });
    connect(indexList_, &QListWidget::itemActivated, this, [this, topicOf](QListWidgetItem* item) { showTopic(topicOf(item)); });
    connect(indexList_, &QListWidget::itemClicked, this, [this, topicOf](QListWidgetItem* item) { showTopic(topicOf(item)); });
    connect(searchResults_, &QListWidget::itemActivated, this,
            [this, topicOf](QListWidgetItem* item) { showTopic(topicOf(item)); });
    connect(searchResults_, &QListWidget::itemClicked, this,
            [this, topicOf](QListWidgetItem* item) { showTopic(topicOf(item)); });
    // textEdited reports the user's typing but not setText, so open has to call indexTyped itself
    // after it fills the field.
    connect(indexField_, &QLineEdit::textEdited, this, &HelpWindow::indexTyped);
    connect(indexField_, &QLineEdit::returnPressed, this, [this, topicOf] { showTopic(topicOf(indexList_->currentItem())); });
    connect(searchField_, &QLineEdit::returnPressed, this, &HelpWindow::search);
    connect(listTopics, &QPushButton::clicked, this, &HelpWindow::search);
    connect(page_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    // A replaceable function: another handler can be set in its place, and an empty one makes web
    // links do nothing.
    openWebAddress = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    resize(900, 620);
}

// Returns false, after a message, when the file cannot be read; the window is then not brought up.
// A file already held is not read again, so its lists stay as they are.
bool HelpWindow::open(const std::string& file, HelpCommand command, const std::string& keyword) {
    if (!help_ || help_->File() != file) {
        try {
            help_ = rules::main_window::HelpFile::Load(file);
        } catch (const Error& e) {
            // Drops the file held before as well, so the next call loads whatever file it names,
            // even this one again.
            help_.reset();
            rules::prompts().message("The help file " + file + " cannot be read: " + e.Description, rules::MsgButtons::OK,
                                     rules::MsgIcon::Exclamation);
            return false;
        }
        page_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
        if (!help_->Title().empty()) setWindowTitle(QString::fromStdString(help_->Title()));
        fillLists();
    }
    switch (command) {
    case HelpCommand::Contents:
        tabs_->setCurrentIndex(0);
        // Set again even when the file was already loaded, because followed links may have led to
        // another page. The scroll to 0 then shows the start of a page that was left further down.
        page_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
        page_->verticalScrollBar()->setValue(0);
        break;
    case HelpCommand::Search:
        tabs_->setCurrentIndex(2);
        searchField_->setFocus();
        break;
    case HelpCommand::Keyword:
        tabs_->setCurrentIndex(1);
        indexField_->setText(QString::fromStdString(keyword));
        indexTyped(indexField_->text());
        // A keyword that is not found leaves the page where it is, with the Index tab open and the
        // word in its field.
        if (const auto found = help_->FindKeyword(keyword)) showTopic(found->topic);
        break;
    }
    show();
    raise();
    activateWindow();
    return true;
}

// Needs a loaded file. Row k of the index list stands for entry k of Keywords(), and indexTyped
// relies on that, so the list must not be sorted or filtered on its own.
void HelpWindow::fillLists() {
    contents_->clear();
    indexList_->clear();
    for (const auto& topic : help_->Topics()) addItem(*contents_, topic.title, topic.id);
    for (const auto& keyword : help_->Keywords()) addItem(*indexList_, keyword.keyword, keyword.topic);
}

// Moves the index selection to the match for the typed text but leaves the page alone until Enter
// or a click. Without a match the old selection stays.
void HelpWindow::indexTyped(const QString& text) {
    if (!help_) return;
    const auto found = help_->FindKeyword(text.toStdString());
    if (!found) return;
    const auto& keywords = help_->Keywords();
    // Keyword and topic are both compared, because two entries may share a keyword and lead to
    // different topics; the position found is also the row number.
    for (std::size_t k = 0; k < keywords.size(); ++k)
        if (keywords[k].keyword == found->keyword && keywords[k].topic == found->topic) {
            indexList_->setCurrentRow(static_cast<int>(k));
            indexList_->scrollToItem(indexList_->currentItem(), QAbstractItemView::PositionAtTop);
            return;
        }
}

void HelpWindow::search() {
    searchResults_->clear();
    if (!help_) return;
    for (const std::string& id : help_->Search(searchField_->text().toStdString()))
        if (const auto* topic = help_->Topic(id)) addItem(*searchResults_, topic->title, topic->id);
    if (searchResults_->count() == 0) {
        // This row carries no topic id and has no flags, so it can be neither selected nor used to
        // move the page.
        auto* none = new QListWidgetItem("No topics found.", searchResults_);
        none->setFlags(Qt::NoItemFlags);
    }
}

void HelpWindow::showTopic(const std::string& id) {
    if (id.empty()) return;
    page_->scrollToAnchor(QString::fromStdString(id));
}

// A bare "#flow" scrolls within the page shown. Any other page link is resolved against the
// current one: "units.html#flow" on /help/main.html opens /help/units.html at that anchor.
void HelpWindow::followLink(const QUrl& link) {
    switch (rules::main_window::ClassifyLink(link.toString().toStdString())) {
    case rules::main_window::LinkKind::Page:
        if (link.hasFragment() && link.path().isEmpty()) page_->scrollToAnchor(link.fragment());
        else page_->setSource(page_->source().resolved(link));
        break;
    case rules::main_window::LinkKind::Web:
        if (openWebAddress) openWebAddress(link);
        break;
    case rules::main_window::LinkKind::Refused: break;
    }
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/gui/windows/moc_help_window.cpp"
