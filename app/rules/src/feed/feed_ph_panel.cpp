// A feed's pH and what hangs on it: the carbonate species (CO2, HCO3, CO3) and the split of
// its boron into boric acid and borate; and the feed pH field as it is applied.
#include "drev/rules/feed/feed_ph_panel.h"

#include <cstdint>
#include <string>

#include "drev/base/error.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "drev/rules/water_chemistry/feed_solutes.h"
#include "drev/rules/feed/feed_text.h"

namespace drev::rules::form {

using namespace feed_text;

namespace {

// The carbonate species are re-derived from CO3 rather than HCO3 at or above this pH.
constexpr double kCarbonateBasisPH = 10.5;

// What starts the log entry of a speciation at the feed's pH that failed on a fault of the
// program.
constexpr const char* kFeedPHLogPrefix = "On the feed's pH: ";

// "7.4" stands in the pH field without a feed.
constexpr const char* kNoFeedPH = "7.4";

}  // namespace

FeedPHPanel::FeedPHPanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {}

void FeedPHPanel::reportError(long number, const std::string& description) {
    if (quiet_) return;
    // Told in the engineer's words (a fault of the program logged); the speciation goes on.
    const ToldFault fault = TellCalculationFault(
        number, description, "The carbonate and boron of the feed could not be worked out at its pH: DREV failed");
    prompts().message(fault.message, MsgButtons::OK, MsgIcon::None);
    if (fault.ofTheProgram) LogFault(fault, kFeedPHLogPrefix);
}

// ---------------------------------------------------------------- pH

bool FeedPHPanel::SetWaterPH(const std::shared_ptr<model::cWater>& water, double pH) {
    bool noCarbonate = false;
    return setWaterPH(water, pH, noCarbonate);
}

bool FeedPHPanel::setWaterPH(const std::shared_ptr<model::cWater>& water, double pH, bool& noCarbonate) {
    if (!water) return false;
    const double oldPH = water->pH();
    water->pH(pH);
    if (SpeciateCarbonateBoronAtPH(water, noCarbonate)) {
        water->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
        DesignChanged(*item());
        tab_.ionGrid().ComputeIonTableValues(water);
        tab_.chargeBalance().ShowChargeBalance();
        setText(feed_tab::Tds, storage::ShowNumber(tab_.feedWater().CalcBlendedFeedTDS(), "0"));
        return true;
    }
    // A water without carbonate keeps the new pH; the boron split is already written.
    if (!noCarbonate) water->pH(oldPH);
    return false;
}

bool FeedPHPanel::SpeciateCarbonateBoronAtPH(const std::shared_ptr<model::cWater>& water, bool& noCarbonate) {
    bool result = false;
    double boronTotal = 0.0;
    try {
        const std::int16_t boricAcid = water->fdSoluteIndex("H3BO3");
        const std::int16_t borate = water->fdSoluteIndex("H2BO3");
        double carbonate = 0.0, bicarbonate = 0.0;
        auto solutes = water->Impurities();
        for (int k = 1; k <= solutes->Count(); ++k) {
            auto solute = solutes->Item(k);
            const double c = solute->Concentration()->Value();
            if (k == boricAcid || k == borate) boronTotal += c;
            const std::string name = feed_detail::upperName(*solute);
            if (name == "CO3") carbonate = c;
            else if (name == "HCO3") bicarbonate = c;
        }
        if (carbonate < g_MinCO3Conc && bicarbonate < g_MinHCO3Conc) {
            noCarbonate = true;
        } else {
            const bool bothPresent = carbonate > g_MinCO3Conc && bicarbonate > g_MinHCO3Conc;
            model::CalEquilibrium basis = model::CalEquilibrium::calCO3;   // from HCO3
            if (!(bicarbonate > g_MinHCO3Conc) || (bothPresent && water->pH() >= kCarbonateBasisPH))
                basis = model::CalEquilibrium::calHCO3;                    // from CO3
            std::int32_t number = 0;
            std::string description;
            water->CalcGasEquilibrium(basis, number, description, g_MinCO3Conc, g_MinHCO3Conc);
            if (number != 0) raise(number, description, "Calculating Solution on pH");
            result = true;
        }
    } catch (const Error& e) {
        result = false;
        reportError(e.Number, e.Description);
    }
    if (!splitBoron(water, boronTotal)) return false;
    return result;
}

bool FeedPHPanel::splitBoron(const std::shared_ptr<model::cWater>& water, double boronTotal) {
    try {
        const double neutral =
            cDREVFeed().BoronNeutralFraction(water->pH(), form_.BalanceCation, form_.BalanceAnion, water);
        auto solutes = water->Impurities();
        solutes->Item(water->fdSoluteIndex("H3BO3"))->Concentration()->Value(boronTotal * neutral);
        solutes->Item(water->fdSoluteIndex("H2BO3"))->Concentration()->Value((1.0 - neutral) * boronTotal);
        return true;
    } catch (const Error& e) {
        reportError(e.Number, e.Description);
        return false;
    }
}

// ---------------------------------------------------------------- the feed pH field

void FeedPHPanel::ApplyFeedPH() {
    const auto typed = storage::ReadField(kFeedFields, FeedPH, text(feed_tab::FeedPH));
    if (!typed.isNumber()) return;
    const double pH = typed.value;
    const bool caseExists = form_.CurrentProject && rules::state().CurCase >= 1 &&
                            rules::state().CurCase <= form_.CurrentProject->Proj_Cases()->Count();
    auto feed = caseExists ? currentFeed() : nullptr;
    if (!typed.accepted()) {
        setText(feed_tab::FeedPH, feed ? storage::ShowPlainNumber(feed->pH()) : kNoFeedPH);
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
    form_.ScalingFeedOK = tab_.feedWater().CheckFeedCarbonate();
    bool noCarbonate = false;
    if (setWaterPH(feed, pH, noCarbonate)) {
        tab_.ionGrid().ComputeIonTableValues(feed);
        caseItem->CalWaterMixture();
        auto blend = caseItem->WaterFed();
        // The blend's TDS follows its new carbonate and borate species, as after an ion
        // entry (the raw feed's TDS of the reports is this one).
        blend->TDS()->Value(tab_.feedWater().CalcBlendedFeedTDS());
        blend->IonStrength(0.0);
        show(feed_tab::Tds, blend->TDS()->Value());
        setText(feed_tab::BlendedPH, storage::ShowPlainNumber(blend->pH()));
        caseItem->Fed_Adjusted()->pH(blend->pH());
        setOtherText(scaling_tab::AdjustedPH, storage::FormatByMagnitude(caseItem->Fed_Adjusted()->pH()));
        tab_.ionGrid().SumFeedIonConcentrations();
        tab_.ionGrid().refreshIonGrid();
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
    // The blend as it now stands: of the new pH where this feed has no carbonate to split,
    // else of the pH held before.
    FreshRawFeedTds(*caseItem);
    show(feed_tab::Tds, tab_.feedWater().CalcBlendedFeedTDS());
    tab_.feedWater().ShowBlendedPH(caseItem);
    setText(feed_tab::FeedPH, storage::ShowPlainNumber(feed->pH()));
}

}  // namespace drev::rules::form
