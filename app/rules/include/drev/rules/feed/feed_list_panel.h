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
    void FillWaterTypeList();
    std::int16_t GetMaxFeedID();
    // Choosing the water type (feed_tab::WaterType) of the feed shown; with a pass shown,
    // the element guideline of the water type and the check of the first pass's products.
    void WaterTypeChosen(const PickedEntry& entry);
    // Appends a feed (number: the largest in use + 1) and returns its position.
    int AddWaterFeed(const std::string& waterType, double share);
    void SaveFeedSettings(const std::shared_ptr<model::cWater>& water);
};

}  // namespace drev::rules::form
