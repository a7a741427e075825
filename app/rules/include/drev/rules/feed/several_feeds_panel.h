#pragma once
// Several feed waters in one case on the "Feed" tab: adding and removing feeds with the
// feed-count arrows (feed_tab::FeedCountArrows), keeping their shares at a total of 1.
#include <memory>

#include "drev/model/model.h"
#include "drev/rules/feed/feed_tab_panel.h"

namespace drev::rules::form {

class SeveralFeedsPanel : public FeedTabPanel {
public:
    SeveralFeedsPanel(FeedTab& tab, frmEntry& form);

    // It registers no handler: the page binds the feed-count arrows to FeedCountStep.

    // The feed-count arrows: up (+1) adds a feed, down (−1) removes the last one.
    void FeedCountStep(int delta);
    // Sets feed k's share to percent / 100 and moves every other feed by the same amount
    // (none below 0), so that the shares add up to 1.
    void RebalanceFeedFractions(double percent, int position);
    void RemoveSelectedFeed();
    // The feeds blended again after their count or their shares changed, and the blend
    // shown: its TDS, "System Temp:" (which the adjusted feed takes) and "System pH:".
    void RefreshBlendedFeed(bool refreshGrid);

private:
    void addFeed();
    void removeLastFeed();
};

// Lowers by 1 the FeedNum of every feed of the case numbered above `removedNumber`.
void RenumberFeeds(const std::shared_ptr<model::cDREVProjItem>& item, int removedNumber);

}  // namespace drev::rules::form
