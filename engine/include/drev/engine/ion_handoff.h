#pragma once
/// Hand-off of a nanofiltration element's charged solutes to the charge-coupled ion
/// transport solver.
///
/// At each outer step of the element's flux iteration the solutes of the working feed
/// that are charged and above 1 mg/L are handed to the solver together: their charges,
/// their membrane B values (gpm/ft² × 1440 = gfd), their feed concentrations and current
/// permeate concentrations in mmol/L (mg/L over g/mol), their polarization factors, the
/// element area in ft², the working feed flow in gpd and the trial flux in gfd. The
/// solved permeate is written back into the element's permeate stream, each ion at its
/// own position; neutral solutes and ions at or below 1 mg/L keep what the permeate holds.
/// No permeate concentration ends above the working feed's, so the concentrate that the
/// element's balance closes cannot turn negative.
///
/// The hand-off owns the solver, whose last solution carries from one call to the next
/// (one element to the next, one run to the next); the engine owns the hand-off, and
/// every element of its runs points at it.
#include <span>

#include "drev/engine/ion_solver.h"
#include "drev/engine/spiral_wound_element.h"

namespace drev {
class UserHost;
}

namespace drev::engine {

class ChargedIonHandoff final : public ChargedIonTransport {
public:
    static constexpr int MaxChargedSolutes = 15;       // ions handed to the solver at most
    static constexpr int MaxSolutes = 30;              // solutes of the run at most
    static constexpr double MinimumConcentration = 1;  // mg/L; ions at or below stay as they are
    static constexpr double SquareFeetPerSquareMetre = element_constants::SquareFeetPerSquareMetre;

    /// Errors: 9 for a sixteenth qualifying ion or more than 30 solutes in the run;
    /// 11 for a molecular weight of 0; 91 for an element without feed, permeate,
    /// membrane or element type; the solver's errors pass through.
    void solve_charged_ions(Element& element, const Stream& workingFeed, double flux,
                            std::span<const double> beta) override;

    /// Begins an engine run: the solver's non-convergence notice goes to `host`, at most
    /// once per run.
    void StartRun(UserHost* host) { solver_.StartRun(host); }

    ComplexIonicCalc& Solver() { return solver_; }
    const ComplexIonicCalc& Solver() const { return solver_; }

private:
    ComplexIonicCalc solver_;
};

}  // namespace drev::engine
