#pragma once
/// Stage: N identical pressure vessels in parallel behind a booster pump and the
/// plumbing ahead of them, with a common permeate back pressure.
///
/// One representative vessel is solved with 1/N of the stage feed; its permeate and
/// concentrate flows are scaled by N. The vessel inlet pressure is
///     P_vessel = P_feed + boost − plumbing loss      (psi).
/// The boost is fixed, or chosen by a variable pump controller so that a controlled
/// stream (the pass permeate) reaches its set point; the stage then starts a loop of the
/// sequential solution. Pump power, kW:
///     power = Q · boost / (efficiency · 1714 · 1.341)
/// (gpm · psi / 1714 gives horsepower; 1.341 hp per kW); an efficiency of 0 is taken as
/// 0.8. Source: the hydraulic power Q·Δp and the definitions of the units; no fitted numbers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drev/engine/pressure_vessel.h"
#include "drev/engine/pump_controller.h"
#include "drev/engine/unit.h"

namespace drev::engine {

class Stage : public Unit {
public:
    /// gpm · psi per horsepower, and horsepower per kilowatt.
    static constexpr double GpmPsiPerHorsepower = 1714;
    static constexpr double HorsepowerPerKilowatt = 1.341;
    /// The efficiency taken when none is given.
    static constexpr double DefaultPumpEfficiency = 0.8;

    /// `components` is the run's component list, from which the vessel's streams are made.
    explicit Stage(const colComponents& components);

    std::string_view ClassName() const override { return "Stage"; }

    engine::Pressure_Vessel& Pressure_Vessel() { return *vessel_; }
    const engine::Pressure_Vessel& Pressure_Vessel() const { return *vessel_; }
    std::int16_t Number_of_Pressure_Vessels = 0;  // N, vessels in parallel
    double Permeate_Backpressure = 0;             // psi
    /// The controller's loop test; error 91 for a stage without a variable pump.
    bool LoopClosed() override;
    /// True when the stage has a variable pump.
    bool InLoop() const override { return Pump != nullptr; }
    /// Sets `ID` and the vessel's stage number: the leading number after the first
    /// capital "S" ("P1 S2" gives 2), rounded to a whole number; 0 when there is none.
    void SetID(std::string id);
    std::unique_ptr<engine::Pump> Pump;           // the variable pump, or none
    Stream* Concentrate_Stream = nullptr;         // not owned
    Stream* Permeate_Stream = nullptr;            // not owned
    Stream* Feed_Stream = nullptr;                // not owned
    double Booster_Pump_Pressure = 0;             // psi added ahead of the stage
    double Pressure_Drop_In_Plumbing = 0;         // psi lost ahead of the vessel inlets

    /// Solves the stage. 0 solved; 2 the feed has no flow; 3 the vessels' first element
    /// passes no permeate; 4 it passes its whole feed; other codes are the vessel's.
    std::int16_t perform_calculations(bool& Refine);
    /// Pump power at the current feed flow and boost, kW; an efficiency of exactly 0 is
    /// replaced by 0.8 first (and reads 0.8 from then on).
    double PumpPower();
    double PumpEfficiency = 0;                    // fraction

    std::int16_t Calculate(bool& Refine) override { return perform_calculations(Refine); }
    std::vector<Stream*> Inflows() const override;
    std::vector<Stream*> Outflows() const override;

private:
    std::unique_ptr<engine::Pressure_Vessel> vessel_;
};

}  // namespace drev::engine
