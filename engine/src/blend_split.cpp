/*
 * Solves the points where streams join or part: a blend point mixes two inflows into one outflow,
 * and a split point divides one inflow into two outflows. Both write straight into the linked
 * streams, so the units downstream read the result there. For a blend that starts a recycle loop,
 * the solution calculates the blend first, walks the loop, then asks LoopClosed whether to go
 * round again.
 */
#include "drev/engine/blend_split.h"

#include <cmath>
#include <memory>
#include <string>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/engine/keyed_lists.h"
#include "drev/engine/stream.h"

namespace drev::engine {

// ---------------------------------------------------------------- blend point

std::int16_t Convergence::perform_calculations() {
    Stream& feed1 = required(Feed1, "Feed1");
    Stream& feed2 = required(Feed2, "Feed2");
    Stream& out = required(OutFlow, "OutFlow");
    if (!InLoopFlag) {
        out.merge_streams(feed1, feed2);
        return 0;
    }
    // The recycled inflow takes the main inflow's pressure for the mix, so that the
    // outflow leaves at the main line's pressure; its own pressure comes back afterwards.
    Stream& recycled = feed1.EndLoop ? feed1 : feed2;
    // When neither inflow is marked EndLoop, Feed2 counts as the recycled one.
    const Stream& main = feed1.EndLoop ? feed2 : feed1;
    const double saved = recycled.Pressure;
    recycled.Pressure = main.Pressure;
    try {
        out.merge_streams(feed1, feed2);
    } catch (...) {
        recycled.Pressure = saved;
        throw;
    }
    recycled.Pressure = saved;
    return 0;
}

// Blends the inflows as they now stand into a scratch stream and compares it with the outflow that
// the loop was walked with. Pressure and temperature are not compared, and OutFlow stays unchanged
// until the next Calculate.
bool Convergence::LoopClosed() {
    Stream& feed1 = required(Feed1, "Feed1");
    Stream& feed2 = required(Feed2, "Feed2");
    Stream& out = required(OutFlow, "OutFlow");
    Stream mix = components_ ? Stream(*components_) : Stream();
    mix.merge_streams(feed1, feed2);

    const double relative = RelativeTolerance * ToleranceFactor;
    bool closed = std::fabs(out.flow - mix.flow) <= relative * mix.flow;
    closed = closed && std::fabs(out.pH - mix.pH) < pHTolerance * ToleranceFactor;
    const colSolutes& fresh = mix.Solute();
    const colSolutes& outflow = out.Solute();
    const long count = fresh.Count();
    for (long k = 1; k <= count; ++k) {
        const double cm = fresh.Item(k).Concentration;
        const double co = outflow.Item(k).Concentration;
        // The equality matters: a species at 0 mg/L in both streams gives 0 <= 0 and passes, where
        // a strict test would never close.
        closed = closed && std::fabs(co - cm) <= relative * cm;
    }
    return closed;
}

std::int16_t Convergence::Calculate(bool& /*Refine*/) { return perform_calculations(); }

std::vector<Stream*> Convergence::Inflows() const { return present({Feed1, Feed2}); }
std::vector<Stream*> Convergence::Outflows() const { return present({OutFlow}); }

// ---------------------------------------------------------------- split point

std::int16_t Divergence::perform_calculations() {
    Stream& feed = required(Feed, "Feed");
    Stream& out1 = required(OutFlow1, "OutFlow1");
    Stream& out2 = required(OutFlow2, "OutFlow2");
    if (FixedFlow < 0)
        raise(err::InvalidArgument, "The split point " + ID + " has a negative fixed flow (" +
                                        WriteNumberBare(FixedFlow) + " gpm).");
    out1.copy_from(feed);
    out2.copy_from(feed);
    double fixed = FixedFlow;
    clamped_ = fixed > feed.flow;
    if (clamped_) fixed = feed.flow;
    // With 100 gpm in, a fixed flow of 30 leaves 70 and 30; one of 120 is cut to 100 and leaves 0
    // and 100.
    out1.flow = out1.flow - fixed;
    out2.flow = fixed;
    return 0;
}

std::int16_t Divergence::Calculate(bool& /*Refine*/) { return perform_calculations(); }

std::vector<Stream*> Divergence::Inflows() const { return present({Feed}); }
std::vector<Stream*> Divergence::Outflows() const { return present({OutFlow1, OutFlow2}); }

}  // namespace drev::engine
