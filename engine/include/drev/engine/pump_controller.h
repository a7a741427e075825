#pragma once
/// Variable pump controller: chooses the boost pressure ahead of a stage that brings a
/// controlled stream (the permeate of the pass) to its set-point flow.
///
/// A bracketing root search on the measured flow q(p): the pressure rises by half again
/// from 400 psi until the flow exceeds the set point (upper limit 2000 psi); the bracket
/// [PL, PH] around the set point is then narrowed with inverse quadratic interpolation
/// through the last three steps, a secant between the bracket ends, or bisection.
/// One call of `BoostPressure` is one step; the sequential solution calculates the loop
/// downstream and asks `LoopClosed`, which ends the search when
///     |SP − q| / (q + SP) < Tolerance / 100,
/// or gives up when the bracket has collapsed twice (it widens it once in between).
/// Only a loop test that found the loop open lets the next call take a step: when the
/// stage is solved again without one (a recycle loop that starts ahead of the stage and
/// ends inside the pump's loop goes round again), the pressure holds, so that every step
/// is judged on the flow that the converged recycle gives at that pressure.
/// A flow measured right after a change of pressure can still lag behind by a share of
/// the change in flow, when another loop of the calculation order runs inside the pump's
/// loop (a recycle or a second controlled pump that has not yet closed at the new
/// pressure); the calculation order then sets `WaitsForSettling`. Such a pump's loop test
/// trusts a measurement only when the change since the previous one is at most its
/// distance from the set point (at most the closing tolerance for a flow at the set
/// point); otherwise it answers False and the pressure holds for another pass, up to
/// `MaxSettlingPasses` passes in a row. The pump's first measurement has nothing to
/// compare with and is taken as it is. Without another loop inside, the flow measured at a
/// pressure is the plant's flow at that pressure, and every measurement is trusted.
/// A flow at the set point closes the loop only on settled permeate-side losses of the
/// loop's vessels (`LossesSettled`, which the calculation order sets before each test);
/// until then the pressure holds and the vessels settle more tightly.
/// A search that gives up although the flow is not at the set point (the set point needs
/// more than the 2000 psi limit, or the flow does not rise with pressure) is recorded in
/// `SetpointMissed`, so that the run can report it instead of passing it as a design.
/// The search starts from the pump at rest taken as 0 psi giving 0 gpm. A plant whose
/// other pumps (a later stage's booster) drive permeate already gives more: while that
/// point is unmeasured, a step below `LowestBoost` measures the pump at rest instead, and
/// a flow there above the set point ends the search (no pump pressure can lower the flow;
/// the bracket's pressures would otherwise halve towards 0 psi until their sum is 0).
/// A search that gives up also keeps its bracket as measured (`MeasuredBelow`,
/// `MeasuredAbove`), so that the run can tell the flows the pump does reach: nothing
/// measured above the set point (it lies beyond the pressure limit), the pump at rest
/// above it, or a step of the flow between two pressures that the bracket cannot split
/// (an element that begins to pass water gives a finite flow at once).
///
/// Units: pressures in psi, flows in gpm, `Tolerance` in percent. `P`, `i` and `D` are
/// tuning terms that the calculation order sets and the result document reports; the
/// search does not use them.
#include <array>
#include <cstdint>

namespace drev::engine {

class Stream;

class Pump {
public:
    /// The pressure limit of the search, psi.
    static constexpr double MaximumPressure = 2000;
    /// The first pressure of a search when no earlier search has closed, psi.
    static constexpr double FirstPressure = 400;
    /// Factor by which the pressure rises while no step has exceeded the set point.
    static constexpr double RiseFactor = 1.5;
    /// Loop tests in a row that may hold the pressure while the controlled flow settles.
    static constexpr int MaxSettlingPasses = 10;
    /// The least boost the search steps to before it has measured the pump at rest, psi
    /// (a stage's plumbing alone loses psi): a smaller step measures 0 psi first, which
    /// tells whether the pump at rest gives more than the set point already.
    static constexpr double LowestBoost = 0.01;

    /// One end of the search's bracket as measured: a pressure, psi, and the controlled
    /// flow it gave, gpm. `measured` is false where no pressure gave a flow on that side.
    struct BracketEnd {
        bool measured = false;
        double pressure = 0;
        double flow = 0;
    };

    /// The next boost pressure, psi; advances the search by one step. `Refine` is not used.
    double BoostPressure(bool& Refine);
    /// True when the controlled flow is close enough to the set point (or the search
    /// gives up at a collapsed bracket); a True answer ends the search.
    bool LoopClosed();

    double D = 0;          // derivative term (reported only)
    double i = 0;          // integral term (reported only)
    double P = 0;          // proportional term (reported only)
    double Tolerance = 0;  // closing tolerance, percent
    /// Multiplies `Tolerance` in the loop test: 1 for the program; the run's setting,
    /// given by the reader.
    double ToleranceFactor = 1;
    double Setpoint = 0;   // set-point flow of the controlled stream, gpm
    Stream* ControlStream = nullptr;  // the controlled stream; not owned
    /// True when a measurement may lag behind the pressure (another loop runs inside
    /// this pump's loop): the loop test then waits for the flow to settle. Set by the
    /// calculation order; a pump on its own assumes it.
    bool WaitsForSettling = true;
    /// False while the permeate-side pressures of a vessel inside this pump's loop have
    /// not settled at the last pass: a loop test that would close the loop then holds the
    /// pressure for another pass instead. The calculation order sets it before each test.
    bool LossesSettled = true;
    /// True when the last loop test held the pressure because the losses had not settled.
    bool HeldForLosses() const { return heldForLosses_; }


    /// True when the last search ended without reaching the set point within the
    /// tolerance (it gave up at a collapsed bracket); False after a search that closed
    /// on the set point, and before any search has ended.
    bool SetpointMissed() const { return setpointMissed_; }
    /// The pressure at which the last closed search ended, psi (0 before the first).
    double StartPressure() const { return startPressure_; }
    /// The bracket of the last search that missed its set point: the highest pressure
    /// whose flow was below the set point, and the lowest whose flow was above it. Above
    /// measured at 0 psi: the pump at rest already gives more than the set point.
    BracketEnd MeasuredBelow() const { return missedBelow_; }
    BracketEnd MeasuredAbove() const { return missedAbove_; }

private:
    double controlledFlow() const;  // error 91 when ControlStream is not set

    std::int16_t stepCount_ = 0;              // steps since the search began; 0: next starts one
    std::array<double, 6> pressures_{};       // [0] last returned, [1..5] earlier, newest first
    std::array<double, 6> flows_{};           // [0] latest measured flow, [1..5] as pressures_
    double highPressure_ = 0, highFlow_ = 0;  // PH, QH: lowest pressure above the set point
    double lowPressure_ = 0, lowFlow_ = 0;    // PL, QL: highest pressure below the set point
    double startPressure_ = 0;                // pressure where the last closed search ended
    bool widened_ = false;                    // the bracket was widened once in this search
    bool restMeasured_ = false;               // the pump at rest (0 psi) was measured in this search
    BracketEnd below_, above_;                // the bracket's ends as measured in this search
    BracketEnd missedBelow_, missedAbove_;    // as below_, above_ when the last search missed
    bool measured_ = false;                   // the loop test found the loop open since the last step
    double lastFlow_ = 0;                     // the controlled flow at the last loop test
    bool hasMeasurement_ = false;             // lastFlow_ holds a measurement
    int holds_ = 0;                           // loop tests in a row that held the pressure
    bool setpointMissed_ = false;
    bool heldForLosses_ = false;
};

}  // namespace drev::engine
