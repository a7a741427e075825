#pragma once
/// Blend and split points of the flowsheet.
///
/// `Convergence` (blend point): two inflows mixed into one outflow by the flow-weighted
/// blend of the stream (hydrogen ions, temperature and concentrations weighted by flow,
/// the lower of the two pressures, then carbonate/borate re-speciation). When it starts
/// a recycle loop the recycled inflow takes the pressure of the main inflow for the mix,
/// so the outflow leaves at the main line's pressure. The loop has closed when the
/// outflow agrees with a fresh mix of the current inflows: flow and every concentration
/// within 1 % of the fresh mix, pH within 0.01.
///
/// `Divergence` (split point): one inflow divided into two outflows of the inflow's
/// composition; the second carries the fixed flow (at most the whole inflow), the first
/// the remainder. Flows in gpm.
#include <cstdint>
#include <string_view>
#include <vector>

#include "drev/engine/unit.h"

namespace drev::engine {

class colComponents;

class Convergence : public Unit {
public:
    /// Loop test: relative tolerance of flow and concentrations, absolute tolerance of pH.
    static constexpr double RelativeTolerance = 0.01;
    static constexpr double pHTolerance = 0.01;

    /// `components` is the run's component list, from which the loop test makes its
    /// fresh mix; without one the fresh mix takes the inflows' solutes.
    explicit Convergence(const colComponents* components = nullptr) : components_(components) {}

    std::string_view ClassName() const override { return "Convergence"; }

    /// Mixes the inflows into the outflow; always 0.
    std::int16_t perform_calculations();
    bool LoopClosed() override;
    bool InLoop() const override { return InLoopFlag; }

    std::int16_t Calculate(bool& Refine) override;
    std::vector<Stream*> Inflows() const override;
    std::vector<Stream*> Outflows() const override;

    bool InLoopFlag = false;    // `InLoop`: set by the calculation order for a recycle start
    /// Multiplies both loop-test tolerances: 1 for the program; the run's setting, given
    /// by the reader.
    double ToleranceFactor = 1;
    Stream* OutFlow = nullptr;  // mixed outflow; not owned
    Stream* Feed2 = nullptr;    // second inflow; not owned
    Stream* Feed1 = nullptr;    // first inflow; not owned

private:
    const colComponents* components_;
};

class Divergence final : public Unit {
public:
    std::string_view ClassName() const override { return "Divergence"; }

    /// Splits the inflow; always 0. A fixed flow above the inflow sends the whole
    /// inflow to `OutFlow2`; a negative fixed flow raises error 5.
    std::int16_t perform_calculations();

    std::int16_t Calculate(bool& Refine) override;
    std::vector<Stream*> Inflows() const override;
    std::vector<Stream*> Outflows() const override;

    /// True when the last calculation had to cut the fixed flow to the inflow.
    bool FixedFlowClamped() const { return clamped_; }

    double FixedFlow = 0;        // flow wanted in OutFlow2, gpm
    Stream* OutFlow2 = nullptr;  // fixed-flow outflow; not owned
    Stream* OutFlow1 = nullptr;  // the remainder; not owned
    Stream* Feed = nullptr;      // inflow; not owned

private:
    bool clamped_ = false;
};

}  // namespace drev::engine
