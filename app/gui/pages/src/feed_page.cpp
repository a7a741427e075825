// The entry form's "Feed" tab: widgets named after the controls of frmEntry.feed(), the ion
// grid as a table over the tab's cell grid, and the feed up-down arrows. Every rule is in
// FeedTab's panels; this file lays out and forwards.
#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <iterator>

#include "drev/pages/tab_pages.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/ui/grid_model.h"
#include "page_parts.h"

namespace drev::gui {

using rules::form::IonGridPanel;
using rules::form::IonColumn;
namespace feed_tab = rules::form::feed_tab;

namespace {

// The ion grid's model: the cells of the tab's grid, with the columns' colours and fonts.
class IonGridModel : public gui::GridModel {
public:
    // The view is passed as owner, so it is both the model's parent and the context of the delayed
    // edit. The form is held by reference and must outlive the grid.
    IonGridModel(rules::form::frmEntry& form, QWidget* owner)
        : gui::GridModel(
              form.state, "TDBGridIons",
              [&form](int row, int column) { return form.feed().ionGrid().ionCellEditable(row, column); },
              // The edit runs once the editor has closed, so that the refresh of the whole
              // grid does not pull the editor away from under the view.
              [&form, owner](int row, int column, const std::string& text) {
                  // Row, column and text are captured by value because this callback has returned
                  // by the time the timer fires, and the text reference may then be dead. With
                  // owner as the timer's context, a pending edit is dropped if the view is
                  // destroyed first.
                  QTimer::singleShot(0, owner, [&form, owner, row, column, text] {
                      guarded(owner, [&] { form.feed().ionGrid().userEditsIonCell(row, column, text); });
                  });
              },
              owner),
          ionGrid_(form.feed().ionGrid()) {
        // The view carries the same object name, so a lookup by name alone could find either one;
        // the type has to tell them apart.
        setObjectName(objectNameOf(feed_tab::IonGrid));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid()) {
            // Model columns count from 0 and index the panel's column list directly. The ion_cells
            // constants count from 1, which is why they appear here and in the view with - 1.
            const IonColumn& column = ionGrid_.ionColumns()[static_cast<std::size_t>(index.column())];
            if (role == Qt::BackgroundRole) {
                // The colour holds red in its lowest byte, then green, then blue. 0x00C0FFFF
                // therefore gives red 255, green 255, blue 192; reading it as the usual RRGGBB
                // would swap red and blue.
                const std::uint32_t rgb = column.backColor;
                return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
            }
            // A column that is not bold falls through to the base model, so it keeps whatever font
            // that one gives.
            if (role == Qt::FontRole && column.bold) {
                QFont font;
                font.setBold(true);
                return font;
            }
            if (role == Qt::TextAlignmentRole && index.column() == rules::form::ion_cells::Name - 1)
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            // Dark blue text marks the columns that are not locked. This goes by column alone,
            // whereas the constructor's editability test also looks at the row.
            if (role == Qt::ForegroundRole && !column.locked) return QColor(0, 0, 128);
        }
        return gui::GridModel::data(index, role);
    }

private:
    IonGridPanel& ionGrid_;
};

// The ion grid's view: a key that cannot start a number does not open a concentration
// cell, Enter moves down a row (also after an edit), and the current cell stays where it
// was when the grid is refilled.
class IonGridView : public QTableView {
public:
    // A single click just selects a cell; editing starts with a typed key, a double click or the
    // platform's edit key. The edit triggers set here decide which calls reach edit() below.
    IonGridView(rules::form::frmEntry& form, QWidget* parent) : QTableView(parent), form_(form) {
        setObjectName(objectNameOf(feed_tab::IonGrid));
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
        setSelectionMode(QAbstractItemView::SingleSelection);
        verticalHeader()->hide();
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        horizontalHeader()->setHighlightSections(false);
    }

