/*
 * Builds a dialog with a list of projects for multiple selection and lets its rules object decide
 * what the controls do. A FormBinder serves the label, check box, buttons and status line by
 * object name, while the dialog copies the list's items and selection itself. For that the dialog
 * is the state's view and passes changes on to the binder. The widgets must be named before the
 * binder is built, and the binder must exist before Form_Load() runs.
 */
#include "drev/ui/legacy_project_list_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "drev/ui/form_binder.h"

namespace drev::gui {

using rules::form::ControlId;

LegacyProjectListDialog::LegacyProjectListDialog(const std::string& databasePath, QWidget* parent) : QDialog(parent) {
    setWindowTitle(rules::form::frmLstProjects::Caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(this);
    label->setObjectName("lblProj");
    list_ = new QListWidget(this);
    list_->setObjectName("lstProj");
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* selectAll = new QCheckBox(this);
    selectAll->setObjectName("chkSelectAll");
    auto* ok = new QPushButton(this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName("cmdCancel");
    auto* status = new QLabel(this);
    status->setObjectName("StatusBar1");
    status->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(label);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(420, 320);

    rules_.DatabasePath = databasePath;
    binder_ = new FormBinder(*this, state_);
    // Replaces the binder, which made itself the view in its constructor. The binder gives a list
    // widget only its visibility, enabling and tool tip, so lstProj would stay empty without
    // controlChanged() here.
    state_.setView(this);
    rules_.onSelectionChanged([this] { copyList(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (copying_) return;
        for (int row = 0; row < list_->count(); ++row) rules_.SetSelected(row, list_->item(row)->isSelected());
    });
    rules_.Form_Load();
    copyList();
    // OK and Cancel hide the window: the dialog ends.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!rules_.Visible()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Calls the base class directly, since the override would also run QueryUnload().
        if (!rules_.Visible()) QDialog::reject();
    });
}

LegacyProjectListDialog::~LegacyProjectListDialog() {
    state_.setView(nullptr);
    // As a child of the dialog the binder would be deleted only in the base destructor, after the
    // dialog's own members are gone, yet its destructor still uses state_.
    delete binder_;
    binder_ = nullptr;
}

void LegacyProjectListDialog::reject() {
    // Esc and the close control: Cancel.
    rules_.QueryUnload();
    QDialog::reject();
}

void LegacyProjectListDialog::controlChanged(const ControlId& id) {
    if (binder_) binder_->controlChanged(id);
    if (id.name == "lstProj") copyList();
}

void LegacyProjectListDialog::focusRequested(const ControlId& id) {
    if (binder_) binder_->focusRequested(id);
}

void LegacyProjectListDialog::copyList() {
    const auto& control = state_.at("lstProj");
    // Filling and selecting emit itemSelectionChanged; without the flag the handler would write a
    // half-copied selection back to the rules.
    copying_ = true;
    if (list_->count() != static_cast<int>(control.items.size())) {
        list_->clear();
        for (const auto& item : control.items) list_->addItem(QString::fromStdString(item));
    }
    for (int row = 0; row < list_->count(); ++row) list_->item(row)->setSelected(rules_.Selected(row));
    copying_ = false;
}

}  // namespace drev::gui
