// Several feed waters in one case: adding and removing feeds with the feed-count arrows,
// keeping their shares at a total of 1.
#include "drev/rules/feed/several_feeds_panel.h"

#include <string>

#include "drev/base/text.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/storage/feed_shares.h"
#include "drev/storage/numbers.h"

namespace drev::rules::form {

using storage::ReadNumber;

namespace {

// The share of an added feed [%].
// The share of a new feed lies in the range of every share (drev/storage/feed_shares.h).
constexpr storage::NumberRange kAddedPercentage = storage::SharePercentRange;
// The limits are spelled out in this text, so it has to follow if the share range ever changes.
constexpr const char* kAddedPercentageOutOfRange = "The feed percentage must lie from 0 to 100. No feed was added.";

}  // namespace

SeveralFeedsPanel::SeveralFeedsPanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {}

// Only the sign of the step counts: a call adds or removes one feed whatever the size, and a step
// of 0 goes to removal.
void SeveralFeedsPanel::FeedCountStep(int delta) {
    if (delta > 0) {
        addFeed();
    } else {
        removeLastFeed();
    }
}

// All questions come before the first change to the case, so a refusal or an unusable percentage
// leaves the feeds as they were. After that the feed is created, filled if wanted, and balanced
// against the others before the list and the blend are shown again.
void SeveralFeedsPanel::addFeed() {
    // Without a number in the feed field, the step only brings feed 1 back into view and adds
    // nothing.
    if (!ReadNumber(text(feed_tab::FeedWater))) {
        selectPickText(feed_tab::FeedWater, "1");
        tab_.feedList().ShowFeedByNum(1);
        return;
    }
    if (prompts().message("Do you want to add another feed to the system?", MsgButtons::YesNo, MsgIcon::None,
                          "ADD WATER") != MsgResult::Yes)
        return;
    const auto answer = prompts().input("Enter feed percentage.", "NEW FEED", "10");
    const auto percent = storage::ReadEntry(answer.value_or(""), kAddedPercentage);
    // An answer that is no number ends the adding silently; a number outside the range gets a
    // message.
    if (!percent.isNumber()) return;
    if (!percent.accepted()) {
        prompts().message(kAddedPercentageOutOfRange, MsgButtons::OK, MsgIcon::None);
        return;
    }
    // Typed as a percentage but stored as a fraction: 10 becomes 0.10. RebalanceFeedFractions
    // takes the percentage again.
    const double share = percent.value / 100.0;
    const bool carryIons = prompts().message("Carry ion concentration over?", MsgButtons::YesNo, MsgIcon::None,
                                             "WATER CONCENTRATION") == MsgResult::Yes;

    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    const int position = tab_.feedList().AddWaterFeed(trim(RightOfDelimiter(text(feed_tab::WaterType), ":")), share);
    auto added = feeds->Item(position);
    const std::int16_t number = added->FeedNum();
    if (carryIons) {
        auto shown = currentFeed();
        if (shown) caseItem->CpWaterData(shown, added, false);
        // The copy brings the shown feed's number; the new feed keeps its own.
        added->FeedNum(number);
    }
    setText(feed_tab::FeedCount, std::to_string(position));
    // Needs the new feed to be in the collection already, because it is found there by its
    // position.
    RebalanceFeedFractions(share * 100.0, position);
    tab_.feedList().FillFeedList(feeds);
    if (auto shown = currentFeed()) selectPickText(feed_tab::FeedWater, std::to_string(shown->FeedNum()));
    RefreshBlendedFeed(true);
    // A feed added changes the design (showing the feed in the list marks nothing).
    DesignChanged(*caseItem);
}

// The feed before the removed one inherits its share, which keeps the total: 50, 30 and 20 %
// become 50 and 50 %. A single feed is never removed.
void SeveralFeedsPanel::removeLastFeed() {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    const int count = feeds->Count();
    if (count <= 1) return;
    // Read before the removal, while the feed can still be reached at this position.
    const float share = feeds->Item(count)->Feeding_Fraction();
    feeds->Remove(count);
    auto last = feeds->Item(count - 1);
    last->Feeding_Fraction(storage::ShareWithinRange(double{last->Feeding_Fraction()} + share));
    tab_.feedList().FillFeedList(feeds);
    // The current feed may be the one just removed, so its number is capped before currentFeed()
    // is asked below.
    if (form_.CurrentFeedNum > count - 1) form_.CurrentFeedNum = count - 1;
    setText(feed_tab::FeedCount, std::to_string(count - 1));
    if (auto shown = currentFeed()) selectPickText(feed_tab::FeedWater, std::to_string(shown->FeedNum()));
    RefreshBlendedFeed(true);
    DesignChanged(*caseItem);
}

// The mixture is calculated first, since the displays that follow show the blend. Pass false to
// leave the ion grid as it is.
void SeveralFeedsPanel::RefreshBlendedFeed(bool refreshGrid) {
    auto caseItem = item();
    caseItem->CalWaterMixture();
    tab_.chargeBalance().ShowChargeBalance();
    tab_.ionGrid().SumFeedIonConcentrations();
    const double tds = tab_.feedWater().CalcBlendedFeedTDS();
    show(feed_tab::Tds, tds);
    caseItem->WaterFed()->TDS()->Value(tds);
    caseItem->WaterFed()->IonStrength(0.0);
    if (refreshGrid) tab_.ionGrid().refreshIonGrid();
    tab_.feedWater().ShowFeedTemperature(caseItem);
    tab_.feedWater().ShowBlendedPH(caseItem);
    tab_.feedWater().ShowFeedFields(feedCount() > 1);
}

// Gives the feed at the position its percentage and lets the others make room. With 60 and 40 %
// plus a new 10 %, the excess is 10, so the others drop by 5 each to 55 and 35 %. With 97 and 3 %
// they become 92 and 0 %, and the new feed gets the remaining 8 %.
void SeveralFeedsPanel::RebalanceFeedFractions(double percent, int position) {
    auto feeds = item()->WaterFeeds();
    const int count = feeds->Count();
    double others = 0.0;   // the other feeds' shares [%]
    int otherCount = 0;
    for (int k = 1; k <= count; ++k) {
        if (k == position) continue;
        others += feeds->Item(k)->Feeding_Fraction() * 100.0;
        ++otherCount;
    }
    // Percentage points by which the total would exceed 100 (negative: fall short),
    // taken in equal parts from every other feed, none below 0.
    const double excess = others + percent - 100.0;
    double total = 0.0;
    for (int k = 1; k <= count; ++k) {
        if (k == position) continue;
        auto feed = feeds->Item(k);
        const double share = feed->Feeding_Fraction() - excess / 100.0 / otherCount;
        feed->Feeding_Fraction(storage::ShareWithinRange(share));
        // Adds up the share as stored, not as calculated, so the remainder below allows for
        // limiting and rounding.
        total += feed->Feeding_Fraction();
    }
    // The rest of the whole: within the range of a share whatever the singles' rounding.
    feeds->Item(position)->Feeding_Fraction(storage::ShareWithinRange(1.0 - total));
}

// Finds the feed by its number, not by its position in the collection. Without a number in the
// field, or with one feed left, nothing happens.
void SeveralFeedsPanel::RemoveSelectedFeed() {
    const auto selected = ReadNumber(text(feed_tab::FeedWater));
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    if (!selected || feeds->Count() <= 1) return;
    const int number = static_cast<int>(*selected);
    for (int k = 1; k <= feeds->Count(); ++k) {
        if (feeds->Item(k)->FeedNum() == number) {
            feeds->Remove(k);
            RenumberFeeds(caseItem, number);
            break;
        }
    }
    // The highest number was removed, so the field moves to the feed that is now last: removing 3
    // of 3 selects 2.
    if (number > feeds->Count()) selectPickText(feed_tab::FeedWater, std::to_string(feeds->Count()));
}

// Closes the gap a removal leaves: without feed 2, the numbers 1, 3, 4 become 1, 2, 3. Call it
// after the feed has been taken out.
void RenumberFeeds(const std::shared_ptr<model::cDREVProjItem>& item, int removedNumber) {
    for (const auto& feed : *item->WaterFeeds())
        if (feed->FeedNum() > removedNumber) feed->FeedNum(static_cast<std::int16_t>(feed->FeedNum() - 1));
}

}  // namespace drev::rules::form
