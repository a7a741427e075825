#include "drev/engine/pump_controller.h"

#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/engine/stream.h"

namespace drev::engine {

double Pump::controlledFlow() const {
    if (!ControlStream) raise(err::ObjectNotSet, "The variable pump has no controlled stream");
    return ControlStream->flow;
}

double Pump::BoostPressure(bool& /*Refine*/) {
    const double SP = Setpoint;
    double result = 0;
    ++stepCount_;
    if (stepCount_ == 1) {
        // A new search: an empty bracket, and the point of zero pressure and zero flow.
        lowPressure_ = 0;
        lowFlow_ = 0;
        highPressure_ = -1;
        highFlow_ = -1;
        widened_ = false;
        restMeasured_ = false;
        below_ = {};
        above_ = {};
        flows_[1] = 0;
        pressures_[1] = lowPressure_;
        result = startPressure_ > 0 ? startPressure_ : FirstPressure;
        pressures_[0] = result;
        measured_ = false;
        return result;
    }
    // The stage is solved again before its loop was tested (a recycle loop that began
    // ahead of the stage went round once more): the controlled stream has not been
    // measured for the last pressure yet, so that pressure holds.
    if (!measured_) {
        --stepCount_;
        return pressures_[0];
    }
    measured_ = false;

    // Record the flow that the last pressure gave, shift the histories, update the bracket.
    flows_[0] = controlledFlow();
    for (int k = 5; k >= 1; --k) {
        flows_[k] = flows_[k - 1];
        pressures_[k] = pressures_[k - 1];
    }
    const double p = pressures_[1];
    const double f = flows_[1];
    if (f < SP && p > lowPressure_) {
        lowPressure_ = p;
        lowFlow_ = f;
        below_ = {true, p, f};
    }
    if ((highPressure_ < 0 || p < highPressure_) && f > SP) {
        highPressure_ = p;
        highFlow_ = f;
        above_ = {true, p, f};
    }
    // The pump at rest measured (a flow above the set point there ended the search): its
    // flow takes the place of the 0 gpm the search began with.
    if (p == 0) {
        restMeasured_ = true;
        if (f < SP) {
            lowFlow_ = f;
            below_ = {true, 0, f};
        }
    }

    if (highPressure_ < 0) {
        // No pressure has given more than the set-point flow yet: raise it, up to the limit.
        const double raised = RiseFactor * p;
        if (raised > MaximumPressure) {
            highPressure_ = MaximumPressure;
            result = MaximumPressure;
        } else {
            result = raised;
        }
    } else {
        const double Q1 = flows_[1], Q2 = flows_[2], Q3 = flows_[3];
        const double P1 = pressures_[1], P2 = pressures_[2], P3 = pressures_[3];
        double quadratic = 0;
        if (stepCount_ > 2 && Q1 != Q2 && Q1 != Q3 && Q2 != Q3) {
            quadratic =
                P1 * chk::div((SP - Q2) * (SP - Q3), (Q1 - Q2) * (Q1 - Q3), "pump quadratic estimate") +
                P2 * chk::div((SP - Q1) * (SP - Q3), (Q2 - Q3) * (Q2 - Q1), "pump quadratic estimate") +
                P3 * chk::div((SP - Q1) * (SP - Q2), (Q3 - Q2) * (Q3 - Q1), "pump quadratic estimate");
            quadratic = chk::finite(quadratic, "pump quadratic estimate");
        }
        double secant = 0;
        if (highFlow_ > lowFlow_) {
            secant = chk::div((SP - highFlow_) * lowPressure_, lowFlow_ - highFlow_, "pump secant estimate") +
                     chk::div((SP - lowFlow_) * highPressure_, highFlow_ - lowFlow_, "pump secant estimate");
        }
        result = (lowPressure_ + highPressure_) / 2;
        if (lowPressure_ < secant && secant < highPressure_ &&
            (startPressure_ != 0 || flows_[0] < highFlow_))
            result = secant;
        if (lowPressure_ < quadratic && quadratic < highPressure_) result = quadratic;
        // Down to the pump at rest, while the bracket's low end is the unmeasured 0 psi.
        if (!restMeasured_ && lowPressure_ == 0 && result < LowestBoost) result = 0;
    }
    pressures_[0] = result;
    return result;
}

bool Pump::LoopClosed() {
    heldForLosses_ = false;
    const double q = controlledFlow();
    const double t = Tolerance / 100 * ToleranceFactor;
    bool closed = chk::div(std::fabs(Setpoint - q), q + Setpoint,
                           "pump loop test (controlled flow + set point)") < t;

    // A flow measured right after a change of pressure can be off by a share of the
    // change in flow (a loop inside the pump's loop that has not yet closed at the new
    // pressure). It is trusted when that change is no larger than its distance
    // from the set point (it cannot be on the wrong side), and a flow at the set point
    // only when it has settled within the tolerance; otherwise the pressure holds and the
    // loop goes round once more. The pump's first measurement has nothing to compare with
    // and is taken as it is.
    const double change = hasMeasurement_ ? std::fabs(q - lastFlow_) : 0;
    lastFlow_ = q;
    hasMeasurement_ = true;
    const double allowed = closed ? t * (q + Setpoint) : std::fabs(Setpoint - q);
    if (WaitsForSettling && change > allowed && holds_ < MaxSettlingPasses) {
        ++holds_;
        measured_ = false;
        return false;
    }

    bool gaveUp = false;
    if (!closed && pressures_[0] == 0 && q > Setpoint) {
        // The pump at rest already gives more than the set point: no pressure lowers it.
        above_ = {true, 0, q};
        closed = true;
        gaveUp = true;
    } else if (!closed && stepCount_ > 2 &&
               chk::div(std::fabs(highPressure_ - lowPressure_), lowPressure_ + highPressure_,
                        "pump bracket test (sum of the bracket pressures)") < t) {
        if (!widened_) {
            lowPressure_ = 0.9 * lowPressure_;
            highPressure_ = 1.1 * highPressure_;
            if (highPressure_ > MaximumPressure) highPressure_ = MaximumPressure;
            widened_ = true;
        } else {
            closed = true;
            gaveUp = true;
        }
    }
    // The loop closes on a plant whose permeate-side pressures have settled more tightly
    // than each pass asks of its vessels: until they have, the pressure holds for a pass
    // in which they settle.
    heldForLosses_ = closed && !LossesSettled && holds_ < MaxSettlingPasses;
    if (heldForLosses_) {
        ++holds_;
        measured_ = false;
        return false;
    }
    holds_ = 0;
    measured_ = !closed;
    if (closed) {
        stepCount_ = 0;
        startPressure_ = pressures_[0];
        setpointMissed_ = gaveUp;
        missedBelow_ = gaveUp ? below_ : BracketEnd{};
        missedAbove_ = gaveUp ? above_ : BracketEnd{};
    }
    return closed;
}

}  // namespace drev::engine
