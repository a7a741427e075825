// Moving water between streams: copying one stream into another and blending two.
#include <string>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/engine/stream.h"

namespace drev::engine {

namespace {
constexpr double Ln10 = 2.302585093;
}

// Copies the state (pressure, flow, temperature, pH, concentrations), never the identity
// or the links. Solutes are matched by key; every key is checked before anything is
// written, so an unknown solute (error 5) leaves this stream as it was.
void Stream::copy_from(const Stream& source) {
    if (&source == this) return;
    const colSolutes& from = source.solutes_;
    const bool empty = solutes_.Count() == 0;
    const std::size_t count = static_cast<std::size_t>(from.Count());
    // Every solute sits where the source has it (streams of one run); known at once when
    // both lists share their keys.
    bool samePositions = true;
    if (!empty && solutes_.keys_ != from.keys_) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = solutes_.positionOf(from[i].ID, i);
            if (at == static_cast<std::size_t>(solutes_.Count()))
                raise(err::InvalidArgument, "copy_from: the stream has no solute \"" + from[i].ID + "\"");
            samePositions = samePositions && at == i;
        }
    }
    Pressure = source.Pressure;
    flow = source.flow;
    temperature = source.temperature;
    pH = source.pH;
    if (empty) {
        // The source's keys are distinct already: its solutes and keys are taken as they are.
        solutes_.items_ = from.items_;
        solutes_.shareKeys(from);
    } else if (samePositions) {
        for (std::size_t i = 0; i < count; ++i) solutes_[i].Concentration = from[i].Concentration;
        if (solutes_.keys_ != from.keys_ && solutes_.sameKeys(from)) solutes_.shareKeys(from);
    } else {
        for (std::size_t i = 0; i < count; ++i) solutes_[solutes_.positionOf(from[i].ID, i)].Concentration = from[i].Concentration;
    }
}

// Weights by flow (equal weights when both flows are 0); the hydrogen-ion concentrations,
// not the pH values, are blended; the lower inflow pressure is taken. Solutes are paired
// by position. Every inflow value is read before this stream's value is written, so
// `first` may be this stream. Rebalance then re-speciates carbonate and borate.
void Stream::merge_streams(const Stream& first, const Stream& second) {
    const long count = first.solutes_.Count();
    if (second.solutes_.Count() < count || (solutes_.Count() != 0 && solutes_.Count() < count)) {
        raise(err::SubscriptOutOfRange, "merge_streams: the streams do not hold the same solutes");
    }
    const double q1 = first.flow, q2 = second.flow;
    const double total = q1 + q2;
    const double w1 = total != 0 ? chk::div(q1, total) : 0.5;
    const double w2 = total != 0 ? chk::div(q2, total) : 0.5;
    // An inflow without weight (a bypass without flow) adds exactly nothing.
    const double hydrogen = (w1 == 0 ? 0.0 : w1 * chk::pow10(-first.pH, "hydrogen ion")) +
                            (w2 == 0 ? 0.0 : w2 * chk::pow10(-second.pH, "hydrogen ion"));
    const double blendedpH = -chk::ln(hydrogen, "blended hydrogen ion") / Ln10;
    const double blendedTemperature = w1 * first.temperature + w2 * second.temperature;
    const double blendedPressure = second.Pressure < first.Pressure ? second.Pressure : first.Pressure;

    flow = total;
    pH = blendedpH;
    temperature = blendedTemperature;
    Pressure = blendedPressure;

    if (solutes_.Count() == 0) {
        solutes_.reserve(static_cast<std::size_t>(count));
        for (const engine::Solute& solute : first.solutes_) solutes_.Add(solute.ID, solute.Component, 0.0);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const double c1 = first.solutes_[i].Concentration;
        const double c2 = second.solutes_[i].Concentration;
        solutes_[i].Concentration = w1 * c1 + w2 * c2;
    }
    Rebalance();
}

}  // namespace drev::engine
