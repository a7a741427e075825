/*
 * Gives the feed tab a declare step that changes nothing.
 */
#include "drev/entry/form/feed_tab.h"

namespace drev::entry::form {

void FeedTab::declare() {}

}  // namespace drev::entry::form
