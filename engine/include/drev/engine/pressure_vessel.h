#pragma once
/// Pressure vessel: membrane elements in series (the concentrate of each element feeds
/// the next) whose permeates are collected in one permeate tube.
///
/// The vessel solves its elements one after another and keeps a model of the hydraulic
/// losses on the permeate side: friction and acceleration in each element's stretch of
/// permeate tube, and contraction/expansion plus friction in the interconnectors and in
/// the adapter at the permeate outlet. The losses raise the permeate pressure each
/// element works against. The permeate leaves at element n of an odd stage and at
/// element 1 of an even stage; pressures are walked from the outlet end with the losses
/// last computed (none before the first calculation), and moved along with the feed
/// pressure as they moved between the last two calculations (a pump's steps). When the
/// losses of the new solution move the walked pressures by more than the tolerance, the
/// elements are solved again, for at most MaxPermeatePressureRounds rounds, at pressures
/// stepped towards the walked ones by a share found from the last two rounds (where the
/// losses are a large share of the driving pressure the plain step swings); a vessel
/// solved only once thus works against its own losses, and a vessel that is visited again
/// starts from the losses of its last visit. The tolerance is PermeatePressureTolerance;
/// a pump's loop asks for SettledPressureTolerance before it closes.
///
///   Re = d · v · 62.4 / 0.00067197,   f = 1 / (1.82 · log10 Re − 1.64)²
///   tube:      ΔP = v² · 31.2 · f · (L/12) / D / 4651.2 + (ve²/2 + ve·vu) · 124.8 / 4651.2
///   connector: ΔP = (0.5 (1 − β²) + L · f / d + (1 − β_out²)²) · vc² · 31.2 / 4651.2
/// with flows in ft³/s (gpm / 448.83114), diameters and lengths in inches (divided by 12
/// to feet where the formula wants feet), losses in psi.
///
/// Sources: the friction loss is the Darcy–Weisbach equation with the smooth-tube friction
/// factor of Filonenko (1954), f = (1.82 log10 Re − 1.64)⁻², for turbulent flow; the
/// expansion loss (1 − β²)² is the Borda–Carnot loss and 0.5 (1 − β²) the usual
/// approximation of a sudden contraction's loss; water at 62.4 lb/ft³ and 0.00067197
/// lb/(ft·s) (about 1.0 mPa·s, water near 20 °C). The program applies these at every
/// Reynolds number of the permeate flow.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drev/engine/keyed_lists.h"

namespace drev::engine {

class Element;
class Stream;

class Pressure_Vessel {
public:
    /// Gallons per minute in one cubic foot per second.
    static constexpr double GpmPerCubicFootPerSecond = 448.83114;
    /// The permeate pressures have settled when none moves by more than this, psi.
    static constexpr double PermeatePressureTolerance = 0.01;
    /// Rounds of element solutions in one calculation at most; the last one stands.
    static constexpr int MaxPermeatePressureRounds = 20;
    /// The pressures are moved along with the feed pressure from the last two calculations
    /// for a change of the feed pressure of at most this many times theirs.
    static constexpr double MaxPredictionSpans = 2;
    /// The smallest share of the residual a round steps by.
    static constexpr double MinRelaxation = 1.0 / 16;
    /// A vessel inside a pump's loop has settled when the pressures walked from its last
    /// losses lie within this of those its elements worked against, psi.
    static constexpr double SettledPressureTolerance = 0.0002;

    /// `components` is the run's component list, from which the vessel's permeate and
    /// its elements' streams are made; it must outlive the vessel.
    explicit Pressure_Vessel(const colComponents& components);
    ~Pressure_Vessel();
    Pressure_Vessel(const Pressure_Vessel&) = delete;
    Pressure_Vessel& operator=(const Pressure_Vessel&) = delete;

    /// The elements in series, position 1 at the feed end.
    colElements& Element() { return elements_; }
    const colElements& Element() const { return elements_; }
    /// The first element; error 9 with a clear text when the vessel has none.
    engine::Element& FirstElement();

    Stream* Feed_Stream = nullptr;          // the vessel feed (element 1's feed); not owned
    Stream& Permeate_Stream() { return *permeate_; }  // the vessel's own collected permeate
    const Stream& Permeate_Stream() const { return *permeate_; }
    Stream* Concentrate_Stream = nullptr;   // the last element's concentrate; not owned
    double PermeatePressure = 0;            // stored only
    /// Multiplies PermeatePressureTolerance: 1 for the program; the run's setting, given
    /// by the reader.
    double ToleranceFactor = 1;
    /// Set by the calculation order for the vessel's next calculation: it solves its
    /// elements until the pressures are within SettledPressureTolerance (a pump holding its
    /// pressure until the losses in its loop have settled).
    bool Settling = false;
    std::int32_t StageNumber = 0;           // its parity selects the permeate outlet end

    /// Solves the elements in flow order. 0 solved; 3 element 1 passes no permeate; 4
    /// element 1 passes its whole feed; any other code is an element's, returned at once.
    std::int16_t perform_calculations(bool& Refine);
    /// A stage that receives no water: the vessel's feed takes `feed`'s water with no
    /// flow, every element passes it on untreated, and no permeate leaves; nothing is
    /// solved and the permeate-side pressures stay as they were.
    void CarryNoFlow(const Stream& feed);
    /// How many times the last calculation solved its elements (1 when the permeate
    /// pressures it started from held).
    int PermeatePressureRounds() const { return rounds_; }
    /// How far the pressures walked from the losses of the last calculation lie from
    /// those its elements worked against, psi (0 when element 1 passed nothing or
    /// everything).
    double PermeatePressureChange() const { return change_; }
    /// True when PermeatePressureChange is within SettledPressureTolerance (times the
    /// tolerance factor).
    bool PermeatePressuresSettled() const { return change_ <= SettledPressureTolerance * ToleranceFactor; }

private:
    /// Stores in `element` its tube loss `DPFlow` and connector loss `DPconnector`
    /// (psi) for the permeate collected up to and including it.
    void CalculatePermeateDPs(engine::Element& element, const Stream& collected, bool outletEnd);
    /// When element 1 passes nothing or everything, the elements behind it are not
    /// solved; their streams pass the feed on unchanged so that none keeps a stale state.
    void passFeedThroughRest();
    /// Walks the permeate pressures from `outletPressure` with the elements' stored
    /// losses into `pressures_` (by position − 1); returns the largest difference from the
    /// pressures the elements hold, psi.
    double walkPermeatePressures(double outletPressure, bool evenStage);
    /// Moves `pressures_` along with the feed pressure as they moved between the last two
    /// calculations (nothing before there are two, or for a large jump of the feed pressure).
    void predictFromLastCalculations(double feedPressure, double outletPressure);
    /// Keeps the walked pressures of a finished calculation at its feed pressure.
    void rememberCalculation(double feedPressure);
    /// Sets `pressures_` (walked) to the pressures of the next round.
    void relaxedStep();

    // Walked pressures by element position − 1 at a feed pressure, psi.
    struct Walked {
        double feedPressure = 0;
        std::vector<double> pressures;
    };

    colElements elements_;
    std::unique_ptr<Stream> permeate_;
    std::vector<double> pressures_;   // psi, walked permeate pressures by element position − 1
    std::vector<double> residual_;    // psi, walked less worked-against pressures of the last round
    double relaxation_ = 1;           // share of the residual the next round steps by
    std::optional<Walked> lastWalked_, earlierWalked_;   // of the last two finished calculations
    int rounds_ = 0;
    double change_ = 0;               // psi, see PermeatePressureChange
};

}  // namespace drev::engine
