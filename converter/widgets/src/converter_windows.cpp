/*
 * Builds the widgets of both windows in code and keeps them in step with a form state that a
 * controller works on. Each window is the view of its state: a change notice goes to the binder
 * first, and the window then copies the lists and several-line boxes itself. What the user picks
 * in a list travels the other way, to the controller or the state, with copying_ set during a copy
 * so that it isn't taken for a user's choice. The constructors need their order: controller, named
 * widgets, binder, view, first copy.
 */
#include "drev/converter/widgets/converter_windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "drev/converter/legacy_conversion.h"
#include "drev/ui/file_dialog.h"
#include "drev/ui/form_binder.h"

namespace drev::converter {

using rules::form::ControlId;

namespace {

// These ids must equal the object names given in the constructors, since change notices are
// compared with them and the state is read through them.
const ControlId kProjectList{"lstProjectList"};
const ControlId kStatus{"txtConvertStatus"};
const ControlId kList1{"List1"};
const ControlId kText3{"Text3"};

// The parent owns the widget and Qt deletes it with the window, so the raw widget pointers kept as
// members need no delete.
template <class W>
W* named(QWidget* parent, const char* name) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = named<QPushButton>(parent, name);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

// The form's several-line text as the box shows it (line breaks as the platform's).
QString boxText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // The box hands its text back with "\n" alone, so without this "a\r\nb" would never compare
    // equal in copyStatus and would be written again each time.
    shown.replace("\r\n", "\n");
    return shown;
}

// The list shows the items, written again only when they differ from those it shows.
void showItems(QListWidget& list, const std::vector<std::string>& items) {
    QStringList wanted;
    for (const auto& item : items) wanted << QString::fromStdString(item);
    QStringList shown;
    for (int row = 0; row < list.count(); ++row) shown << list.item(row)->text();
    // Clearing drops the selection, the current row and the scroll position, so an equal list is
    // left alone. Order and duplicates count in the comparison.
    if (shown != wanted) {
        list.clear();
        list.addItems(wanted);
    }
}

// Runs what the user did; an error of a rule becomes a message box.
template <class F>
void guarded(QWidget* window, F&& action) {
    // Qt's event loop is no place for an exception to pass through, so the signal handlers run
    // their work in here. Only types derived from std::exception are caught.
    try {
        action();
    } catch (const std::exception& e) {
        QMessageBox::critical(window, window->windowTitle(), QString::fromUtf8(e.what()));
    }
}

}  // namespace

std::optional<std::string> ConverterPrompts::openFile(const rules::FileDialogRequest& request) {
    const QString path = gui::OpenFileName(QApplication::activeWindow(), QString::fromStdString(request.title),
                                          QString::fromStdString(request.folder), qtFilter(request.filter));
    // An empty path means that no file was chosen; the caller gets nullopt rather than an empty
    // string.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

// ---------------------------------------------------------------- conversion form

ConversionWindow::ConversionWindow(const ProjectFileWriter& writer, rules::Prompts* prompts) : ownPrompts_(this) {
    setWindowTitle(DREVProjConvert::Caption);
    // state_ and ownPrompts_ are declared before controller_, so they exist by now and are
    // destroyed after it. Keep that order of members.
    controller_ = std::make_unique<DREVProjConvert>(state_, prompts ? *prompts : ownPrompts_, writer);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    auto* label1 = named<QLabel>(this, "Label1");
    auto* inFile = named<QLineEdit>(this, "txtInFile");
    inFile->setPlaceholderText("Path of the DREV 5 project database (.mdb)");
    auto* browse = button(this, "btnBrowse", "Browse");
    auto* label2 = named<QLabel>(this, "Label2");
    list_ = named<QListWidget>(this, "lstProjectList");
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setMinimumHeight(110);
    auto* label3 = named<QLabel>(this, "Label3");
    auto* outFolder = named<QLineEdit>(this, "txtOutFolder");
    auto* browseFolder = button(this, "btnBrowseFolder", "Browse");
    auto* convert = button(this, "btnConvert", "Convert");
    convert->setMinimumWidth(90);
    status_ = named<QPlainTextEdit>(this, "txtConvertStatus");
    status_->setReadOnly(true);
    status_->setMinimumHeight(150);
    status_->setBackgroundRole(QPalette::Button);   // the button face, as a box to read only
    QPalette face = status_->palette();
    // The text area is painted with Base, so the background role alone would not change its
    // colour.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    status_->setPalette(face);

    grid->addWidget(label1, 0, 0, 1, 2);
    grid->addWidget(inFile, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addItem(new QSpacerItem(0, 8), 2, 0);
    grid->addWidget(label2, 3, 0, 1, 2);
    grid->addWidget(list_, 4, 0, 1, 2);
    grid->addItem(new QSpacerItem(0, 12), 5, 0);
    grid->addWidget(label3, 6, 0, 1, 2);
    grid->addWidget(outFolder, 7, 0);
    grid->addWidget(browseFolder, 7, 1);
    grid->addItem(new QSpacerItem(0, 12), 8, 0);
    grid->addWidget(convert, 9, 0, Qt::AlignLeft);
    grid->addItem(new QSpacerItem(0, 8), 10, 0);
    grid->addWidget(status_, 11, 0, 1, 2);
    // Only the list and the status box take up extra height, the status box with twice the weight.
    grid->setRowStretch(4, 1);
    grid->setRowStretch(11, 2);
    grid->setColumnStretch(0, 1);
    resize(520, 520);

    // The order of the fields: the database first.
    setTabOrder(inFile, browse);
    setTabOrder(browse, list_);
    setTabOrder(list_, outFolder);
    setTabOrder(outFolder, browseFolder);
    setTabOrder(browseFolder, convert);
    setTabOrder(convert, status_);

    // Made after the widgets, because it finds them by their object names.
    binder_ = new gui::FormBinder(*this, state_);
    state_.setView(this);   // the binder's copies, and the list and status box below
    controller_->onSelectionChanged([this] { copySelection(); });
    // The signal doesn't tell which row changed, so all rows are sent: with three rows and only
    // the second selected, SetSelected gets (0, false), (1, true), (2, false).
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (copying_) return;
        guarded(this, [&] {
            for (int row = 0; row < list_->count(); ++row) controller_->SetSelected(row, list_->item(row)->isSelected());
        });
    });
    // Runs with the view already set, so its changes reach the widgets. The two copies after it
    // also pick up what the state held before there was a view.
    controller_->Form_Load();
    copyList();
    copyStatus();
    inFile->setFocus();
}

