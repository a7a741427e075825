// The fields of the feed-water panel: what a change, Enter and leaving a field do, and
// how the TDS, the feed temperature and the feed percentage are stored (the feed pH in
// feed_ph_panel.cpp).
#include "drev/rules/feed/feed_fields_panel.h"

#include <cmath>
#include <string>

#include "drev/base/plant_limits.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "drev/rules/feed/feed_text.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"

namespace drev::rules::form {

using namespace feed_text;
using storage::ReadNumber;

namespace {

constexpr int kEnter = 13;
constexpr int kDown = 40;
// A feed temperature closer than this to the stored one [°C or °F] is not stored again.
constexpr double kTemperatureStep = 0.1;

constexpr const char* kPercentageOutOfRange =
    "The feed percentage must be between 0 and 100. The entry was not stored.";

// The TDS typed outside what the dissolved solids of a water can be, or of 0.
std::string tdsOutOfRange() {
    return "The TDS must be " +
           storage::RangeText(plant_limits::EnteredTotalMgL, " mg/l") + ". The entry was not stored.";
}

}  // namespace

FeedFieldsPanel::FeedFieldsPanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {}

void FeedFieldsPanel::routeEvents() {
    form_.onChange("txtFeed", [this](int index) { txtFeed_Change(index); });
    form_.onGotFocus("txtFeed", [this](int index) { txtFeed_GotFocus(index); });
    form_.onKeyPress("txtFeed", [this](int index, int& key) { txtFeed_KeyPress(index, key); });
    form_.onValidate("txtFeed", [this](int index) { return txtFeed_LostFocus(index); });
}

// ---------------------------------------------------------------- events

void FeedFieldsPanel::txtFeed_Change(int index) {
    const std::string& value = text("txtFeed", index);
    switch (index) {
    case SystemTemperature:
        DesignChanged(*item());
        break;
    case Tds:
    case FeedTemperature:
    case FeedPercent:
    case FeedPH:
        if (ReadNumber(value)) DesignChanged(*item());
        break;
    case FeedFlow:
        if (ReadNumber(value)) {
            setOtherText(configuration_tab::SystemFeedFlow, value);
            DesignChanged(*item());
        }
        break;
    default:
        break;
    }
}

void FeedFieldsPanel::txtFeed_GotFocus(int /*index*/) {
    // The widgets select the whole text when a field gets the focus.
}

void FeedFieldsPanel::txtFeed_KeyDown(int /*index*/, int& keyCode, int /*shift*/) {
    if (keyCode == kEnter) keyCode = kDown;
}

void FeedFieldsPanel::txtFeed_KeyPress(int index, int& keyAscii) {
    if (keyAscii != kEnter) return;
    // Enter moves the focus on only where the field says so; elsewhere it stays.
    if (!ReadNumber(text("txtFeed", index))) {
        keyAscii = 0;
        return;
    }
    switch (index) {
    case Tds:
        // A refused TDS keeps the focus, showing the stored one again.
        if (item()->EnterIons() || !applyTDS()) keyAscii = 0;
        break;
    case FeedTemperature:
    case FeedPercent:
        break;   // taken when the field is left
    case FeedPH:
        tab_.feedPH().ApplyFeedPH();
        break;
    default:
        keyAscii = 0;
        break;
    }
}

bool FeedFieldsPanel::txtFeed_LostFocus(int index) {
    switch (index) {
    case Tds:
        // A refused TDS is shown as stored: leaving the field goes on.
        applyTDS();
        return true;
    case FeedTemperature:
        return checkFeedTemperature();
    case FeedPercent:
        checkFeedPercentage();
        return true;
    case FeedPH:
        if (ReadNumber(text(feed_tab::FeedPH))) tab_.feedPH().ApplyFeedPH();
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------- TDS

bool FeedFieldsPanel::applyTDS() {
    const auto tds = storage::ReadField(kFeedFields, Tds, text(feed_tab::Tds));
    auto caseItem = item();
    if (!tds.isNumber() || caseItem->EnterIons()) return true;
    auto blend = caseItem->WaterFed();
    if (!tds.accepted()) {
        {
            const OnlyShowing showing(form_.CurrentProject);
            show(feed_tab::Tds, blend->TDS()->Value());
        }
        prompts().message(tdsOutOfRange(), MsgButtons::OK, MsgIcon::None);
        return false;
    }
    blend->TDS()->Value(tds.value);
    tab_.feedWater().ResetFeedToNaCl(tds.value);
    tab_.ionGrid().ComputeIonTableValues(blend);
    tab_.ionGrid().SumFeedIonConcentrations();
    tab_.ionGrid().refreshIonGrid();
    return true;
}

// ---------------------------------------------------------------- temperature

bool FeedFieldsPanel::checkFeedTemperature() {
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    const auto typed = ReadNumber(text(feed_tab::FeedTemperature));
    if (!typed) {
        // A text that is no number is refused: the field shows the stored temperature again,
        // which changes nothing of the project.
        auto feed = currentFeed();
        const OnlyShowing showing(form_.CurrentProject);
        show(feed_tab::FeedTemperature, (feed ? feed->Temperature() : item()->WaterFed()->Temperature())->Value());
        return true;
    }
    double temperature = *typed;
    bool accepted = false;
    const std::string code =
        CheckFeedTemperature(temperature, form_.CurrentProject->Temperature_Unit(), accepted);
    if (!code.empty() && !accepted) {
        setText(feed_tab::FeedTemperature, storage::ShowPlainNumber(temperature));
        prompts().message(code, MsgButtons::OK, MsgIcon::None, "Wrong Temperature");
        form_.state.setFocus(feed_tab::FeedTemperature);
        return false;
    }
    if (!code.empty()) prompts().message(code, MsgButtons::OK, MsgIcon::None, "Temperature Warning");
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feed = currentFeed();
    auto stored = feed ? feed->Temperature() : item()->WaterFed()->Temperature();
    if (std::fabs(stored->Value() - temperature) > kTemperatureStep) ApplyFeedTemperature();
    return true;
}

void FeedFieldsPanel::ApplyFeedTemperature() {
    const auto typed = ReadNumber(text(feed_tab::FeedTemperature));
    if (!typed) return;
    const double temperature = *typed;
    auto caseItem = item();
    auto feed = currentFeed();
    if (caseItem->EnterIons() && feed) {
        const double oldTemperature = feed->Temperature()->Value();
        feed->Temperature()->Value(temperature);
        bool noCarbonate = false;
        const bool speciated = tab_.feedPH().SpeciateCarbonateBoronAtPH(feed, noCarbonate);
        if (speciated || noCarbonate) {
            // The blend is made again at its new temperature: the carbonate of the other feed
            // waters settles at it too, which moves the blend's pH and dissolved solids even
            // when this feed has no carbonate of its own.
            caseItem->CalWaterMixture();
            FreshRawFeedTds(*caseItem);
            if (!noCarbonate) {
                tab_.ionGrid().ComputeIonTableValues(feed);
                tab_.ionGrid().SumFeedIonConcentrations();
                tab_.ionGrid().refreshIonGrid();
                // The carbonate split at the new temperature moves the anions' charge and
                // the dissolved solids (carbon dioxide is none).
                tab_.chargeBalance().ShowChargeBalance();
            }
            show(feed_tab::Tds, tab_.feedWater().CalcBlendedFeedTDS());
            tab_.feedWater().ShowBlendedPH(caseItem);
            tab_.feedWater().ShowFeedTemperature(caseItem);
        } else {
            feed->Temperature()->Value(oldTemperature);
        }
    } else {
        if (feed) feed->Temperature()->Value(temperature);
        caseItem->WaterFed()->Temperature()->Value(temperature);
    }
    const double shown = feed ? feed->Temperature()->Value() : caseItem->WaterFed()->Temperature()->Value();
    show(feed_tab::FeedTemperature, shown);
}

void FeedFieldsPanel::WarnMultiFeedTemperature(double temperature, bool showWarning) {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    if (feeds->Count() == 1) {
        // The blend of one feed is that feed, at its temperature: the file keeps both.
        feeds->Item(1)->Temperature()->Value(temperature);
        caseItem->WaterFed()->Temperature()->Value(temperature);
        show(feed_tab::FeedTemperature, temperature);
        return;
    }
    if (showWarning && feeds->Count() > 1)
        prompts().message(
            "Because you have used multiple feeds in this project the temperature of individual feed cannot be "
            "changed with this change. ",
            MsgButtons::OK, MsgIcon::None, "Warning");
    caseItem->Fed_Adjusted()->Temperature()->Value(temperature);
}

// ---------------------------------------------------------------- percentage

void FeedFieldsPanel::checkFeedPercentage() {
    auto feeds = item()->WaterFeeds();
    const auto percent = storage::ReadField(kFeedFields, FeedPercent, text(feed_tab::FeedPercent));
    if (percent.isNumber()) {
        if (feeds->Count() > 1) {
            if (percent.accepted()) {
                // The blend of the new shares, as GO and the calculation take it.
                tab_.severalFeeds().RebalanceFeedFractions(percent.value, form_.CurrentFeedNum);
                tab_.severalFeeds().RefreshBlendedFeed(false);
            } else {
                prompts().message(kPercentageOutOfRange, MsgButtons::OK, MsgIcon::None);
            }
        } else if (feeds->Count() == 1) {
            feeds->Item(1)->Feeding_Fraction(1.0F);
        }
    }
    auto feed = currentFeed();
    // Shown here without a 0 before the separator (".5").
    setText(feed_tab::FeedPercent, feed ? storage::ShowNumber(feed->Feeding_Fraction() * 100.0, "#.0#") : "100");
}

}  // namespace drev::rules::form
