// What a panel of the "Feed" tab shares with the others: the case and the feed shown, and
// the texts and pick lists of the form.
#include "drev/rules/feed/feed_tab_panel.h"

#include "drev/rules/form/entry_form.h"
#include "drev/model/model.h"
#include "drev/rules/feed/feed_text.h"

namespace drev::rules::form {

std::shared_ptr<model::cDREVProjItem> FeedTabPanel::item() const { return form_.currentCase(); }

int FeedTabPanel::feedCount() const { return item()->WaterFeeds()->Count(); }

std::shared_ptr<model::cWater> FeedTabPanel::currentFeed() const {
    auto feeds = item()->WaterFeeds();
    const int position = form_.CurrentFeedNum;
    if (position < 1 || position > feeds->Count()) return nullptr;
    return feeds->Item(position);
}

void FeedTabPanel::setOtherText(const ControlId& id, const std::string& text) {
    if (form_.state.has(id)) form_.state.setText(id, text);
}

void FeedTabPanel::selectPickText(const ControlId& id, const std::string& text) {
    Control& c = form_.state.at(id);
    for (std::size_t k = 0; k < c.items.size(); ++k) {
        if (c.items[k] == text) {
            form_.state.setListIndex(id, static_cast<int>(k));
            return;
        }
    }
    // A list without that entry (an empty feed list) shows it as its only entry.
    if (c.items.empty()) {
        form_.state.addItem(id, text);
        form_.state.setListIndex(id, 0);
    }
}

void FeedTabPanel::setText(const ControlId& id, const std::string& text) { form_.state.setText(id, text); }

void FeedTabPanel::show(const NamedControl& field, double value) { setText(field, feed_text::shownIn(field, value)); }

const std::string& FeedTabPanel::text(const std::string& name, int index) const {
    return form_.state.text(name, index);
}

const std::string& FeedTabPanel::text(const ControlId& id) const { return form_.state.text(id); }

}  // namespace drev::rules::form
