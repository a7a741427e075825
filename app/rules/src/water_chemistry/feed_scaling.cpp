// The scaling calculation of a case: preparation of the raw and the adjusted feed, the
// concentration factor, the treatment of the adjusted feed by mode, and the boron split.
// Sources: mass balances (the concentration factor 1 / (1 − recovery)); the chemistry it
// calls names its own sources. No fitted numbers here.
#include "drev/rules/water_chemistry/feed_scaling.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/runtime/network_parts.h"
#include "drev/rules/water_chemistry/feed_solutes.h"
#include "drev/storage/formatting.h"

namespace drev::rules {

using namespace scaling_steps;

namespace scaling_errors {

std::string LsiNotConvergedText(std::int32_t rounds) {
    return "Reject LSI does not converge after " + std::to_string(rounds) + " rounds of LSI calculation.";
}

std::string ConcentrateBeyondWaterText(double concentrateTds, double factor) {
    return "The concentrate at this recovery would hold " + storage::FormatByMagnitude(concentrateTds) +
           " mg/L of dissolved solids (the feed's concentrated " + storage::FormatByMagnitude(factor) +
           " times), more than water can hold. Lower the recovery.";
}

std::string StiffDavisNotConvergedText(std::int32_t rounds) {
    return "Reject Stiff Davis does not converge after " + std::to_string(rounds) +
           " rounds of Stiff Davis calculation.";
}

}  // namespace scaling_errors

namespace {

constexpr const char* kScalingSource = "CalcScaling";

// The most dissolved solids a water can hold [mg/L]: a litre's whole mass. A water's
// molality, and with it its ionic strength and every index, is defined below it only.
constexpr double kMostDissolvedSolids = 1e6;

// The raw feed's carbonate equilibrium counts carbonate and bicarbonate as absent below
// these [mg/L].
constexpr double kTraceCarbonate = 1e-8;
constexpr double kTraceBicarbonate = 1e-8;

// The next trial pH of a dosing search, held within the range the chemistry covers.
double nextTrialPH(double pH, double step, double error) {
    return std::clamp(chk::finite(pH - step * error, "trial pH"), kLowestTrialPH, kHighestTrialPH);
}

// The adjusted feed as the calculation starts it: the raw feed with the ions that balance
// its charge, at the scaling temperature.
void prepareAdjustedFeed(model::cDREVProjItem& item, float T) {
    auto raw = item.WaterFed();
    auto adjusted = item.Fed_Adjusted();
    item.CpWaterData(raw, adjusted, true);
    adjusted->Temperature()->Value(static_cast<double>(T));
}

// The adjusted feed made again as the calculation started it, keeping its pH: every round
// of a dosing search, and the dose at the pH it found, treat the water that dosing to that
// pH treats, so that a calculation to the pH found gives the dose the search found.
void resetAdjustedFeed(model::cDREVProjItem& item, float T) {
    auto adjusted = item.Fed_Adjusted();
    const double pH = adjusted->pH();
    prepareAdjustedFeed(item, T);
    adjusted->pH(pH);
}

// A water holding a copy of the adjusted feed, to put it back when a search fails. It is
// obtained as the data model hands out new waters: the feeds' scratch slot is emptied and
// read back.
std::shared_ptr<model::cWater> backupOfAdjustedFeed(model::cDREVProjItem& item) {
    auto feeds = item.WaterFeeds();
    feeds->Stream(nullptr);
    auto backup = feeds->Stream();
    auto adjusted = item.Fed_Adjusted();
    item.CpWaterData(adjusted, backup, false);
    return backup;
}

// A failed search puts the adjusted feed back as its first evaluation left it, and the
// case's dose back as the calculation found it: no failed search leaves the dose of a pH
// it only tried (an acid "dosed" upwards is a negative dose of grams per litre).
void restoreAdjustedFeed(model::cDREVProjItem& item, std::shared_ptr<model::cWater>& backup, double doseBefore) {
    auto adjusted = item.Fed_Adjusted();
    item.CpWaterData(backup, adjusted, false);
    item.AcidAdded()->Value(doseBefore);
}

// A dosing search: the concentrate index it aims at (mode 2 the LSI, mode 4 the S&DSI)
// and what the two searches do differently.
struct DosingSearch {
    model::Property<double> model::cWater::*index;   // the concentrate's index, Lsi or StiffDavis
    // The trial pH moves against the index error: pH − step × (index − target).
    double step;
    // An error of the first evaluation ends the LSI search; the S&DSI search does not test
    // it and ends at its first round.
    bool firstErrorEnds;
    // One round at the trial pH: the LSI search doses and forms the concentrate; the
    // S&DSI search evaluates fully (saturations and S&DSI).
    double (*round)(model::cDREVProjItem& item, double CF, float T, std::int32_t& ErrNum, std::string& ErrText);
    std::string (*notConvergedText)(std::int32_t rounds);
};

constexpr DosingSearch kLsiSearch{&model::cWater::Lsi, 0.6, true, DoseAndFormConcentrate,
                                  scaling_errors::LsiNotConvergedText};
constexpr DosingSearch kStiffDavisSearch{&model::cWater::StiffDavis, 0.5, false, CalcDosedRejectLSI,
                                         scaling_errors::StiffDavisNotConvergedText};

// The dose to the adjusted feed's pH and the concentrate it leaves (mode 1): a pH equal to
// the raw feed's is the undosed feed. A dosing search finishes with it at the pH it found,
// so the figures it leaves are those a dose to that pH gives again.
void doseAtAdjustedPH(model::cDREVProjItem& item, double CF, float T, std::int32_t& ErrNum, std::string& ErrText) {
    if (item.Fed_Adjusted()->pH() == item.WaterFed()->pH())
        CalcScalingAtFeedPH(item, T, CF, ErrNum, ErrText);
    else
        item.Fed_Rejected()->Lsi(CalcDosedRejectLSI(item, CF, T, ErrNum, ErrText));
}

double concentrateIndex(model::cDREVProjItem& item, const DosingSearch& search) {
    return ((*item.Fed_Rejected()).*search.index)();
}

// Modes 2 and 4: the adjusted feed's pH is moved until the concentrate's index is within
// tol of the target. Each round makes the adjusted feed again from the balanced raw feed
// (the first round too: the first evaluation's dose is not dosed over), re-speciates it at
// the trial pH, doses it and forms the concentrate, so the index each round judges is the
// one its pH's dose gives. ErrNum set, or round maxRounds + 1 (error 104), ends the search
// with the adjusted feed put back as the first evaluation left it (and so does an error
// raised by the chemistry, which then goes on to the caller); otherwise the adjusted feed
// is evaluated once more at the pH found and the concentrate keeps the index that dose
// gives (within tol of the target), the figure any later calculation at that pH gives.
void doseToConcentrateIndex(model::cDREVProjItem& item, const DosingSearch& search, double CF, float T, double pH,
                            double target, double tol, std::int16_t maxRounds, std::int32_t& ErrNum,
                            std::string& ErrText) {
    const double doseBefore = item.AcidAdded()->Value();
    auto adjusted = item.Fed_Adjusted();
    adjusted->pH(pH);
    item.Fed_Rejected()->Lsi(CalcDosedRejectLSI(item, CF, T, ErrNum, ErrText));
    if (search.firstErrorEnds && ErrNum != 0) return;

    double error = concentrateIndex(item, search) - target;
    std::shared_ptr<model::cWater> backup;
    if (std::fabs(error) >= tol) {
        backup = backupOfAdjustedFeed(item);
        std::int32_t rounds = 0;
        try {
            while (std::fabs(error) >= tol) {
                ++rounds;
                resetAdjustedFeed(item, T);
                adjusted->pH(nextTrialPH(adjusted->pH(), search.step, error));
                search.round(item, CF, T, ErrNum, ErrText);
                if (ErrNum != 0) break;
                if (rounds > maxRounds) {
                    ErrNum = scaling_errors::NotConverged;
                    ErrText = search.notConvergedText(rounds);
                    break;
                }
                error = concentrateIndex(item, search) - target;
            }
        } catch (const std::exception&) {
            // A trial pH whose water the chemistry cannot evaluate (an ionic strength
            // driven below 0) fails the search like a numbered error: the adjusted feed
            // and the dose as they were, then the error goes on to the caller.
            restoreAdjustedFeed(item, backup, doseBefore);
            throw;
        }
    }

    if (std::fabs(error) >= tol && ErrNum != 0) {
        if (backup) restoreAdjustedFeed(item, backup, doseBefore);
    } else {
        resetAdjustedFeed(item, T);
        doseAtAdjustedPH(item, CF, T, ErrNum, ErrText);
    }
}

// The adjusted feed's boron split into boric acid and borate at its pH.
void splitBoron(model::cDREVProjItem& item, const std::string& sCat, const std::string& sAnion) {
    auto adjusted = item.Fed_Adjusted();
    auto boricAcid = feed_detail::soluteOf(*adjusted, "H3BO3", kScalingSource);
    auto borate = feed_detail::soluteOf(*adjusted, "H2BO3", kScalingSource);
    const double boron = boricAcid->Concentration()->Value() + borate->Concentration()->Value();
    const double neutral = BoronNeutralFraction(adjusted->pH(), sCat, sAnion, *adjusted);
    boricAcid->Concentration()->Value(neutral * boron);
    borate->Concentration()->Value((1.0 - neutral) * boron);
}

bool calcScaling(model::cDREVProjItem& item, std::int32_t mode, float T, double pH, double target, double rmCa,
                 double rmMg, const std::string& sCat, const std::string& sAnion, std::int32_t& ErrNum,
                 std::string& ErrText, std::int16_t maxRounds, double tol) {
    auto raw = item.WaterFed();
    if (raw->Impurities()->Count() == 0) item.CalWaterMixture();
    raw->Lsi(CalcLSIonWaterConc(*raw, 1.0, static_cast<float>(raw->Temperature()->Value()), ErrNum, ErrText));
    raw->CalcGasEquilibrium(model::CalEquilibrium::calCOO, ErrNum, ErrText, kTraceCarbonate, kTraceBicarbonate);
    raw->CalOHonPH();
    raw->CalBalanceIonConc(sCat, sAnion);
    auto adjusted = item.Fed_Adjusted();
    prepareAdjustedFeed(item, T);

    // A recovery of 100 % or more, or a side stream that leaves no concentrate, gives no
    // concentrate to evaluate.
    const std::optional<double> factor = ConcentrationFactor(item);
    if (!factor) {
        ErrNum = scaling_errors::RecoveryBeyondLimit;
        ErrText = scaling_errors::RecoveryBeyondLimitText;
        return false;
    }
    const double CF = *factor;
    // Nor a concentrate of more dissolved solids than water can hold.
    const double concentrateTds = CF * adjusted->TDS()->Value();
    if (!(concentrateTds < kMostDissolvedSolids)) {
        ErrNum = scaling_errors::RecoveryBeyondLimit;
        ErrText = scaling_errors::ConcentrateBeyondWaterText(concentrateTds, CF);
        return false;
    }

    switch (mode) {
        case smNoChemicals:
            adjusted->pH(raw->pH());
            CalcScalingAtFeedPH(item, T, CF, ErrNum, ErrText);
            break;
        case smDoseToPH:
            adjusted->pH(pH);
            doseAtAdjustedPH(item, CF, T, ErrNum, ErrText);
            break;
        case smSoftening:
            item.WaterSoftening(rmCa, rmMg);
            CalcScalingAtFeedPH(item, T, CF, ErrNum, ErrText);
            break;
        case smDoseToLSI:
            doseToConcentrateIndex(item, kLsiSearch, CF, T, pH, target, tol, maxRounds, ErrNum, ErrText);
            if (ErrNum != 0) return false;
            break;
        case smDoseToSDSI:
            doseToConcentrateIndex(item, kStiffDavisSearch, CF, T, pH, target, tol, maxRounds, ErrNum, ErrText);
            if (ErrNum != 0) return false;
            break;
        default:
            break;
    }

    splitBoron(item, sCat, sAnion);
    return true;
}

}  // namespace

std::optional<double> scaling_steps::ConcentrationFactor(model::cDREVProjItem& item) {
    // IEEE division: a zero denominator gives an infinite or undefined factor, refused below.
    double CF = 1.0 / (1.0 - item.ScalingRecovery());
    auto system = item.System();
    auto passes = system->Passes();
    // The pass recycle and pass 2's concentrate as the flow network makes them
    // (drev/runtime/network_parts.h): a recycle flow the form does not show (another option,
    // a flow beyond pass 2's concentrate) makes none, or no more than that concentrate.
    if (runtime::PassRecycleOn(*system)) {
        const double feed = system->feed_stream()->Flow()->Value();
        const double permeate = system->permeate_stream()->Flow()->Value();
        const double lastConcentrate = runtime::PassConcentrateFlow(*system, passes->Count());
        const double sideStream = runtime::PassRecycleFlow(*system);
        CF = feed / ((feed - permeate) - (lastConcentrate - sideStream));
    }
    if (!std::isfinite(CF) || CF <= 0.0) return std::nullopt;
    return CF;
}

double cDREVFeed::BoronNeutralFraction(double pH, const std::string& sCat, const std::string& sAnion,
                                       const std::shared_ptr<model::cWater>& water) {
    if (!water) raise(err::ObjectNotSet, "No water to split its boron.", "BoronNeutralFraction");
    return scaling_steps::BoronNeutralFraction(pH, sCat, sAnion, *water);
}

double cDREVFeed::CalcLSIonWaterConc(const std::shared_ptr<model::cWater>& water, double CF, float T,
                                     std::int32_t& ErrNum, std::string& ErrText) {
    if (!water) raise(err::ObjectNotSet, "No water to give its Langelier index.", "CalcLSIonWaterConc");
    return scaling_steps::CalcLSIonWaterConc(*water, CF, T, ErrNum, ErrText);
}

bool cDREVFeed::CalcScaling(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float T,
                            double pH, double target, double rmCa, double rmMg, const std::string& sCat,
                            const std::string& sAnion, std::int32_t& ErrNum, std::string& ErrText,
                            std::int16_t maxRounds, double tol) {
    try {
        if (!item) raise(err::ObjectNotSet, "No case to calculate its scaling.", kScalingSource);
        return calcScaling(*item, mode, T, pH, target, rmCa, rmMg, sCat, sAnion, ErrNum, ErrText, maxRounds, tol);
    } catch (const Error& e) {
        ErrNum = static_cast<std::int32_t>(e.Number);
        ErrText = e.Description;
    } catch (const std::bad_alloc&) {
        ErrNum = static_cast<std::int32_t>(err::OutOfMemory);
        ErrText = standardDescription(err::OutOfMemory);
    } catch (const std::exception& e) {
        ErrNum = static_cast<std::int32_t>(err::InvalidArgument);
        ErrText = e.what();
    }
    return false;
}

}  // namespace drev::rules
