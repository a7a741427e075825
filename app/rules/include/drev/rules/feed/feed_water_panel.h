#pragma once
// The "Feed" tab's feed water (fraIonAnalysis, FraFeedWaterChoice): the feed shown and the
// blend of the case's feeds on the tab, how they are entered (ChkEnterSolutes: ion by ion,
// or as a TDS given as its sodium chloride equivalent), the tab's layout for each, and the
// blend's TDS, temperature and carbonate.
#include <memory>

#include "drev/model/model.h"
#include "drev/rules/feed/feed_tab_panel.h"

namespace drev::rules::form {

class FeedWaterPanel : public FeedTabPanel {
public:
    FeedWaterPanel(FeedTab& tab, frmEntry& form);

    // Registers the handler of ChkEnterSolutes.
    void routeEvents();

    void ShowFeedWater(bool enterIons);
    void ShowFeedTemperature(const std::shared_ptr<model::cDREVProjItem>& item);
    // "System pH:" of several feeds: the blend's pH, once the feeds were blended again.
    void ShowBlendedPH(const std::shared_ptr<model::cDREVProjItem>& item);
    void ShowFeedFields(bool show);
    void ResetFeedToNaCl(double tds);
    double CalcBlendedFeedTDS();
    bool CheckFeedCarbonate();
    void LayoutFeedTab(bool enterIons);
    // Ticked: the feeds are entered ion by ion; cleared: as a TDS only.
    void ChkEnterSolutes_Click();
};

}  // namespace drev::rules::form
