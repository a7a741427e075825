// The entry form's "Scaling" tab: the scaling option and the membrane kind, the recovery
// and temperature, the softener's leakages, the dosing frame with its two targets, the
// antiscalant note and the results grid. Widgets only; the rules are ScalingTab's.
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "drev/pages/tab_pages.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/ui/grid_model.h"
#include "page_parts.h"

namespace drev::gui {

namespace {

// The results grid: a bold label column, every cell computed (light grey, locked).
class ScalingGridModel : public gui::GridModel {
public:
    // The same kScalingGrid names the grid in the state and, further down, the view and this
    // model.
    ScalingGridModel(rules::form::FormState& state, QObject* parent)
        : gui::GridModel(state, rules::form::kScalingGrid, {}, {}, parent) {}

    // Answers two roles itself and leaves the others, the cell's text among them, to the base
    // model. The background test asks for no column, so the bold label column turns grey as well.
    // An invalid index falls through to the base.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && role == Qt::FontRole && index.column() == 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (index.isValid() && role == Qt::BackgroundRole) return QBrush(QColor(192, 192, 192));
        return gui::GridModel::data(index, role);
    }
};

// A field selects its whole text when it gets the focus.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter sees FocusIn before the field does, and on a mouse click the press that follows
    // would set the cursor and drop a selection made now. The zero timer puts selectAll off until
    // the event loop runs again. The field is the timer's context object, so nothing is called if
    // it is destroyed first.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
        // The base returns false, so the event goes on to the field; returning true would keep
        // FocusIn from it.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Creates the widgets through the small helpers below, lays them out block by block, then joins
// the blocks into the page and sets the keyboard order last. From the form only its state is used,
// for the grid model; the other widgets are reached by their object names.
QWidget* createScalingPage(rules::form::frmEntry& form, QWidget* parent) {
    namespace scaling_tab = rules::form::scaling_tab;
    auto* page = new QWidget(parent);
    page->setObjectName("scalingPage");
    // Typed fields: navy on white; the antiscalant note: red.
    page->setStyleSheet(
        QString("QLineEdit { color: rgb(0, 0, 128); background: white; }"
                "QLabel#%1 { color: rgb(255, 0, 0); border: 1px solid palette(mid); background: white;"
                " padding: 3px; }")
            .arg(objectNameOf(scaling_tab::AntiscalantNote)));
    // One filter serves the fields made by the helper below; as a child of the page it lives as
    // long as they do.
    auto* selectAll = new SelectAllOnFocus(page);

    auto caption = [page](const rules::form::NamedControl& control) { return named(new QLabel(page), control); };
    // The parent given here is only the first one: a layout that belongs to another widget takes
    // the field over, as the dosing frame does with its two targets.
    auto field = [page, selectAll](const rules::form::NamedControl& control) {
        auto* edit = named(new QLineEdit(page), control);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(90);
        edit->installEventFilter(selectAll);
        return edit;
    };
    // The owner is a parameter because it decides which radio buttons exclude each other.
    auto option = [](const rules::form::NamedControl& control, QWidget* owner) {
        return named(new QRadioButton(owner), control);
    };
    auto button = [page](const rules::form::NamedControl& control) {
        auto* b = named(new QPushButton(page), control);
        // In a QDialog, Enter in a field can click an auto-default button; without this, Enter
        // could start a calculation.
        b->setAutoDefault(false);
        return b;
    };

    // ---- the scaling option and the membrane kind
    auto* scaleType = new QGroupBox(page);
    scaleType->setObjectName("fraScaleType");
    auto* scaleTypeLayout = new QVBoxLayout(scaleType);
    QRadioButton* noChemicals = option(scaling_tab::NoChemicalsOption, scaleType);
    QRadioButton* adjustedPH = option(scaling_tab::AdjustedPHOption, scaleType);
    QRadioButton* softening = option(scaling_tab::SofteningOption, scaleType);
    // Inside this loop the name button means the radio button and hides the helper of that name,
    // which is in reach again after it.
    for (QRadioButton* button : {noChemicals, adjustedPH, softening}) scaleTypeLayout->addWidget(button);

    // A second box, so that the membrane choice leaves the scaling option as it is.
    auto* membrane = new QGroupBox(page);
    membrane->setObjectName("fraMembType");
    auto* membraneLayout = new QVBoxLayout(membrane);
    QRadioButton* reverseOsmosis = option(scaling_tab::ReverseOsmosisOption, membrane);
    QRadioButton* nanofiltration = option(scaling_tab::NanofiltrationOption, membrane);
    membraneLayout->addWidget(reverseOsmosis);
    membraneLayout->addWidget(nanofiltration);
    membraneLayout->addStretch();

    // ---- recovery, temperature, the water used, the softener
    auto* conditions = new QGridLayout;
    // Columns 0 to 2 hold a caption, field and unit, columns 4 to 6 a second such set, and column
    // 3 is the gap between them. The empty column 7 takes the spare width.
    conditions->setColumnStretch(7, 1);
    QLineEdit* recovery = field(scaling_tab::ScalingRecovery);
    QLineEdit* temperature = field(scaling_tab::ScalingTemperature);
    conditions->addWidget(caption(scaling_tab::RecoveryLabel), 0, 0);
    conditions->addWidget(recovery, 0, 1);
    conditions->addWidget(caption(scaling_tab::RecoveryUnit), 0, 2);
    conditions->addWidget(caption(scaling_tab::TemperatureLabel), 0, 4);
    conditions->addWidget(temperature, 0, 5);
    conditions->addWidget(caption(scaling_tab::ScalingTemperatureUnit), 0, 6);

    auto* usedIn = new QWidget(page);   // its own parent keeps the two buttons one group
    auto* usedInLayout = new QHBoxLayout(usedIn);
    // Without margins the first button lines up with the fields of column 1 above and below it.
    usedInLayout->setContentsMargins(0, 0, 0, 0);
    QRadioButton* originalFeed = option(scaling_tab::OriginalFeedOption, usedIn);
    QRadioButton* adjustedFeed = option(scaling_tab::AdjustedFeedOption, usedIn);
    usedInLayout->addWidget(originalFeed);
    usedInLayout->addWidget(adjustedFeed);
    usedInLayout->addStretch();
    conditions->addWidget(caption(scaling_tab::WaterUsedLabel), 1, 0);
    // One row high and seven columns wide, from column 1 to the stretching column 7.
    conditions->addWidget(usedIn, 1, 1, 1, 7);

    QLineEdit* calcium = field(scaling_tab::CalciumLeakage);
    QLineEdit* magnesium = field(scaling_tab::MagnesiumLeakage);
    conditions->addWidget(caption(scaling_tab::CalciumLeakageLabel), 2, 0);
    conditions->addWidget(calcium, 2, 1);
    conditions->addWidget(caption(scaling_tab::CalciumLeakageUnit), 2, 2);
    conditions->addWidget(caption(scaling_tab::MagnesiumLeakageLabel), 2, 4);
    conditions->addWidget(magnesium, 2, 5);
    conditions->addWidget(caption(scaling_tab::MagnesiumLeakageUnit), 2, 6);
    conditions->setColumnMinimumWidth(3, 24);
    // Made here but placed later, in a row of its own under the conditions.
    QPushButton* scaleCalculation = button(scaling_tab::ScaleCalculationButton);

    // ---- dosing to a target pH or concentrate index
    auto* dosing = new QGroupBox(page);
    dosing->setObjectName(objectNameOf(scaling_tab::DosingFrame));
    // This layout is installed on the frame, so the captions, fields and buttons added to it,
    // created as children of the page, become children of the frame. The page's style sheet still
    // reaches them there.
    auto* dosingLayout = new QGridLayout(dosing);
    auto* chemicals = new QComboBox(dosing);
    chemicals->setObjectName(objectNameOf(scaling_tab::ScalingChemical));
    chemicals->setMinimumWidth(120);
    QLineEdit* targetPH = field(scaling_tab::AdjustedPH);
    QLineEdit* targetIndex = field(scaling_tab::TargetIndex);
    QPushButton* goPH = button(scaling_tab::DoseToPHButton);
    QPushButton* goIndex = button(scaling_tab::DoseToIndexButton);
    QLabel* indexLabel = caption(scaling_tab::ConcentrateIndexLabel);
    indexLabel->setBuddy(targetIndex);   // its caption writes "S&&DSI" for one ampersand
    dosingLayout->addWidget(caption(scaling_tab::DosingChemicalLabel), 0, 0);
    dosingLayout->addWidget(chemicals, 0, 1);
    dosingLayout->addWidget(caption(scaling_tab::TargetPHLabel), 0, 3, Qt::AlignRight);
    dosingLayout->addWidget(targetPH, 0, 4);
    dosingLayout->addWidget(goPH, 0, 5);
    dosingLayout->addWidget(indexLabel, 0, 7, Qt::AlignRight);
    dosingLayout->addWidget(targetIndex, 0, 8);
    dosingLayout->addWidget(goIndex, 0, 9);
    // Columns 2 and 6 stay empty and part the chemical, the pH target and the index target; column
    // 10 takes the spare width.
    dosingLayout->setColumnMinimumWidth(2, 16);
    dosingLayout->setColumnMinimumWidth(6, 16);
    dosingLayout->setColumnStretch(10, 1);

    // ---- the note and the results
    auto* noteRow = new QHBoxLayout;
    auto* note = named(new QLabel(page), scaling_tab::AntiscalantNote);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Has to follow setTextInteractionFlags, which sets a focus policy of its own. StrongFocus
    // lets Tab reach the note, which has its place in the keyboard order below.
    note->setFocusPolicy(Qt::StrongFocus);
    QLabel* noteLabel = caption(scaling_tab::MessagesLabel);
    noteRow->addWidget(noteLabel, 0, Qt::AlignTop);
    noteRow->addWidget(note, 1);

    auto* grid = new QTableView(page);
    grid->setObjectName(rules::form::kScalingGrid);
    // setModel does not take ownership; the model goes with the view because the view is its
    // parent.
    auto* model = new ScalingGridModel(form.state, grid);
    model->setObjectName(rules::form::kScalingGrid);
    grid->setModel(model);
    // The grid only shows results: no cell can be edited or selected.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    // The labels as wide as they need, the three waters sharing the rest alike.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call for the whole header, which would overwrite it, and setModel, since
    // column 0 must exist before it can get a mode.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    // ---- the page
    auto* top = new QHBoxLayout;
    top->addWidget(scaleType);
    top->addWidget(membrane);
    top->addStretch();
    auto* calculationRow = new QHBoxLayout;
    // The stretch comes first and pushes the button to the right edge.
    calculationRow->addStretch();
    calculationRow->addWidget(scaleCalculation);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(conditions);
    layout->addLayout(calculationRow);
    layout->addWidget(dosing);
    layout->addLayout(noteRow);
    layout->addWidget(grid);
    // Spare height gathers at the bottom instead of spreading the blocks apart.
    layout->addStretch(1);

    // Keyboard order: options, "Scale Calculation", leakages, recovery, temperature, the
    // water used, the dosing chemical and its targets, the note; then the membrane kind.
    QWidget* order[] = {noChemicals, adjustedPH, softening, scaleCalculation, calcium, magnesium,
                        recovery, temperature, originalFeed, adjustedFeed, chemicals, targetPH, goPH, targetIndex,
                        goIndex, note, reverseOsmosis, nanofiltration, grid};
    // Each call links one widget to the next, so the pairs must run from front to back; 19 widgets
    // take 18 calls, starting at k = 1 because each looks back at k - 1. A new field belongs in
    // the array too, or its place in the chain is left to Qt.
    for (std::size_t k = 1; k < std::size(order); ++k) QWidget::setTabOrder(order[k - 1], order[k]);
    return page;
}

}  // namespace drev::gui
