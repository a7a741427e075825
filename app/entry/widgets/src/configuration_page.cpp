// The entry form's "Configuration" tab.
#include "drev/entry_widgets/tab_pages.h"

namespace drev::entry_widgets {

QWidget* createConfigurationPage(entry::form::frmEntry& /*form*/, QWidget* parent) { return new QWidget(parent); }

}  // namespace drev::entry_widgets
