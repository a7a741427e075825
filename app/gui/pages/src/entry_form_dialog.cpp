#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/case_controls.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "drev/pages/tab_pages.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/ui/form_binder.h"
#include "drev/ui/window_room.h"
#include "drev/ui/grid_model.h"
#include "page_parts.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;

QString objectName(const char* name, int index = -1) {
    return gui::FormBinder::objectNameOf(ControlId{name, index});
}

// A menu entry named after its control; the binder gives it caption, shortcut and state.
QAction* entry(QMenu* menu, const QString& objectName) {
    auto* action = menu->addAction(QString());
    action->setObjectName(objectName);
    return action;
}
QAction* entry(QMenu* menu, const char* name) { return entry(menu, objectName(name)); }
QAction* entry(QMenu* menu, const rules::form::NamedControl& control) {
    return entry(menu, gui::FormBinder::objectNameOf(control));
}

void separator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(objectName(name)); }

QMenu* submenu(QWidget* parent, const char* name) {
    auto* menu = new QMenu(parent);
    menu->menuAction()->setObjectName(objectName(name));
    return menu;
}

QMenuBar* buildMenuBar(QWidget* parent) {
    auto* bar = new QMenuBar(parent);

    auto* file = submenu(bar, "mnuFile");
    entry(file, "mnuFileNew");
    entry(file, "mnuFileOpen");
    entry(file, "mnuFileClose");
    separator(file, "mnuFileSep1");
    entry(file, "mnuFileSave");
    entry(file, "mnuFileSaveAs");
    entry(file, "mnuFileRemove");
    separator(file, "mnuFileSeparator");
    auto* cases = submenu(file, "mnuOptCase");
    entry(cases, "mnuFileCaseSave");
    entry(cases, "mnuOptCaseAdd");
    entry(cases, "mnuOptCaseDelete");
    entry(cases, "mnuOptCaseReset");
    file->addMenu(cases);
    entry(file, "mnuOptImport");
    entry(file, "mnuOptExport");
    separator(file, "mnuFileSep2");
    entry(file, "mnuExit");
    bar->addMenu(file);

    auto* options = submenu(bar, "mnuOptions");
    separator(options, "mnuOptCaseSep");
    entry(options, "mnuFileSaveSys");
    auto* reset = submenu(options, "mnuOptReset");
    entry(reset, rules::form::entry_window::ResetToCurrentSystem);
    entry(reset, rules::form::entry_window::ResetToDefaultSystem);
    options->addMenu(reset);
    separator(options, "mnuOptSep2");
    bar->addMenu(options);

    auto* calculation = submenu(bar, "mnuCal");
    entry(calculation, "mnuCalRun");
    bar->addMenu(calculation);

    auto* help = submenu(bar, "mnuHelp");
    auto* contents = entry(help, "mnuHelpContent");
    contents->setShortcut(QKeySequence::HelpContents);
    bar->addMenu(help);
    return bar;
}

