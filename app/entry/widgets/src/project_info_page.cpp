// The entry form's "Project Info" tab.
#include "drev/entry_widgets/tab_pages.h"

namespace drev::entry_widgets {

QWidget* createProjectInfoPage(entry::form::frmEntry& /*form*/, QWidget* parent) { return new QWidget(parent); }

}  // namespace drev::entry_widgets
