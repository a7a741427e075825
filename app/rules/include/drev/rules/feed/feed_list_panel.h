#pragma once
// The "Feed" tab's feed list and water types: the feed shown by its number (cboPick(8)),
// the water type of the feed shown (cboPick(4)) and the types offered for the case, a new
// feed, and the tab's values stored into a feed.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/feed/feed_tab_panel.h"
#include "drev/rules/form/pick_list_choice.h"

namespace drev::rules::form {

class FeedListPanel : public FeedTabPanel {
public:
    FeedListPanel(FeedTab& tab, frmEntry& form);

    // Registers the handlers of the water type's and the feed number's pick lists.
    void routeEvents();

    void FillFeedList(const std::shared_ptr<model::colStream>& feeds);
    void SelectFeed();
    // Choosing a feed by its number (feed_tab::FeedWater) shows it.
    void ShowFeedByNum(int feedNum);
    // The water types offered for the case's guideline set, the first feed given the first
    // of them when the set does not offer its type (the guideline set changed).
    void FillWaterTypeList();
    // Shows the water type of the feed shown (of the case's blend, without a feed) among
    // the types offered for the case's guideline set, and among them too when the set does
    // not offer it: the case is shown as it is, and showing it chooses nothing.
    void ShowWaterType();
    std::int16_t GetMaxFeedID();
    // Choosing the water type (feed_tab::WaterType) of the feed shown; with a pass shown,
    // the element guideline of the water type and the check of the first pass's products.
    void WaterTypeChosen(const PickedEntry& entry);
    // Appends a feed (number: the largest in use + 1) of the type named, at the case's
    // temperature, and returns its position.
    int AddWaterFeed(const std::string& waterType, double share);
    // A case without a feed water gets one as the tab shows it: the whole of the case's
    // water, of the case's water type. Returns its position.
    int AddFeedOfTheCase();
    void SaveFeedSettings(const std::shared_ptr<model::cWater>& water);

private:
    // The water types of the case's guideline set, in the configuration's order.
    std::shared_ptr<model::colDesc> offeredWaterTypes();
    // While the water type list is set to show a feed: its selection is no choice.
    bool showingWaterType_ = false;
};

}  // namespace drev::rules::form
