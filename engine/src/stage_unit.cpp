/*
 * Solves a stage by modelling one pressure vessel and scaling it. The stage feed is divided
 * equally among the vessels, pump boost and plumbing loss set the vessel's inlet pressure, and the
 * vessel's outlet flows are multiplied back up. The pump is optional, but the three stage streams
 * must be connected before the calculation. Power is worked out from the boost that the last
 * calculation left or that was set directly.
 */
#include "drev/engine/stage_unit.h"

#include <cmath>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stream.h"

namespace drev::engine {

Stage::Stage(const colComponents& components)
    : vessel_(std::make_unique<engine::Pressure_Vessel>(components)) {}

bool Stage::LoopClosed() {
    if (!Pump) raise(err::ObjectNotSet, "Stage " + ID + " has no variable pump");
    return Pump->LoopClosed();
}

// Takes the vessel's stage number from the text after the first capital S, or from the whole ID if
// there is none: "P1S2" gives 2.
void Stage::SetID(std::string id) {
    ID = std::move(id);
    const std::size_t s = ID.find('S');
    const std::string rest = s == std::string::npos ? ID : ID.substr(s + 1);
    vessel_->StageNumber = ToInteger32(ReadLeadingNumber(rest));
}

std::int16_t Stage::perform_calculations(bool& Refine) {
    Stream& feed = required(Feed_Stream, "feed");
    Stream& permeate = required(Permeate_Stream, "permeate");
    Stream& concentrate = required(Concentrate_Stream, "concentrate");
    engine::Pressure_Vessel& vessel = *vessel_;
    if (feed.flow == 0) {
        // No water reaches the stage: its vessels, their elements and its outlets carry
        // none, with the feed's water, so that none shows the flows of an earlier visit.
        vessel.CarryNoFlow(feed);
        permeate.flow = 0;
        concentrate.copy_from(feed);
        concentrate.flow = 0;
        return 2;
    }
    // The vessel shares its first element's feed stream, so the values written below reach that
    // element directly.
    if (!vessel.Feed_Stream) vessel.Feed_Stream = vessel.FirstElement().Feed_Stream;
    Stream& vesselFeed = *vessel.Feed_Stream;
    vesselFeed.copy_from(feed);
    vesselFeed.flow = chk::div(feed.flow, Number_of_Pressure_Vessels, "stage feed per pressure vessel");
    // Must precede the pressure sum below; without a pump, the boost already stored is used.
    if (Pump) Booster_Pump_Pressure = Pump->BoostPressure(Refine);
    vesselFeed.Pressure = feed.Pressure + Booster_Pump_Pressure - Pressure_Drop_In_Plumbing;
    vessel.Permeate_Stream().Pressure = Permeate_Backpressure;

    const std::int16_t code = vessel.perform_calculations(Refine);
    switch (code) {
    case element_status::Solved:
        permeate.copy_from(vessel.Permeate_Stream());
        // The copied flow is that of one vessel, so it is replaced by the total: 6 vessels
        // yielding 3 each give 18.
        permeate.flow = Number_of_Pressure_Vessels * vessel.Permeate_Stream().flow;
        concentrate.copy_from(*vessel.Concentrate_Stream);
        concentrate.flow = Number_of_Pressure_Vessels * vessel.Concentrate_Stream->flow;
        return code;
    case element_status::NoPermeate:
        permeate.flow = 0;
        concentrate.copy_from(feed);
        return code;
    case element_status::AllPermeate:
        permeate.copy_from(feed);
        // The concentrate carries no flow; it takes the feed's composition rather than
        // keeping the state of an earlier pass.
        concentrate.copy_from(feed);
        concentrate.flow = 0;
        return code;
    default:
        return code;
    }
}

double Stage::PumpPower() {
    // Zero efficiency means unset, and the default is stored in the field, not just used here.
    if (PumpEfficiency == 0) PumpEfficiency = DefaultPumpEfficiency;
    const double feedFlow = Feed_Stream ? Feed_Stream->flow : 0;
    return chk::div(feedFlow * Booster_Pump_Pressure,
                    PumpEfficiency * GpmPsiPerHorsepower * HorsepowerPerKilowatt, "pump power");
}

std::vector<Stream*> Stage::Inflows() const { return present({Feed_Stream}); }
std::vector<Stream*> Stage::Outflows() const { return present({Permeate_Stream, Concentrate_Stream}); }

}  // namespace drev::engine
