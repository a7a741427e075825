/*
 * Builds the entry window by adding four tab pages to one tab control, then ties the widgets to
 * the form's state through a single binder. The pages must come first, because the grid models are
 * searched for among the dialog's existing descendants.
 */
#include "drev/entry_widgets/entry_form_dialog.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "drev/entry_widgets/tab_pages.h"
#include "drev/ui/form_binder.h"
#include "drev/ui/grid_model.h"

namespace drev::entry_widgets {

// The form is held by reference, so it must outlive its use here.
EntryFormDialog::EntryFormDialog(entry::form::frmEntry& form, QWidget* parent) : QDialog(parent), form_(form) {
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("SSTab1");
    tabs->addTab(createConfigurationPage(form, tabs), "Configuration");
    tabs->addTab(createScalingPage(form, tabs), "Scaling");
    tabs->addTab(createFeedPage(form, tabs), "Feed");
    tabs->addTab(createProjectInfoPage(form, tabs), "Project Info");
    layout->addWidget(tabs);
    binder_ = new ui::FormBinder(*this, form.state);
    // The pages' grid models, each named after the grid of the state it shows.
    for (auto* model : findChildren<ui::GridModel*>()) binder_->bindGrid(model->objectName().toStdString(), model);
}

}  // namespace drev::entry_widgets
