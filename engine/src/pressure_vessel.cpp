#include "drev/engine/pressure_vessel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/engine/element_type.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stream.h"

namespace drev::engine {

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double InchesPerFoot = 12;
// Water: density 62.4 lb/ft³, dynamic viscosity 0.00067197 lb/(ft·s); 31.2 = 62.4 / 2 and
// 124.8 = 2 · 62.4 (lb/ft³); 4651.2 turns lb/ft² ·(ft/s)² / (ft/s²) into psi (32.3 · 144).
constexpr double WaterDensity = 62.4;
constexpr double WaterViscosity = 0.00067197;
constexpr double HalfDensity = 31.2;
constexpr double TwiceDensity = 124.8;
constexpr double PsiFactor = 4651.2;

double reynolds(double velocity, double diameterFeet) {
    return diameterFeet * velocity * WaterDensity / WaterViscosity;
}

// Friction factor of turbulent pipe flow, f = 1 / (1.82 log10 Re − 1.64)². At zero flow
// there is no loss and the factor has no value, so the callers skip it there.
double friction(double re) {
    const double root = 1.82 * chk::log10(re, "Reynolds number of the permeate flow") - 1.64;
    return chk::div(1.0, root * root, "permeate tube friction factor");
}

}  // namespace

Pressure_Vessel::Pressure_Vessel(const colComponents& components)
    : elements_(components), permeate_(std::make_unique<Stream>(components)) {}

Pressure_Vessel::~Pressure_Vessel() = default;

engine::Element& Pressure_Vessel::FirstElement() {
    if (elements_.Count() == 0)
        raise(err::SubscriptOutOfRange, "The pressure vessel of stage " + std::to_string(StageNumber) +
                                            " holds no element.");
    return elements_.Item(1);
}

std::int16_t Pressure_Vessel::perform_calculations(bool& Refine) {
    const long n = elements_.Count();
    engine::Element& first = FirstElement();
    if (!Feed_Stream) raise(err::ObjectNotSet, "The pressure vessel has no feed stream");
    first.Feed_Stream = Feed_Stream;
    Stream& permeate = *permeate_;

    // The elements work against permeate pressures walked from the outlet end with the
    // losses last computed, moved along with the feed pressure as they moved between the
    // last two calculations. Their solution gives new losses; while the pressures walked
    // from those move by more than the tolerance, the elements are solved again, at
    // pressures stepped towards the walked ones (see relaxedStep).
    const bool evenStage = StageNumber % 2 == 0;
    const double outletPressure = permeate.Pressure;
    const double feedPressure = Feed_Stream->Pressure;
    walkPermeatePressures(outletPressure, evenStage);
    predictFromLastCalculations(feedPressure, outletPressure);
    rounds_ = 0;
    change_ = 0;
    relaxation_ = 1;
    const double tolerance = (Settling ? SettledPressureTolerance : PermeatePressureTolerance) * ToleranceFactor;
    Settling = false;
    for (;;) {
        ++rounds_;
        for (long i = 1; i <= n; ++i)
            elements_.Item(i).Permeate_Stream->Pressure = pressures_[static_cast<std::size_t>(i - 1)];

        const std::int16_t firstCode = first.perform_calculations(Refine);
        if (firstCode == element_status::NoPermeate) {
            change_ = 0;   // nothing permeates: no loss to settle
            passFeedThroughRest();
            permeate.flow = 0;
            if (Concentrate_Stream) Concentrate_Stream->flow = Feed_Stream->flow;
            return firstCode;
        }
        if (firstCode == element_status::AllPermeate) {
            change_ = 0;
            passFeedThroughRest();
            permeate.copy_from(*Feed_Stream);
            permeate.Pressure = outletPressure;
            if (Concentrate_Stream) {
                Concentrate_Stream->copy_from(*Feed_Stream);
                Concentrate_Stream->flow = 0;
            }
            return firstCode;
        }
        if (firstCode != element_status::Solved) return firstCode;

        permeate.copy_from(*first.Permeate_Stream);
        CalculatePermeateDPs(first, permeate, evenStage);
        for (long i = 2; i <= n; ++i) {
            engine::Element& e = elements_.Item(i);
            e.Feed_Stream = elements_.Item(i - 1).Concentrate_Stream;
            const std::int16_t code = e.perform_calculations(Refine);
            if (code != element_status::Solved && code != element_status::NoPermeate &&
                code != element_status::AllPermeate)
                return code;
            permeate.merge_streams(permeate, *e.Permeate_Stream);
            CalculatePermeateDPs(e, permeate, i == n && !evenStage);
        }
        permeate.Pressure = outletPressure;
        Concentrate_Stream = elements_.Item(n).Concentrate_Stream;

        // Beyond the last round the solution stands as it is: the repeated passes of the
        // sequential solution go on refining it.
        change_ = walkPermeatePressures(outletPressure, evenStage);
        if (change_ <= tolerance || rounds_ >= MaxPermeatePressureRounds) {
            rememberCalculation(feedPressure);
            return element_status::Solved;
        }
        relaxedStep();
    }
}

