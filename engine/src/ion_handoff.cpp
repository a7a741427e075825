/*
 * Solves the permeate concentrations of an element's charged solutes by passing them through the
 * ion solver and back. One loop packs the qualifying ions into the solver's arrays from position 1
 * and converts them to molar and per-day units. After the solve, a second loop follows the
 * recorded positions back to the permeate stream. The solver's arrays are shared state, so they
 * must be filled before Solve runs.
 */
#include "drev/engine/ion_handoff.h"

#include <array>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/engine/element_type.h"
#include "drev/engine/membrane.h"
#include "drev/engine/stream.h"

namespace drev::engine {
void ChargedIonHandoff::solve_charged_ions(Element& element, const Stream& workingFeed, double flux,
                                           std::span<const double> beta) {
    const Stream& feed = required_part(element.Feed_Stream, "feed stream");
    Stream& permeate = required_part(element.Permeate_Stream, "permeate stream");
    const engine::Membrane& membrane = required_part(element.Membrane, "membrane");
    const engine::ElementType& type = required_part(element.ElementType, "element type");

    // B values of the membrane at the working feed, positions 1..n.
    std::array<double, MaxSolutes + 1> passage{};
    membrane.RetrieveIonicDms(passage);

    const colSolutes& W = workingFeed.Solute();
    const colSolutes& F = feed.Solute();
    colSolutes& P = permeate.Solute();
    const long n = W.Count();
    if (n > MaxSolutes)
        raise(err::SubscriptOutOfRange, "The nanofiltration model handles at most 30 solutes", "Element");
    // Solutes are matched by position alone, so every stream and beta must reach position n.
    if (static_cast<long>(beta.size()) < n || F.Count() < n || P.Count() < n)
        raise(err::SubscriptOutOfRange, "The element's streams do not hold the same solutes", "Element");

    std::array<long, MaxChargedSolutes + 1> selected{};
    int count = 0;
    for (long i = 1; i <= n; ++i) {
        const Solute& solute = W.Item(i);
        // The negated comparison also skips a NaN concentration; skipped solutes keep their
        // permeate value.
        if (!(solute.Concentration > MinimumConcentration) || solute.Ionic_Charge() == 0) continue;
        if (count == MaxChargedSolutes)
            raise(err::SubscriptOutOfRange,
                  "The nanofiltration model handles at most 15 ions above 1 mg/L", "Element");
        ++count;
        // Maps packed to stream positions: if only solutes 2 and 4 qualify, selected[1] is 2 and
        // selected[2] is 4.
        selected[count] = i;
        solver_.SpeciesCharge[count] = solute.Ionic_Charge();
        solver_.SpeciesDiffusivity[count] = solute.Diffusion_Constant();
        // The solver divides flux by B, so both need the same time unit.
        solver_.SpeciesB[count] = passage[i] * unit_factor::MinutesPerDay;
        solver_.FeedMolar[count] =
            chk::div(solute.Concentration, F.Item(i).Molecular_Weight(), "molecular weight of a solute");
        // beta counts from 0, so solute 1 reads beta[0].
        solver_.PolarizationFactor[count] = beta[static_cast<std::size_t>(i - 1)];
        // Goes in as a starting estimate; Solve overwrites it with the result.
        solver_.PermeateMolar[count] =
            chk::div(P.Item(i).Concentration, P.Item(i).Molecular_Weight(), "molecular weight of a solute");
    }
    if (count == 0) return;

    solver_.ElementArea = type.Effective_Surface_Area * SquareFeetPerSquareMetre;
    solver_.Solve(count, workingFeed.flow * unit_factor::MinutesPerDay, flux * unit_factor::MinutesPerDay);
    for (int e = 1; e <= count; ++e) {
        Solute& solute = P.Item(selected[e]);
        const double ceiling = W.Item(selected[e]).Concentration;
        solute.Concentration = solute.Molecular_Weight() * solver_.PermeateMolar[e];
        // The permeate cannot carry more of an ion than its feed holds.
        if (solute.Concentration > ceiling) solute.Concentration = ceiling;
    }
}

}  // namespace drev::engine