// A read-only total of the top area.
QLineEdit* total(QWidget* parent, const rules::form::NamedControl& control) {
    auto* field = named(new QLineEdit(parent), control);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(90);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

// The top area: project name and its hint, the case pick list and buttons, the system totals.
QWidget* buildTopArea(QWidget* parent) {
    auto* frame = named(new QFrame(parent), "FraSysData");
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(frame);

    auto* project = new QGridLayout;
    auto* nameLabel = named(new QLabel(frame), rules::form::entry_window::ProjectNameCaption);
    auto* name = named(new QLineEdit(frame), rules::form::entry_window::ProjectName);
    name->setMinimumWidth(280);
    nameLabel->setBuddy(name);
    project->addWidget(nameLabel, 0, 0);
    project->addWidget(name, 0, 1, 1, 4);
    auto* hint = named(new QLabel(frame), rules::form::entry_window::ProjectNameHint);
    hint->setWordWrap(true);
    project->addWidget(hint, 1, 1, 1, 4);
    auto* caseLabel = named(new QLabel(frame), rules::form::entry_window::CaseListCaption);
    auto* caseList = named(new QComboBox(frame), rules::form::entry_window::CaseList);
    caseList->setMinimumWidth(70);
    caseLabel->setBuddy(caseList);
    project->addWidget(caseLabel, 2, 0);
    project->addWidget(caseList, 2, 1);
    namespace entry_window = rules::form::entry_window;
    project->addWidget(named(new QPushButton(frame), entry_window::AddCaseButton), 2, 2);
    project->addWidget(named(new QPushButton(frame), entry_window::RemoveCaseButton), 2, 3);
    project->addWidget(named(new QPushButton(frame), entry_window::UpdateCaseButton), 2, 4);
    project->setColumnStretch(5, 1);
    layout->addLayout(project, 1);

    // The system totals: the frame fraProcess of the configuration's rules, which hide it
    // when the pump pressures make the system's flows results of the calculation.
    auto* process = named(new QWidget(frame), "fraProcess");
    auto* totals = new QGridLayout(process);
    totals->setContentsMargins(0, 0, 0, 0);
    namespace configuration_tab = rules::form::configuration_tab;
    const struct {
        rules::form::NamedControl label;
        rules::form::NamedControl field;
        rules::form::NamedControl unit;
    } rows[] = {{configuration_tab::SystemRecoveryCaption, configuration_tab::SystemRecovery,
                 configuration_tab::SystemRecoveryUnit},
                {configuration_tab::SystemFeedFlowCaption, configuration_tab::SystemFeedFlow,
                 configuration_tab::SystemFeedFlowUnit},
                {configuration_tab::SystemPermeateFlowCaption, configuration_tab::SystemPermeateFlow,
                 configuration_tab::SystemPermeateFlowUnit}};
    int row = 0;
    for (const auto& r : rows) {
        totals->addWidget(named(new QLabel(process), r.label), row, 0, Qt::AlignRight);
        totals->addWidget(total(process, r.field), row, 1);
        totals->addWidget(named(new QLabel(process), r.unit), row, 2);
        ++row;
    }
    totals->setColumnMinimumWidth(2, 40);
    // Hidden, the totals keep their room: the top area and the tabs below stay in place.
    QSizePolicy keep = process->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    process->setSizePolicy(keep);
    layout->addWidget(process);
    return frame;
}

// A tab page in a scroll area that asks for the page's whole size, so that the window
// opens showing all of the page when the screen has room for it; it says when the page's
// layout changes (another pass shown, a list filled).
class PageScrollArea : public QScrollArea {
public:
    explicit PageScrollArea(QWidget* parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }
    QSize sizeHint() const override {
        const QWidget* page = widget();
        if (!page) return QScrollArea::sizeHint();
        const int margin = 2 * frameWidth();
        return page->sizeHint().expandedTo(page->minimumSizeHint()) + QSize(margin, margin);
    }
    // How much wider an area of `shown` size must be for the page to fit without
    // scrolling sideways, beside the up-and-down scroll bar when the page is taller.
    int missingWidth(QSize shown) const {
        const QWidget* page = widget();
        if (!page) return 0;
        const QSize needed = page->minimumSizeHint().expandedTo(page->minimumSize());
        const int bar = needed.height() > shown.height() - 2 * frameWidth()
                            ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                            : 0;
        return needed.width() + bar + 2 * frameWidth() - shown.width();
    }
    std::function<void()> onPageLayout;

protected:
    bool event(QEvent* event) override {
        const bool handled = QScrollArea::event(event);
        if (event->type() == QEvent::LayoutRequest && onPageLayout) onPageLayout();
        return handled;
    }
};

QWidget* scrolling(QWidget* page, QWidget* parent, std::function<void()> onPageLayout) {
    auto* area = new PageScrollArea(parent);
    area->setWidget(page);
    area->onPageLayout = std::move(onPageLayout);
    return area;
}

}  // namespace

