#pragma once
/// Pressure vessel: membrane elements in series (the concentrate of each element feeds
/// the next) whose permeates are collected in one permeate tube.
///
/// The vessel solves its elements one after another and keeps a model of the hydraulic
/// losses on the permeate side: friction and acceleration in each element's stretch of
/// permeate tube, and contraction/expansion plus friction in the interconnectors and in
/// the adapter at the permeate outlet. The losses raise the permeate pressure each
/// element works against. The permeate leaves at element n of an odd stage and at
/// element 1 of an even stage; pressures are walked from the outlet end using the losses
/// of the previous calculation, so they converge over the repeated passes of the
/// sequential solution.
///
///   Re = d · v · 62.4 / 0.00067197,   f = 1 / (1.82 · log10 Re − 1.64)²
///   tube:      ΔP = v² · 31.2 · f · (L/12) / D / 4651.2 + (ve²/2 + ve·vu) · 124.8 / 4651.2
///   connector: ΔP = (0.5 (1 − β²) + L · f / d + (1 − β_out²)²) · vc² · 31.2 / 4651.2
/// with flows in ft³/s (gpm / 448.83114), diameters and lengths in inches (divided by 12
/// to feet where the formula wants feet), losses in psi.
#include <cstdint>
#include <memory>

#include "drev/engine/collections.h"

namespace drev::engine {

class Element;
class Stream;

class Pressure_Vessel {
public:
    /// Gallons per minute in one cubic foot per second.
    static constexpr double GpmPerCubicFootPerSecond = 448.83114;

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
    std::int32_t StageNumber = 0;           // its parity selects the permeate outlet end

    /// Solves the elements in flow order. 0 solved; 3 element 1 passes no permeate; 4
    /// element 1 passes its whole feed; any other code is an element's, returned at once.
    std::int16_t perform_calculations(bool& Refine);

private:
    /// Stores in `element` its tube loss `DPFlow` and connector loss `DPconnector`
    /// (psi) for the permeate collected up to and including it.
    void CalculatePermeateDPs(engine::Element& element, const Stream& collected, bool outletEnd);
    /// When element 1 passes nothing or everything, the elements behind it are not
    /// solved; their streams pass the feed on unchanged so that none keeps a stale state.
    void passFeedThroughRest();

    colElements elements_;
    std::unique_ptr<Stream> permeate_;
};

}  // namespace drev::engine
