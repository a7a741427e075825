// The fields of the feed-water panel: what a change, Enter and leaving a field do, and
// how the TDS, the feed temperature, the feed percentage and the feed pH are stored.
#include <cmath>
#include <string>

#include "drev/rules/configuration/configuration_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/prompts.h"
#include "drev/rules/run/design_checks.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "feed_text.h"

namespace drev::entry::form {

using namespace feed_text;
using storage::ReadNumber;

namespace {

constexpr int kEnter = 13;
constexpr int kDown = 40;
// A feed temperature closer than this to the stored one [°C or °F] is not stored again.
constexpr double kTemperatureStep = 0.1;
// "7.4" stands in the pH field without a feed.
constexpr const char* kNoFeedPH = "7.4";

constexpr const char* kPercentageOutOfRange =
    "The feed percentage must be between 0 and 100. The entry was not stored.";

}  // namespace

// ---------------------------------------------------------------- events

void FeedTab::txtFeed_Change(int index) {
    const std::string& value = text("txtFeed", index);
    switch (index) {
    case SystemTemperature:
        entry::state().ProjChanged = true;
        break;
    case Tds:
    case FeedTemperature:
    case FeedPercent:
    case FeedPH:
        if (ReadNumber(value)) entry::state().ProjChanged = true;
        break;
    case FeedFlow:
        if (ReadNumber(value)) {
            setOtherText(configuration_tab::SystemFeedFlow, value);
            entry::state().ProjChanged = true;
        }
        break;
    default:
        break;
    }
}

void FeedTab::txtFeed_GotFocus(int /*index*/) {
    // The widgets select the whole text when a field gets the focus.
}

void FeedTab::txtFeed_KeyDown(int /*index*/, int& keyCode, int /*shift*/) {
    if (keyCode == kEnter) keyCode = kDown;
}

void FeedTab::txtFeed_KeyPress(int index, int& keyAscii) {
    if (keyAscii != kEnter) return;
    // Enter moves the focus on only where the field says so; elsewhere it stays.
    if (!ReadNumber(text("txtFeed", index))) {
        keyAscii = 0;
        return;
    }
    switch (index) {
    case Tds:
        if (item()->EnterIons()) keyAscii = 0;
        else applyTDS();
        break;
    case FeedTemperature:
    case FeedPercent:
        break;   // taken when the field is left
    case FeedPH:
        ApplyFeedPH();
        break;
    default:
        keyAscii = 0;
        break;
    }
}

bool FeedTab::txtFeed_LostFocus(int index) {
    switch (index) {
    case Tds:
        applyTDS();
        return true;
    case FeedTemperature:
        return checkFeedTemperature();
    case FeedPercent:
        checkFeedPercentage();
        return true;
    case FeedPH:
        if (ReadNumber(text("txtFeed", FeedPH))) ApplyFeedPH();
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------- TDS

void FeedTab::applyTDS() {
    const auto tds = ReadNumber(text("txtFeed", Tds));
    auto caseItem = item();
    if (!tds || caseItem->EnterIons()) return;
    auto blend = caseItem->WaterFed();
    blend->TDS()->Value(*tds);
    ResetFeedToNaCl(*tds);
    ComputeIonTableValues(blend);
    SumFeedIonConcentrations();
    refreshIonGrid();
}

// ---------------------------------------------------------------- temperature

bool FeedTab::checkFeedTemperature() {
    const auto typed = ReadNumber(text("txtFeed", FeedTemperature));
    if (!typed) return true;   // not a number: nothing is stored, the text stays as typed
    double temperature = *typed;
    bool accepted = false;
    const std::string code =
        CheckFeedTemperature(temperature, form_.CurrentProject->Temperature_Unit(), accepted);
    if (!code.empty() && !accepted) {
        setText("txtFeed", FeedTemperature, storage::ShowPlainNumber(temperature));
        prompts().message(code, MsgButtons::OK, MsgIcon::None, "Wrong Temperature");
        form_.state.setFocus({"txtFeed", FeedTemperature});
        return false;
    }
    if (!code.empty()) prompts().message(code, MsgButtons::OK, MsgIcon::None, "Temperature Warning");
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feed = currentFeed();
    auto stored = feed ? feed->Temperature() : item()->WaterFed()->Temperature();
    if (std::fabs(stored->Value() - temperature) > kTemperatureStep) ApplyFeedTemperature();
    return true;
}

void FeedTab::ApplyFeedTemperature() {
    const auto typed = ReadNumber(text("txtFeed", FeedTemperature));
    if (!typed) return;
    const double temperature = *typed;
    auto caseItem = item();
    auto feed = currentFeed();
    if (caseItem->EnterIons() && feed) {
        const double oldTemperature = feed->Temperature()->Value();
        feed->Temperature()->Value(temperature);
        bool noCarbonate = false;
        const bool speciated = SpeciateCarbonateBoronAtPH(feed, noCarbonate);
        if (speciated || noCarbonate) {
            // A feed without carbonate has nothing to re-derive: its temperature stands.
            if (!noCarbonate) {
                caseItem->CalWaterMixture();
                ComputeIonTableValues(feed);
                SumFeedIonConcentrations();
                refreshIonGrid();
            }
            ShowFeedTemperature(caseItem);
        } else {
            feed->Temperature()->Value(oldTemperature);
        }
    } else {
        if (feed) feed->Temperature()->Value(temperature);
        caseItem->WaterFed()->Temperature()->Value(temperature);
    }
    const double shown = feed ? feed->Temperature()->Value() : caseItem->WaterFed()->Temperature()->Value();
    setText("txtFeed", FeedTemperature, shownIn(FeedTemperature, shown));
}

void FeedTab::WarnMultiFeedTemperature(double temperature, bool showWarning) {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    if (feeds->Count() == 1) {
        feeds->Item(1)->Temperature()->Value(temperature);
        setText("txtFeed", FeedTemperature, shownIn(FeedTemperature, temperature));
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

void FeedTab::checkFeedPercentage() {
    auto feeds = item()->WaterFeeds();
    const auto percent = storage::ReadField(kFeedFields, FeedPercent, text("txtFeed", FeedPercent));
    if (percent.isNumber()) {
        if (feeds->Count() > 1) {
            if (percent.accepted()) RebalanceFeedFractions(percent.value, form_.CurrentFeedNum);
            else prompts().message(kPercentageOutOfRange, MsgButtons::OK, MsgIcon::None);
        } else if (feeds->Count() == 1) {
            feeds->Item(1)->Feeding_Fraction(1.0F);
        }
    }
    auto feed = currentFeed();
    // Shown here without a 0 before the separator (".5").
    setText("txtFeed", FeedPercent, feed ? storage::ShowNumber(feed->Feeding_Fraction() * 100.0, "#.0#") : "100");
}

// ---------------------------------------------------------------- pH

void FeedTab::ApplyFeedPH() {
    const auto typed = storage::ReadField(kFeedFields, FeedPH, text("txtFeed", FeedPH));
    if (!typed.isNumber()) return;
    const double pH = typed.value;
    const bool caseExists = form_.CurrentProject && entry::state().CurCase >= 1 &&
                            entry::state().CurCase <= form_.CurrentProject->Proj_Cases()->Count();
    auto feed = caseExists ? currentFeed() : nullptr;
    if (!typed.accepted()) {
        setText("txtFeed", FeedPH, feed ? storage::ShowPlainNumber(feed->pH()) : kNoFeedPH);
        return;
    }
    if (!caseExists) return;
    auto caseItem = item();
    if (!caseItem->EnterIons()) {
        if (feed) feed->pH(pH);
        caseItem->WaterFed()->pH(pH);
        return;
    }
    if (!feed || pH == feed->pH()) return;

    const double heldPH = feed->pH();
    feed->pH(pH);
    caseItem->CalWaterMixture();
    form_.ScalingFeedOK = CheckFeedCarbonate();
    bool noCarbonate = false;
    if (setWaterPH(feed, pH, noCarbonate)) {
        ComputeIonTableValues(feed);
        caseItem->CalWaterMixture();
        auto blend = caseItem->WaterFed();
        // The blend's TDS follows its new carbonate and borate species, as after an ion
        // entry (the raw feed's TDS of the reports is this one).
        blend->TDS()->Value(CalcBlendedFeedTDS());
        blend->IonStrength(0.0);
        setText("txtFeed", BlendedPH, storage::ShowPlainNumber(blend->pH()));
        caseItem->Fed_Adjusted()->pH(blend->pH());
        setOtherText({"txtScale", 0}, storage::FormatByMagnitude(caseItem->Fed_Adjusted()->pH()));
        SumFeedIonConcentrations();
        refreshIonGrid();
        return;
    }
    if (!noCarbonate) {
        // The pH held before this entry comes back, with the carbonate and the boron split
        // at it, and the blend made again.
        feed->pH(heldPH);
        {
            // Its speciation was reported already when the new pH failed.
            struct Quiet {
                bool& flag;
                ~Quiet() { flag = false; }
            } quiet{quiet_ = true};
            bool ignored = false;
            SpeciateCarbonateBoronAtPH(feed, ignored);
        }
        caseItem->CalWaterMixture();
    }
    setText("txtFeed", FeedPH, storage::ShowPlainNumber(feed->pH()));
}

}  // namespace drev::entry::form
