// The "Feed" tab's controls, their events, and the helpers its rules share. The rules
// themselves are in feed_ion_grid.cpp (grid, ion table, charge balance, grid events),
// feed_speciation.cpp (pH, carbonate and boron, grid edits), feed_balance.cpp (charge
// balance adjustment), feed_panel.cpp (the panel and its layout), feed_fields.cpp (the
// fields), feed_list.cpp (feed list, water types, entry mode) and feed_multi.cpp
// (several feeds).
#include "drev/rules/case/case_controls.h"
#include "drev/rules/configuration/configuration_controls.h"
#include "drev/rules/feed/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"

#include "drev/base/error.h"
#include "drev/model/model.h"

namespace drev::entry::form {

namespace {

constexpr const char* kScalingNote =
    "Note: Any changes in raw feed water composition will affect scaling calculation. Please review scaling "
    "calculation.\n";

}  // namespace

void FeedTab::declare() {
    FormState& s = form_.state;

    // ---- the ion grid, and a control of its name for its tool tip
    s.declareGrid("TDBGridIons").resize(0, ion_cells::Count);
    s.declare("TDBGridIons", ControlKind::Frame);
    m_IonCells.resize(0, ion_cells::Count);

    // ---- the feed fields
    s.declareArray("txtFeed", ControlKind::TextBox, 0, 8);
    auto field = [&](int index, ColourRole colour, bool locked, const std::string& toolTip) {
        Control& c = s.at("txtFeed", index);
        c.colour = colour;
        c.locked = locked;
        c.toolTip = toolTip;
    };
    field(0, ColourRole::Calculated, true, "");
    s.at(feed_tab::SystemTemperature).enabled = false;
    field(1, ColourRole::Entered, false, "Enter feed TDS if ion analysis not entered ");
    field(2, ColourRole::Entered, false, "Enter feed temperature ");
    field(3, ColourRole::Calculated, true, "");
    field(4, ColourRole::Entered, false, "Enter the feed percentage from this source, if more than 1");
    field(5, ColourRole::Entered, false, "Enter feed pH ");
    field(6, ColourRole::Normal, true, "");
    field(7, ColourRole::Highlight, true, "");
    field(8, ColourRole::Calculated, true, "");
    s.at(feed_tab::BlendedPH).enabled = false;
    s.at(feed_tab::FeedPercent).text = "100";
    s.at(feed_tab::FeedCount).text = "1";
    s.at(feed_tab::ScalingNote).text = kScalingNote;

    // ---- labels and unit captions
    s.declareArray("lblFeed", ControlKind::Label, 0, 11);
    const char* captions[] = {"Water Type:", "Conc. Unit:", "Feed Number:", "TDS:", "Feed Temp.:", "Feed:", "%",
                              "Feed pH:", "Feed Pct:", "Total Number of Feed Streams:", "System Temp:", "System pH:"};
    for (int k = 0; k <= 11; ++k) s.at("lblFeed", k).text = captions[k];
    if (!s.has({"lblTDSUnit"})) s.declare("lblTDSUnit", ControlKind::Label, "mg/l");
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
        s.at("lblBalance", k).text = balanceCaptions[k];
        s.at("txtBalance", k).locked = true;
        s.at("txtBalance", k).colour = ColourRole::Calculated;
    }
    s.declareArray("CommandAdjustConc", ControlKind::Button, 0, 4);
    const char* buttons[] = {"Add Chloride", "Add Sulfate", "Adjust Cations", "Adjust Anions", "Adjust All Ions"};
    for (int k = 0; k <= 4; ++k) s.at("CommandAdjustConc", k).text = buttons[k];

    // ---- the up-down controls: feeds on this tab, stages and passes on the system tab
    s.declareArray("UpDown1", ControlKind::Button, 0, 2);
    s.at(feed_tab::FeedCountArrows).toolTip = "Click to add or remove a feed.";
    s.at(configuration_tab::StageCountArrows).toolTip = "Click to change the number of stages in the current pass.";
    s.at(configuration_tab::PassCountArrows).toolTip = "Click to change the number of passes in the design.";

    // ---- events
    form_.onChange("txtFeed", [this](int index) { txtFeed_Change(index); });
    form_.onGotFocus("txtFeed", [this](int index) { txtFeed_GotFocus(index); });
    form_.onKeyPress("txtFeed", [this](int index, int& key) { txtFeed_KeyPress(index, key); });
    form_.onValidate("txtFeed", [this](int index) { return txtFeed_LostFocus(index); });
    onPick(form_, project_info_tab::BalanceChemical, PickEffect::Edit,
           [this](const PickedEntry& entry) { BalanceChemicalChosen(entry); });
    onPick(form_, feed_tab::WaterType, PickEffect::Edit, [this](const PickedEntry& entry) { WaterTypeChosen(entry); });
    onPick(form_, feed_tab::FeedWater, PickEffect::Edit, [this](const PickedEntry& entry) { ShowFeedByNum(entry.number); });
    form_.onClick("CommandAdjustConc", [this](int index) { CommandAdjustConc_Click(index); });
    form_.onClick("ChkEnterSolutes", [this](int) { ChkEnterSolutes_Click(); });
}

// ---------------------------------------------------------------- shared helpers

std::shared_ptr<model::cDREVProjItem> FeedTab::item() const { return form_.currentCase(); }

int FeedTab::feedCount() const { return item()->WaterFeeds()->Count(); }

std::shared_ptr<model::cWater> FeedTab::currentFeed() const {
    auto feeds = item()->WaterFeeds();
    const int position = form_.CurrentFeedNum;
    if (position < 1 || position > feeds->Count()) return nullptr;
    return feeds->Item(position);
}

void FeedTab::refreshIonGrid() {
    CellGrid& shown = form_.state.grid("TDBGridIons");
    shown = m_IonCells;
    for (int k = 0; k < ion_cells::Count; ++k) shown.captions[static_cast<std::size_t>(k + 1)] = ionColumns_[k].caption;
    form_.state.gridChanged("TDBGridIons");
}

std::string FeedTab::otherText(const ControlId& id) const {
    return form_.state.has(id) ? form_.state.at(id).text : std::string();
}

void FeedTab::setOtherText(const ControlId& id, const std::string& text) {
    if (form_.state.has(id)) form_.state.setText(id, text);
}

void FeedTab::selectPickText(const ControlId& id, const std::string& text) {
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

void FeedTab::setText(const std::string& name, int index, const std::string& text) {
    form_.state.setText(name, index, text);
}

void FeedTab::setText(const ControlId& id, const std::string& text) { form_.state.setText(id, text); }

const std::string& FeedTab::text(const std::string& name, int index) const { return form_.state.text(name, index); }

const std::string& FeedTab::text(const ControlId& id) const { return form_.state.text(id); }

void RenumberFeeds(const std::shared_ptr<model::cDREVProjItem>& item, int removedNumber) {
    for (const auto& feed : *item->WaterFeeds())
        if (feed->FeedNum() > removedNumber) feed->FeedNum(static_cast<std::int16_t>(feed->FeedNum() - 1));
}

}  // namespace drev::entry::form
