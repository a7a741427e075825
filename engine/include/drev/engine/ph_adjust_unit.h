#pragma once
/// pH adjustment point: chemical dosing to a target pH and degasification of carbon
/// dioxide, applied to a pass feed. The outflow is a copy of the inflow, then dosed
/// with the named chemical ("NaOH", "HCl" or "H2SO4") to the target pH when `pH` > 0,
/// then degassed when `DegasType` > 0 (2: to equilibrium with a gas of CO2 partial
/// pressure `DegasAmount` atm; any other positive type: a fraction `DegasAmount` of the
/// total carbonate removed). The dose needed, mg/L of the pure chemical, is kept in
/// `DosingAmount`.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drev/engine/unit.h"

namespace drev::engine {

class pHadjust final : public Unit {
public:
    /// The degasifier type that degasifies to equilibrium.
    static constexpr std::int16_t DegasToEquilibrium = 2;

    std::string_view ClassName() const override { return "pHadjust"; }

    /// Treats the inflow into the outflow; always 0.
    std::int16_t perform_calculations();

    std::int16_t Calculate(bool& Refine) override;
    std::vector<Stream*> Inflows() const override;
    std::vector<Stream*> Outflows() const override;

    Stream* OutFlow = nullptr;   // treated outflow; not owned
    Stream* Feed = nullptr;      // inflow; not owned
    std::string DosingChem;      // dosing chemical, as the document names it
    double pH = 0;               // target pH; 0 or less: no pH adjustment
    double DosingAmount = 0;     // dose of the latest adjustment, mg/L
    double DegasAmount = 0;      // fraction removed (0..1), or CO2 partial pressure in atm
    std::int16_t DegasType = 0;  // 0 or less: none; 2: to equilibrium; other: a fraction
};

}  // namespace drev::engine
