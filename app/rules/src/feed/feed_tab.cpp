// The "Feed" tab's controls and the routing of their events to the panels. The rules
// themselves are in the panels: ion_grid_panel.cpp (grid, ion table, totals, grid edits
// and events), charge_balance_panel.cpp (charge balance and its adjustment),
// feed_ph_panel.cpp (pH, carbonate and boron), feed_fields_panel.cpp (the fields),
// feed_water_panel.cpp (the feed water, its entry mode and the layout),
// feed_list_panel.cpp (feed list, water types) and several_feeds_panel.cpp (several
// feeds); feed_tab_panel.cpp holds the helpers they share.
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"

#include "drev/model/model.h"

namespace drev::rules::form {

namespace {

constexpr const char* kScalingNote =
    "Note: Any changes in raw feed water composition will affect scaling calculation. Please review scaling "
    "calculation.\n";

}  // namespace

FeedTab::FeedTab(frmEntry& form)
    : form_(form),
      ionGrid_(*this, form),
      chargeBalance_(*this, form),
      feedPH_(*this, form),
      fields_(*this, form),
      feedWater_(*this, form),
      feedList_(*this, form),
      severalFeeds_(*this, form) {}

void FeedTab::declare() {
    FormState& s = form_.state;

    // ---- the ion grid, and a control of its name for its tool tip
    s.declareGrid("TDBGridIons").resize(0, ion_cells::Count);
    s.declare("TDBGridIons", ControlKind::Frame);

    // ---- the feed fields
    s.declareArray("txtFeed", ControlKind::TextBox, 0, 8);
    auto field = [&](const NamedControl& control, ColourRole colour, bool locked, const std::string& toolTip) {
        Control& c = s.at(control);
        c.colour = colour;
        c.locked = locked;
        c.toolTip = toolTip;
    };
    field(feed_tab::SystemTemperature, ColourRole::Calculated, true, "");
    s.at(feed_tab::SystemTemperature).enabled = false;
    field(feed_tab::Tds, ColourRole::Entered, false, "Enter feed TDS if ion analysis not entered ");
    field(feed_tab::FeedTemperature, ColourRole::Entered, false, "Enter feed temperature ");
    field(feed_tab::FeedFlow, ColourRole::Calculated, true, "");
    field(feed_tab::FeedPercent, ColourRole::Entered, false,
          "Enter the feed percentage from this source, if more than 1");
    field(feed_tab::FeedPH, ColourRole::Entered, false, "Enter feed pH ");
    field(feed_tab::FeedCount, ColourRole::Normal, true, "");
    field(feed_tab::ScalingNote, ColourRole::Highlight, true, "");
    field(feed_tab::BlendedPH, ColourRole::Calculated, true, "");
    s.at(feed_tab::BlendedPH).enabled = false;
    s.at(feed_tab::FeedPercent).text = "100";
    s.at(feed_tab::FeedCount).text = "1";
    s.at(feed_tab::ScalingNote).text = kScalingNote;

    // ---- labels and unit captions
    s.declareArray("lblFeed", ControlKind::Label, 0, 11);
    const char* captions[] = {"Water Type:", "Conc. Unit:", "Feed Number:", "TDS:", "Feed Temp.:", "Feed:", "%",
                              "Feed pH:", "Feed Pct:", "Total Number of Feed Streams:", "System Temp:", "System pH:"};
    for (int k = 0; k <= 11; ++k) s.at(feed_tab::FeedLabels[k]).text = captions[k];
    if (const ControlId tdsUnit = feed_tab::TdsUnit; !s.has(tdsUnit))
        s.declare(tdsUnit.name, ControlKind::Label, "mg/l");
    s.declareArray("lblTempUnit", ControlKind::Label, 1, 2);
    s.declareArray("lblFlowUnit", ControlKind::Label, 2, 2);

    // ---- pick lists: concentration unit, water type, feed number
    s.declareArray("cboPick", ControlKind::PickList, 3, 4);
    s.declareArray("cboPick", ControlKind::PickList, 8, 8);

    // ---- entry mode and frames
    s.declare("ChkEnterSolutes", ControlKind::CheckBox, "Specify individual solutes");
    s.declare("fraIonAnalysis", ControlKind::Frame, "Ionic Analysis");
    s.declare("FraFeedWaterChoice", ControlKind::Frame);
    s.declare("fraChargeBal", ControlKind::Frame, "Charge Balance:");

    // ---- charge balance
    s.declareArray("txtBalance", ControlKind::TextBox, 0, 2);
    s.declareArray("lblBalance", ControlKind::Label, 0, 2);
    const char* balanceCaptions[] = {"Cations:", "Anions:", "Balance:"};
    for (int k = 0; k <= 2; ++k) {
        s.at(feed_tab::BalanceLabels[k]).text = balanceCaptions[k];
        s.at(feed_tab::BalanceFields[k]).locked = true;
        s.at(feed_tab::BalanceFields[k]).colour = ColourRole::Calculated;
    }
    s.declareArray("CommandAdjustConc", ControlKind::Button, 0, 4);
    const char* buttons[] = {"Add Chloride", "Add Sulfate", "Adjust Cations", "Adjust Anions", "Adjust All Ions"};
    for (int k = 0; k <= 4; ++k) s.at(feed_tab::BalanceButtons[k]).text = buttons[k];

    // ---- the up-down controls: feeds on this tab, stages and passes on the system tab
    s.declareArray("UpDown1", ControlKind::Button, 0, 2);
    s.at(feed_tab::FeedCountArrows).toolTip = "Click to add or remove a feed.";
    s.at(configuration_tab::StageCountArrows).toolTip = "Click to change the number of stages in the current pass.";
    s.at(configuration_tab::PassCountArrows).toolTip = "Click to change the number of passes in the design.";

    // ---- events: each panel answers its own controls
    fields_.routeEvents();
    chargeBalance_.routeEvents();
    feedList_.routeEvents();
    feedWater_.routeEvents();
}

}  // namespace drev::rules::form