void Pressure_Vessel::predictFromLastCalculations(double feedPressure, double outletPressure) {
    // The pressures walked from the last losses belong to the last calculation's feed
    // pressure; between the last two calculations each moved by its share of the feed
    // pressure's change. Within twice that change they are moved along the same line;
    // a larger jump keeps them as they are.
    if (!lastWalked_.has_value() || !earlierWalked_.has_value()) return;
    const double span = lastWalked_->feedPressure - earlierWalked_->feedPressure;
    if (span == 0 || lastWalked_->pressures.size() != pressures_.size() ||
        earlierWalked_->pressures.size() != pressures_.size())
        return;
    const double t = (feedPressure - lastWalked_->feedPressure) / span;
    if (!(std::fabs(t) <= MaxPredictionSpans)) return;
    for (std::size_t i = 0; i < pressures_.size(); ++i) {
        const double predicted =
            pressures_[i] + (lastWalked_->pressures[i] - earlierWalked_->pressures[i]) * t;
        pressures_[i] = std::max(predicted, outletPressure);
    }
}

void Pressure_Vessel::rememberCalculation(double feedPressure) {
    earlierWalked_ = std::move(lastWalked_);
    lastWalked_ = Walked{feedPressure, pressures_};
}

void Pressure_Vessel::relaxedStep() {
    // The walked pressures answer the pressures worked against with a residual r = w − p.
    // Where the losses are a large share of the driving pressure, the plain step p ← w
    // overshoots and swings (more permeate, more loss, less permeate...); the step
    // p ← p + ω r, with ω from the ratio of successive residuals (a secant on the fixed
    // point, held within 1/16 and 1), closes in on the pressures that answer themselves.
    const long n = elements_.Count();
    residual_.resize(static_cast<std::size_t>(n));
    double dot = 0, norm = 0;
    for (long i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const double r = pressures_[k] - elements_.Item(i).Permeate_Stream->Pressure;
        if (rounds_ > 1) {
            dot += r * residual_[k];
            norm += residual_[k] * residual_[k];
        }
        residual_[k] = r;
    }
    if (rounds_ > 1 && norm > 0) {
        const double ratio = dot / norm;   // how much of the last residual is left
        relaxation_ = ratio < 1 ? std::clamp(relaxation_ / (1 - ratio), MinRelaxation, 1.0) : relaxation_ / 2;
        if (relaxation_ < MinRelaxation) relaxation_ = MinRelaxation;
    }
    for (long i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        pressures_[k] = elements_.Item(i).Permeate_Stream->Pressure + relaxation_ * residual_[k];
    }
}

double Pressure_Vessel::walkPermeatePressures(double outletPressure, bool evenStage) {
    const long n = elements_.Count();
    pressures_.resize(static_cast<std::size_t>(n));
    double change = 0;
    double running = outletPressure;
    for (long step = 0; step < n; ++step) {
        const long i = evenStage ? step + 1 : n - step;
        const engine::Element& e = elements_.Item(i);
        double p = e.DPconnector + running + e.DPFlow / 2;
        if (step > 0) {
            const long j = evenStage ? i - 1 : i + 1;
            p = elements_.Item(j).DPFlow / 2 + p;
        }
        change = std::max(change, std::fabs(p - e.Permeate_Stream->Pressure));
        pressures_[static_cast<std::size_t>(i - 1)] = p;
        running = p;
    }
    return change;
}

