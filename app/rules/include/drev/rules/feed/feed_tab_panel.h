#pragma once
// A panel of the "Feed" tab: one subject of the tab (the ion grid, the charge balance, the
// feed's pH, …) that registers the handlers of its own controls and reaches the case, the
// tab's texts and the other panels through the tab that composes it.
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/form/form_state.h"
#include "drev/rules/form/named_control.h"

namespace drev::rules::form {

class frmEntry;
class FeedTab;

class FeedTabPanel {
public:
    FeedTabPanel(const FeedTabPanel&) = delete;
    FeedTabPanel& operator=(const FeedTabPanel&) = delete;

protected:
    FeedTabPanel(FeedTab& tab, frmEntry& form) : tab_(tab), form_(form) {}
    ~FeedTabPanel() = default;

    // The current case (frmEntry::currentCase()).
    std::shared_ptr<model::cDREVProjItem> item() const;
    // The feed shown (item CurrentFeedNum of WaterFeeds); empty when there is none.
    std::shared_ptr<model::cWater> currentFeed() const;
    int feedCount() const;
    // A write into a control of another tab (nothing when the form has no such control).
    void setOtherText(const ControlId& id, const std::string& text);
    // Shows `text` as the pick list's selected entry (its click fires).
    void selectPickText(const ControlId& id, const std::string& text);
    void setText(const ControlId& id, const std::string& text);
    // Shows the value in a number field of the tab (feed_tab::Tds, …) as the field shows
    // its numbers.
    void show(const NamedControl& field, double value);
    const std::string& text(const std::string& name, int index) const;
    const std::string& text(const ControlId& id) const;

    FeedTab& tab_;
    frmEntry& form_;
};

}  // namespace drev::rules::form