ConversionWindow::~ConversionWindow() {
    // Detached first, so that no later change of the state calls into a window being taken down.
    // The binder can't be left to Qt's deletion of children, which comes only after the members,
    // state_ among them, are gone.
    state_.setView(nullptr);
    delete binder_;   // before the state it watches
    binder_ = nullptr;
}

void ConversionWindow::controlChanged(const ControlId& id) {
    if (binder_) binder_->controlChanged(id);
    if (id == kProjectList) copyList();
    if (id == kStatus) copyStatus();
}

void ConversionWindow::gridChanged(const std::string& grid) {
    if (binder_) binder_->gridChanged(grid);
}

void ConversionWindow::focusRequested(const ControlId& id) {
    if (binder_) binder_->focusRequested(id);
}

void ConversionWindow::copyList() {
    const auto& control = state_.at(kProjectList);
    // Clearing the list can emit itemSelectionChanged; unguarded, the handler would report the new
    // rows as unselected and wipe the controller's selection.
    copying_ = true;
    showItems(*list_, control.items);
    copying_ = false;
    // Called after the flag is reset, as copySelection sets and resets it too. It runs even if the
    // items are the same, since the selection may differ.
    copySelection();
}

void ConversionWindow::copySelection() {
    // Each setSelected may emit the signal. If the controller holds rows 0 and 2, an unguarded
    // handler would run after row 0 and report row 2 as unselected before it was copied.
    copying_ = true;
    for (int row = 0; row < list_->count(); ++row) list_->item(row)->setSelected(controller_->Selected(row));
    copying_ = false;
}

void ConversionWindow::copyStatus() {
    const QString text = boxText(state_.at(kStatus).text);
    // Writing the text again would move the cursor and scroll position back to the start, so equal
    // text is skipped.
    if (status_->toPlainText() != text) {
        status_->setPlainText(text);
        status_->repaint();   // each converted project shows at once
    }
}

// ---------------------------------------------------------------- test form

TestWindow::TestWindow(const ProjectFileWriter& writer, const std::filesystem::path& dataFolder) {
    setWindowTitle(ProjConvertForm::Caption);
    controller_ = std::make_unique<ProjConvertForm>(state_, writer, dataFolder);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(6);
    auto* label1 = named<QLabel>(this, "Label1");
    auto* text1 = named<QLineEdit>(this, "Text1");
    auto* open = button(this, "Command1", "Open");
    list_ = named<QListWidget>(this, "List1");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* label2 = named<QLabel>(this, "Label2");
    auto* text2 = named<QLineEdit>(this, "Text2");
    auto* convert = button(this, "Command2", "Convert");
    auto* load = button(this, "Command3", "Load");
    outcome_ = named<QPlainTextEdit>(this, "Text3");
    outcome_->setReadOnly(true);

    grid->addWidget(label1, 0, 0);
    grid->addWidget(text1, 0, 1);
    grid->addWidget(open, 1, 0, Qt::AlignLeft);
    grid->addWidget(list_, 2, 0, 1, 2);
    grid->addWidget(label2, 3, 0);
    grid->addWidget(text2, 3, 1);
    grid->addWidget(convert, 4, 0, Qt::AlignLeft);
    grid->addWidget(load, 5, 0, Qt::AlignLeft);
    grid->addWidget(outcome_, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(6, 1);
    resize(340, 480);
    setTabOrder(text1, open);

    binder_ = new gui::FormBinder(*this, state_);
    state_.setView(this);
    // itemClicked comes from the mouse and not from setCurrentRow in copyList; a click on the row
    // that is already current is passed on as well.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (copying_) return;
        guarded(this, [&] { state_.userSelected(kList1, list_->row(item)); });
    });
    // The view was set after the controller was built, so items already in the state have to be
    // fetched once here.
    copyList();
    text1->setFocus();
}

TestWindow::~TestWindow() {
    // The same order as in the conversion window: view off, then the binder, while state_ still
    // exists.
    state_.setView(nullptr);
    delete binder_;
    binder_ = nullptr;
}

void TestWindow::controlChanged(const ControlId& id) {
    if (binder_) binder_->controlChanged(id);
    if (id == kList1) copyList();
    if (id == kText3) outcome_->setPlainText(boxText(state_.at(kText3).text));
}

void TestWindow::gridChanged(const std::string& grid) {
    if (binder_) binder_->gridChanged(grid);
}

void TestWindow::focusRequested(const ControlId& id) {
    if (binder_) binder_->focusRequested(id);
}

void TestWindow::copyList() {
    const auto& control = state_.at(kList1);
    copying_ = true;
    showItems(*list_, control.items);
    // Set after the items, because refilling the list loses the current row, and also when they
    // are unchanged, so that a new index alone is shown. With -1 no row is current.
    list_->setCurrentRow(control.listIndex);
    copying_ = false;
}

}  // namespace drev::converter