void Pressure_Vessel::CarryNoFlow(const Stream& feed) {
    change_ = 0;
    permeate_->flow = 0;
    if (elements_.Count() == 0) return;
    engine::Element& first = FirstElement();
    if (!Feed_Stream) Feed_Stream = first.Feed_Stream;
    first.Feed_Stream = Feed_Stream;
    Feed_Stream->copy_from(feed);
    Feed_Stream->flow = 0;
    first.Permeate_Stream->flow = 0;
    first.Concentrate_Stream->copy_from(*Feed_Stream);
    passFeedThroughRest();
    Concentrate_Stream = elements_.Item(elements_.Count()).Concentrate_Stream;
}

void Pressure_Vessel::passFeedThroughRest() {
    const long n = elements_.Count();
    for (long i = 2; i <= n; ++i) {
        engine::Element& e = elements_.Item(i);
        e.Feed_Stream = elements_.Item(i - 1).Concentrate_Stream;
        e.Permeate_Stream->flow = 0;
        e.Concentrate_Stream->copy_from(*e.Feed_Stream);
    }
}

void Pressure_Vessel::CalculatePermeateDPs(engine::Element& element, const Stream& collected, bool outletEnd) {
    const ElementType& type = *element.ElementType;
    if (type.AvgLengthFactor == 0) {
        element.DPFlow = 0;
        element.DPconnector = 0;
        return;
    }
    const double collectedFlow = collected.flow / GpmPerCubicFootPerSecond;          // ft³/s
    const double ownFlow = element.Permeate_Stream->flow / GpmPerCubicFootPerSecond;  // ft³/s

    // Friction and acceleration in the element's stretch of permeate tube.
    const double tubeDiameter = type.PWTID / InchesPerFoot;  // ft
    const double tubeArea = tubeDiameter * tubeDiameter * Pi / 4;
    const double tubeVelocity =
        chk::div((2 * collectedFlow - ownFlow) * type.AvgLengthFactor, tubeArea, "permeate tube velocity");
    double tubeLoss = 0;
    if (tubeVelocity != 0)
        tubeLoss = chk::div(tubeVelocity * tubeVelocity * HalfDensity * friction(reynolds(tubeVelocity, tubeDiameter)) *
                                (type.PWTLength / InchesPerFoot),
                            tubeDiameter * PsiFactor, "permeate tube friction loss");
    const double upstreamVelocity = chk::div(collectedFlow - ownFlow, tubeArea, "permeate tube velocity");
    const double ownVelocity = chk::div(ownFlow, tubeArea, "permeate tube velocity");
    tubeLoss += (ownVelocity * ownVelocity / 2 + ownVelocity * upstreamVelocity) * TwiceDensity / PsiFactor;
    element.DPFlow = chk::finite(tubeLoss, "permeate tube loss");

    // The connector to the next element, or the adapter at the permeate outlet:
    // contraction 0.5 (1 − β²), friction L f / d and expansion (1 − β_out²)², times the
    // velocity head of the whole collected flow.
    const double diameter = outletEnd ? type.AdapterID : type.InterConnID;  // in
    const double length = outletEnd ? type.AdapterLength : type.InterConnLength;
    const double exitRatio = chk::div(diameter, outletEnd ? type.PermOutletID : type.PWTID,
                                      "permeate connector diameter ratio");
    const double expansion = (1 - exitRatio * exitRatio) * (1 - exitRatio * exitRatio);
    const double tubeRatio = chk::div(diameter, type.PWTID, "permeate connector diameter ratio");
    const double diameterFeet = diameter / InchesPerFoot;
    const double connectorVelocity =
        chk::div(collectedFlow, diameterFeet * diameterFeet * Pi / 4, "permeate connector velocity");
    double connectorLoss = 0;
    if (connectorVelocity != 0) {
        const double head = connectorVelocity * connectorVelocity * HalfDensity / PsiFactor;
        const double frictionTerm =
            chk::div(length * friction(reynolds(connectorVelocity, diameterFeet)), diameter, "permeate connector friction");
        connectorLoss = (0.5 * (1 - tubeRatio * tubeRatio) + frictionTerm + expansion) * head;
    }
    element.DPconnector = chk::finite(connectorLoss, "permeate connector loss");
}

}  // namespace drev::engine