EntryFormDialog::EntryFormDialog(rules::form::frmEntry& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle("DREV - Project and Case Data");
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(buildMenuBar(this));
    layout->addWidget(buildTopArea(this));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("SSTab1");
    // Each page scrolls when the screen is smaller than the page; a page that grows wider
    // widens the window where the screen has room (once its layout has settled).
    auto pageLayoutChanged = [this] {
        if (!loaded_ || widening_) return;
        widening_ = true;
        QTimer::singleShot(0, this, [this] {
            widening_ = false;
            widenForPages();
        });
    };
    tabs->addTab(scrolling(createConfigurationPage(form, tabs), tabs, pageLayoutChanged), "Configuration");
    tabs->addTab(scrolling(createScalingPage(form, tabs), tabs, pageLayoutChanged), "Scaling");
    tabs->addTab(scrolling(createFeedPage(form, tabs), tabs, pageLayoutChanged), "Feed");
    tabs->addTab(scrolling(createProjectInfoPage(form, tabs), tabs, pageLayoutChanged), "Project Info");
    connect(tabs, &QTabWidget::currentChanged, this, pageLayoutChanged);
    layout->addWidget(tabs, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(named(new QLabel(status), rules::form::entry_window::UnitSetStatus), 1);
    status->addPermanentWidget(named(new QLabel(status), rules::form::entry_window::AnalyzerStatus));
    layout->addWidget(status);

    binder_ = new gui::FormBinder(*this, form.state);
    // The pages' grid models, each named after the grid of the form state that it shows.
    for (auto* model : findChildren<gui::GridModel*>())
        if (!model->objectName().isEmpty()) binder_->bindGrid(model->objectName().toStdString(), model);

    auto& links = form.caseEditing().links;
    links.unload = [this] {
        unloading_ = true;
        done(QDialog::Accepted);
    };
    links.openAddress = [](const std::string& address) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    };
    links.showHelp = [](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
}

EntryFormDialog::~EntryFormDialog() {
    auto& links = form_.caseEditing().links;
    links.unload = nullptr;
    links.openAddress = nullptr;
    links.showHelp = nullptr;
}

template <class F>
void EntryFormDialog::guarded(F&& rule) {
    try {
        rule();
    } catch (const std::exception& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void EntryFormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    guarded([this] { form_.caseEditing().Form_Load(); });
    // Once loaded (the lists filled, the case shown), the window takes the size of its
    // pages, as far as the screen's available area has room for it with the window's frame
    // (a title bar's room where no frame has come yet), centred on that area.
    if (layout()) layout()->activate();
    if (!AvailableArea(*this).isEmpty()) {
        const QSize wanted = sizeHint().expandedTo(size()).boundedTo(RoomFor(*this));
        if (wanted != size()) resize(wanted);
        // Pages cut short scroll up and down: their scroll bar stands beside them.
        if (layout()) layout()->activate();
        widenForPages();
        move(PlaceWithin(*this, size()));
    }
}

void EntryFormDialog::widenForPages() {
    if (AvailableArea(*this).isEmpty() || !isVisible()) return;
    int missing = 0;
    // Every page has the room of the page shown (the pages not shown are laid out when
    // they are shown).
    const auto* tabs = findChild<QTabWidget*>("SSTab1");
    if (!tabs || !tabs->currentWidget()) return;
    const QSize shown = tabs->currentWidget()->size();
    for (int k = 0; k < tabs->count(); ++k)
        missing = std::max(missing, static_cast<const PageScrollArea*>(tabs->widget(k))->missingWidth(shown));
    if (missing <= 0) return;
    const int width = std::min(this->width() + missing, RoomFor(*this).width());
    if (width <= this->width()) return;
    resize(width, height());
    // Widened, the window stays on its screen.
    move(PlaceWithin(*this, size(), frameGeometry().topLeft()));
    if (layout()) layout()->activate();
}

bool EntryFormDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The window manager's frame, once it comes, may be larger than the room kept for it:
    // the window then keeps within the screen with it (once: later the user places it).
    if (event->type() == QEvent::Move && loaded_ && !framed_ && frameGeometry() != geometry()) {
        framed_ = true;
        KeepOnScreen(*this);
    }
    if (event->type() == QEvent::WindowActivate && loaded_ && !unloading_)
        guarded([this] { form_.caseEditing().Form_Activate(); });
    return handled;
}

void EntryFormDialog::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    if (!unloading_) guarded([&] { form_.caseEditing().Form_QueryUnload(cancel, rules::form::kUnloadByCloseControl); });
    if (cancel) {
        event->ignore();
        return;
    }
    unloading_ = true;   // asked once: the dialog's own closing asks nothing more
    QDialog::closeEvent(event);
}

void EntryFormDialog::reject() {
    if (unloading_) {
        QDialog::reject();
        return;
    }
    bool cancel = false;
    guarded([&] { form_.caseEditing().Form_QueryUnload(cancel, rules::form::kUnloadByCloseControl); });
    if (cancel) return;
    unloading_ = true;
    QDialog::reject();
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/pages/moc_entry_form_dialog.cpp"