    // The order matters. setModel() connects the view's own reset handling first, and Qt runs
    // slots in the order they were connected, so the modelReset lambda below runs after the view
    // has cleared its current cell. Connected earlier, the restored cell would be cleared again.
    void setIonModel(IonGridModel* model) {
        setModel(model);
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            // With no current cell both values become -1, and the restore step below then does
            // nothing.
            keptRow_ = currentIndex().row();
            keptColumn_ = currentIndex().column();
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            applyColumns();
            // A refill can leave fewer rows. If row 12 was current and 10 rows remain, the test
            // fails and no cell is made current, instead of an invalid index being used.
            if (keptRow_ >= 0 && keptRow_ < this->model()->rowCount())
                setCurrentIndex(this->model()->index(keptRow_, keptColumn_));
        });
        applyColumns();
    }

    // Shown columns and their widths, from the tab's column states.
    void applyColumns() {
        // Needs the model to be set, since the header has no sections to hide or size before that.
        // It runs again after each reset, so a change in which columns are shown takes effect with
        // the refill.
        const auto& columns = form_.feed().ionGrid().ionColumns();
        for (int g = 0; g < static_cast<int>(columns.size()); ++g) setColumnHidden(g, !columns[g].shown);
        // The name column takes the width the other columns leave over, so the table fills its
        // frame when the page is resized.
        horizontalHeader()->setSectionResizeMode(rules::form::ion_cells::Name - 1, QHeaderView::Stretch);
        // These are view columns counted from 0, unlike the ion_cells constants, so no - 1 is
        // applied.
        for (int g : {3, 4, 6}) setColumnWidth(g, 90);
        setColumnWidth(rules::form::ion_cells::TotalConc - 1, 125);
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // Just edits begun by typing are checked. A double click or the edit key has no first
        // character to judge and goes straight to the base class.
        if (trigger == QAbstractItemView::AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            if (!typed.isEmpty()) {
                bool cancel = false;
                // The panel decides from the column and the first typed character, and reports a
                // refusal through cancel. Returning false then keeps the editor closed and the
                // cell's value as it was. Keys that produce no text, such as the arrows, never get
                // here.
                form_.feed().ionGrid().TDBGridIons_BeforeColEdit(index.column(), typed.at(0).unicode(), cancel);
                if (cancel) return false;
            }
        }
        return QTableView::edit(index, trigger, event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // While an editor is open this branch is skipped, and closeEditor() handles the move
        // instead. Without the state test one Enter could move down twice.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
            int key = 13;
            // Return and keypad Enter are both handed over as 13. The panel answers by changing
            // key: 40 means move down a row, and any other value leaves the original event to the
            // table's normal handling.
            form_.feed().ionGrid().TDBGridIons_KeyDown(key, 0);
            if (key == 40) {
                moveDown();
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The base class has to finish first, so that the editor is gone before the current cell
        // changes. For an edit in row 3, the selection moves to row 4, then the delayed edit runs,
        // and if that refills the grid, row 4 is the one kept and restored.
        QTableView::closeEditor(editor, hint);
        // Enter in the editor commits the value and moves down, as Enter does outside it.
        if (hint == QAbstractItemDelegate::SubmitModelCache) moveDown();
    }

private:
    void moveDown() {
        const QModelIndex current = currentIndex();
        // On the last row nothing happens: with 10 rows, row 9 gives 10 < 10, which is false. The
        // selection neither wraps nor leaves the grid.
        if (current.isValid() && current.row() + 1 < model()->rowCount())
            setCurrentIndex(model()->index(current.row() + 1, current.column()));
    }

    rules::form::frmEntry& form_;
    int keptRow_ = -1, keptColumn_ = -1;   // the current cell while the grid is refilled
};

QLabel* label(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

// A field without a tab stop can still be clicked, for example to copy its value; it is just
// skipped by the Tab key. Whether it is read-only is not decided here.
QLineEdit* field(QWidget* parent, const QString& name, bool tabStop = true) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(100);
    if (!tabStop) edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QComboBox* pickList(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

// How the fields look and take the focus: the whole text is selected when a field gets the
// focus; a field the user types into is white, one the program computes light grey.
class FieldLook : public QObject {
public:
    using QObject::QObject;

    // Reads the read-only state at the time of the call, so it has to run again whenever that
    // state changes. It is called once for each field when the page is built and from the event
    // filter after that.
    static void paint(QLineEdit& edit) {
        QPalette palette = edit.palette();
        palette.setColor(QPalette::Base, edit.isReadOnly() ? QColor(192, 192, 192) : QColor(255, 255, 255));
        edit.setPalette(palette);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // The selection waits for the event loop because a mouse click gives focus first and
            // then places the cursor, which would clear a selection made at once. The field is the
            // timer's context, so nothing runs if it is destroyed meanwhile.
            if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            if (event->type() == QEvent::ReadOnlyChange) paint(*edit);
        }
        // The filter just observes; the base class returns false, so the field still receives the
        // event.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Builds the page from top to bottom, then looks widgets up by name to set their look and keyboard
// order. Names must therefore be set before that last part. The page belongs to parent, and the
// form must outlive it because the grid and the arrow handlers keep references to it.
QWidget* createFeedPage(rules::form::frmEntry& form, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName("FeedPage");
    auto* top = new QVBoxLayout(page);

    // ---- water type and number of feed streams
    auto* header = new QHBoxLayout;
    header->addWidget(label(page, objectNameOf(feed_tab::WaterTypeLabel)));
    auto* waterType = pickList(page, objectNameOf(feed_tab::WaterType));
    waterType->setMinimumWidth(320);
    header->addWidget(waterType);
    header->addStretch();
    header->addWidget(label(page, objectNameOf(feed_tab::FeedCountLabel)));
    auto* feedCount = field(page, objectNameOf(feed_tab::FeedCount), false);
    feedCount->setAlignment(Qt::AlignCenter);
    feedCount->setMaximumWidth(40);
    header->addWidget(feedCount);
    auto* upDown = new QWidget(page);
    upDown->setObjectName(objectNameOf(feed_tab::FeedCountArrows));
    auto* arrows = new QVBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    auto* up = new QToolButton(upDown);
    up->setArrowType(Qt::UpArrow);
    up->setAccessibleName("Add a feed");
    auto* down = new QToolButton(upDown);
    down->setArrowType(Qt::DownArrow);
    down->setAccessibleName("Remove the last feed");
    for (QToolButton* arrow : {up, down}) arrow->setFixedSize(18, 12);
    arrows->addWidget(up);
    arrows->addWidget(down);
    // The page is the context object, so the connection ends with it. The step goes to the panel
    // and the count field is not touched here, which leaves the limits on the count to the rules.
    QObject::connect(up, &QToolButton::clicked, page,
                     [&form, page] { guarded(page, [&] { form.feed().severalFeeds().FeedCountStep(+1); }); });
    QObject::connect(down, &QToolButton::clicked, page,
                     [&form, page] { guarded(page, [&] { form.feed().severalFeeds().FeedCountStep(-1); }); });
    header->addWidget(upDown);
    top->addLayout(header);

    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);

    // ---- left: the feed water and the charge balance
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* choice = new QGroupBox(page);
    choice->setObjectName(objectNameOf(feed_tab::FeedWaterFrame));
    auto* choiceLayout = new QGridLayout(choice);
    auto* enterSolutes = new QCheckBox(choice);
    enterSolutes->setObjectName(objectNameOf(feed_tab::EnterSolutesBox));
    choiceLayout->addWidget(enterSolutes, 0, 0, 1, 3);
    // TDS, feed temperature, feed pH, feed flow, then the blend's temperature and pH.
    struct Row {
        QString caption;
        QString field;
        QString unit;   // none: empty
        bool tabStop;
    };
    const Row rows[] = {
        {objectNameOf(feed_tab::TdsLabel), objectNameOf(feed_tab::Tds), objectNameOf(feed_tab::TdsUnit), true},
        {objectNameOf(feed_tab::FeedTemperatureLabel), objectNameOf(feed_tab::FeedTemperature), objectNameOf(feed_tab::FeedTemperatureUnit), true},
        {objectNameOf(feed_tab::FeedPHLabel), objectNameOf(feed_tab::FeedPH), {}, true},
        {objectNameOf(feed_tab::FeedFlowLabel), objectNameOf(feed_tab::FeedFlow), objectNameOf(feed_tab::FeedFlowUnit), false},
        {objectNameOf(feed_tab::SystemTemperatureLabel), objectNameOf(feed_tab::SystemTemperature),
         objectNameOf(feed_tab::SystemTemperatureUnit), false},
        {objectNameOf(feed_tab::BlendedPHLabel), objectNameOf(feed_tab::BlendedPH), {}, false}};
    // Row 0 holds the check box across three columns, so the six fields take rows 1 to 6.
    int r = 1;
    for (const Row& row : rows) {
        choiceLayout->addWidget(label(choice, row.caption), r, 0);
        choiceLayout->addWidget(field(choice, row.field, row.tabStop), r, 1);
        // The pH rows have no unit, so their third cell stays empty.
        if (!row.unit.isEmpty()) choiceLayout->addWidget(label(choice, row.unit), r, 2);
        ++r;
    }
    // Spare width goes to the unit column, which keeps captions and fields close together.
    choiceLayout->setColumnStretch(2, 1);
    left->addWidget(choice);

    auto* balance = new QGroupBox(page);
    balance->setObjectName(objectNameOf(feed_tab::ChargeBalanceFrame));
    auto* balanceLayout = new QGridLayout(balance);
    for (int k = 0; k < 3; ++k) {
        balanceLayout->addWidget(label(balance, objectNameOf(feed_tab::BalanceLabels[k])), k, 0);
        balanceLayout->addWidget(field(balance, objectNameOf(feed_tab::BalanceFields[k]), false), k, 1);
    }
    for (int k = 0; k < 5; ++k) {
        auto* button = new QPushButton(balance);
        button->setObjectName(objectNameOf(feed_tab::BalanceButtons[k]));
        // Buttons fill two columns below the three balance fields: k = 0 goes to row 3, column 0,
        // k = 1 to row 3, column 1, and k = 4 to row 5, column 0. The note can therefore start at
        // row 6; a sixth button would still fit, a seventh would collide with it.
        balanceLayout->addWidget(button, 3 + k / 2, k % 2);
    }
    auto* note = label(balance, objectNameOf(feed_tab::ScalingNote));
    note->setWordWrap(true);
    note->setMaximumWidth(260);
    balanceLayout->addWidget(note, 6, 0, 1, 2);
    left->addWidget(balance);
    left->addStretch();

    // ---- right: the ionic analysis
    auto* analysis = new QGroupBox(page);
    analysis->setObjectName(objectNameOf(feed_tab::IonAnalysisFrame));
    auto* analysisLayout = new QVBoxLayout(analysis);
    auto* analysisTop = new QHBoxLayout;
    analysisTop->addWidget(label(analysis, objectNameOf(feed_tab::IonUnitLabel)));
    analysisTop->addWidget(pickList(analysis, objectNameOf(feed_tab::IonUnit)));
    analysisTop->addSpacing(12);
    analysisTop->addWidget(label(analysis, objectNameOf(feed_tab::FeedPercentLabel)));
    analysisTop->addWidget(field(analysis, objectNameOf(feed_tab::FeedPercent)));
    analysisTop->addWidget(label(analysis, objectNameOf(feed_tab::FeedPercentUnit)));
    analysisTop->addSpacing(12);
    analysisTop->addWidget(label(analysis, objectNameOf(feed_tab::FeedWaterLabel)));
    analysisTop->addWidget(pickList(analysis, objectNameOf(feed_tab::FeedWater)));
    analysisTop->addStretch();
    analysisLayout->addLayout(analysisTop);
    auto* grid = new IonGridView(form, analysis);
    auto* model = new IonGridModel(form, grid);
    // Goes through setIonModel() and not setModel(), because that is where the handlers that keep
    // the current cell and the column layout are connected.
    grid->setIonModel(model);
    grid->setMinimumSize(560, 300);
    analysisLayout->addWidget(grid, 1);
    body->addWidget(analysis, 1);

    // ---- the keyboard order of the fields
    auto* look = new FieldLook(page);
    // Has to follow the creation of the fields, as a field added later would get neither the
    // filter nor its first colour. Cell editors of the grid do not exist yet and so are not
    // affected.
    for (auto* edit : page->findChildren<QLineEdit*>()) {
        edit->installEventFilter(look);
        FieldLook::paint(*edit);
    }
    // The click-only fields are left out. Each lookup needs the name and widget type used above; a
    // mismatch would put a null pointer into the order.
    QWidget* order[] = {waterType,
                        enterSolutes,
                        page->findChild<QLineEdit*>(objectNameOf(feed_tab::Tds)),
                        page->findChild<QLineEdit*>(objectNameOf(feed_tab::FeedTemperature)),
                        page->findChild<QLineEdit*>(objectNameOf(feed_tab::FeedPH)),
                        page->findChild<QComboBox*>(objectNameOf(feed_tab::IonUnit)),
                        page->findChild<QLineEdit*>(objectNameOf(feed_tab::FeedPercent)),
                        page->findChild<QComboBox*>(objectNameOf(feed_tab::FeedWater)),
                        grid};
    // Links neighbouring pairs, so nine widgets need eight calls; k + 1 keeps the last index in
    // range.
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) QWidget::setTabOrder(order[k], order[k + 1]);
    QWidget* previous = grid;
    // Continues the chain from the grid through the balance buttons. This loop covers the whole
    // BalanceButtons list while the creation loop stops at 5, so the two must agree in length or a
    // lookup returns null.
    for (const auto& named : feed_tab::BalanceButtons) {
        auto* button = page->findChild<QPushButton*>(objectNameOf(named));
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    // The arrows come last in the keyboard order although they stand at the top of the page.
    QWidget::setTabOrder(previous, up);
    QWidget::setTabOrder(up, down);
    return page;
}

}  // namespace drev::gui
