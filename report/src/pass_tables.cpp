// The performance figures of a pass in the result document: the pass summary, the stage
// summary with its element rows, the mean net driving pressure, the pass power and the
// specific energy, and the element tables of PassElements.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/report/pass_streams.h"
#include "drev/runtime/network_parts.h"
#include "result_document.h"

namespace drev::report::detail {
namespace {

// Element rows of a stage's representative vessel, numbered from 1, with the stage's
// unit attributes written before the first row.
void writeElementRows(model::cStage& stage, xml::Node stageElement) {
    // The rows come from the one vessel that PV() returns and are not repeated for the stage's
    // Num_PVs. The local pointer keeps the collection alive for the whole loop. A vessel without
    // elements gets neither rows nor unit attributes.
    auto elements = stage.PressureVessels()->PV()->Elements();
    // Wider than the limit of 32767 it is checked against, so the count can step past that limit
    // and be caught instead of wrapping. It also marks the first pass through the loop while it is
    // still 0.
    std::int32_t number = 0;
    for (const auto& element : *elements) {
        // The rows carry bare numbers, so the units of the first element stand for the whole
        // vessel; its other elements must hold their streams in the same units.
        if (number == 0) {
            stageElement.setAttribute("FlowUnit", element->permeate_stream()->Flow()->Unit());
            stageElement.setAttribute("TDSUnit", element->permeate_stream()->TDS()->Unit());
            stageElement.setAttribute("PressUnit", element->feed_stream()->Pressure()->Unit());
        }
        ++number;
        // Tested before the row is appended: row 32767 is still written, and the next element
        // raises the error.
        if (number > 32767) raise(err::Overflow, "More than 32767 elements in one vessel", "GenResults");
        model::cWater& feed = *element->feed_stream();
        model::cWater& permeate = *element->permeate_stream();
        // The recovery formed from these two flows is a ratio, not a percentage as in the pass
        // summary: 3.0 of permeate from 20.0 of feed is written "0.15". The zero test has to come
        // before the division.
        const double feedFlow = feed.Flow()->Value();
        const double permeateFlow = permeate.Flow()->Value();

        xml::Node row = stageElement.appendElement("Element");
        // The integer overload of FormatValue is chosen here, so the first row reads "1" and not
        // "1.00".
        row.setAttribute("Number", FormatValue(number));
        // The element's recovery as a ratio; an element without feed has none.
        row.setAttribute("Recovery", feedFlow != 0
                                         ? FormatValue(chk::div(permeateFlow, feedFlow, "element recovery: feed flow"))
                                         : std::string(NotApplicable));
        row.setAttribute("PermeateFlow", FormatValue(permeateFlow));
        row.setAttribute("PermeateTDS", FormatValue(permeate.TDS()->Value()));
        row.setAttribute("FeedFlow", FormatValue(feedFlow));
        row.setAttribute("FeedTDS", FormatValue(feed.TDS()->Value()));
        row.setAttribute("FeedPressure", FormatValue(feed.Pressure()->Value()));
    }
}

// Checks the total on each addition, so a running sum that stops being finite is caught at the
// step that caused it, with `what` naming the figure.
double sum(double a, double b, const char* what) { return chk::finite(a + b, what); }

}  // namespace

// Both outputs keep the caller's values when no case applies, so the caller must set them
// beforehand. In each case the value is computed before the unit is assigned, so an error in the
// arithmetic leaves the pair unchanged and matching.
void calcSpecificEnergy(double power, model::cQty& productFlow, double& value, std::string& units) {
    constexpr const char* PerKgal = "kWh/kgal";
    constexpr const char* PerCubicMetre = "kWh/m3";
    const double flow = productFlow.Value();
    const char* what = "specific energy: product flow";
    // The unit index alone decides; the unit text of the quantity is not looked at.
    switch (productFlow.Unit_Index()) {
        case 1:   // gpm: kW over gal/min is kWh per 60 gal; per 1000 gal: / 0.06
            // For example, 60 kW over 100 gpm is 0.6, and divided by 0.06 gives 10 kWh/kgal.
            value = chk::div(chk::div(power, flow, what), 0.06, what);
            units = PerKgal;
            break;
        case 2:   // gpd: kW over gal/d is 24 kWh/gal; per 1000 gal: × 24000
            // The same 60 kW over 144000 gpd, which equals 100 gpm, again gives 10. The product is
            // checked as well, because a tiny flow can make the multiplication overflow after the
            // division succeeded.
            value = chk::finite(chk::div(power, flow, what) * 24000.0, what);
            units = PerKgal;
            break;
        case 3:   // m3/h
            value = chk::div(power, flow, what);
            units = PerCubicMetre;
            break;
        case 4:   // m3/d: × 24 h/d
            // 60 kW over 480 m3/d is 0.125, times 24 gives 3 kWh/m3, the same as over 20 m3/h.
            value = chk::finite(chk::div(power, flow, what) * 24.0, what);
            units = PerCubicMetre;
            break;
        // Reached, for instance, with unit index 0, which a new quantity has until it is given a
        // unit.
        default:
            break;
    }
}

// Mixes figures of the pass with figures of the whole system and the case, so some entries repeat
// unchanged in the summary of each pass. The summary is attached to passElement before it is
// filled, so an error midway leaves the entries written so far in place. The pass needs at least
// one stage.
void writePassSummary(const PassContext& context, xml::Node passElement, std::int32_t elementTotal) {
    model::cSystemPass& pass = context.pass;
    model::cDREVSys& system = context.system;
    model::cDREVProjItem& item = context.item;
    auto stage1 = pass.Stages()->Item(1);
    auto vessel1 = stage1->PressureVessels()->PV();

    xml::Node summary = passElement.appendElement("PassSummary");
    appendQuantity(summary, "HPPumpFlow", *stage1->feed_stream()->Flow());
    // Taken from the case and not from the pass: a second pass shows the same raw feed flow as the
    // first.
    appendQuantity(summary, "FeedFlow", *item.WaterFed()->Flow());
    {
        // The vessel inlet pressure plus the plumbing loss gives the pressure ahead of the
        // plumbing: 150 at the vessel and a loss of 5 are written as "155.00". The two are added
        // without conversion, so they must share a unit. The AdjustedFeed stream in
        // writePassStreams uses the same sum, and the two have to stay in step.
        auto pressure = vessel1->feed_stream()->Pressure();
        const double feedPressure = sum(pressure->Value(), stage1->PressDropInPlumbing()->Value(), "pass feed pressure");
        appendQuantity(summary, "FeedPressure", FormatValue(feedPressure), pressure->Unit());
    }
    summary.appendElement("FoulingFactor").setAttribute("Value", FormatValue(pass.fouling_factor()));
    {
        // The first pass is dosed at case level, a later pass through its side feed. Amount and
        // chemical name must follow the same choice, or the dose would be shown with the wrong
        // chemical.
        const bool first = pass.ID() == 1;
        auto dose = first ? item.AcidAdded() : pass.SideFeed()->Dosing_Amt();
        xml::Node chemDose = appendQuantity(summary, "ChemDose", *dose);
        chemDose.setAttribute("ChemName", first ? item.Dosing_Chem()->RName() : pass.SideFeed()->Dosing_Chem()->RName());
    }
    summary.appendElement("WaterType").setAttribute("Value", pass.feed_stream()->Water_Type());
    appendQuantity(summary, "TotalActiveArea", *pass.TotalArea());
    summary.appendElement("NumberElements").setAttribute("Value", FormatValue(elementTotal));
    appendQuantity(summary, "PermeateFlow", *pass.permeate_stream()->Flow());
    appendQuantity(summary, "BlendedPermeateFlow", *system.permeate_stream()->Flow());
    {
        // Permeate 75 from feed 100 gives 0.75, written as "75.00" percent. Unlike the element
        // rows there is no "N/A" branch, so a feed flow other than zero is a precondition, here
        // and for the system recovery.
        const double recovery = chk::div(pass.permeate_stream()->Flow()->Value(), pass.feed_stream()->Flow()->Value(),
                                         "pass recovery: pass feed flow");
        appendQuantity(summary, "Recovery", FormatValue(chk::finite(recovery * 100, "pass recovery")), "%");
        const double systemRecovery =
            chk::div(system.permeate_stream()->Flow()->Value(), system.feed_stream()->Flow()->Value(),
                     "system recovery: system feed flow");
        appendQuantity(summary, "SystemRecovery", FormatValue(chk::finite(systemRecovery * 100, "system recovery")),
                       "%");
    }
    appendQuantity(summary, "FeedTemperature", *pass.feed_stream()->Temperature(), Pattern::OneDecimal);
    appendQuantity(summary, "OsmoticPressureFeed", *pass.feed_stream()->OsmoticPressure());
    appendQuantity(summary, "OsmoticPressureConcentrate", *pass.Concentrate_Stream()->OsmoticPressure());
    {
        auto concentrate = pass.Concentrate_Stream()->OsmoticPressure();
        // A plain average of the two ends: 20 in the feed and 100 in the concentrate give 60. It
        // is labelled with the concentrate's unit, so the feed must use the same one.
        const double mean =
            sum(pass.feed_stream()->OsmoticPressure()->Value(), concentrate->Value(), "mean osmotic pressure") / 2;
        appendQuantity(summary, "OsmoticPressureMean", FormatValue(mean), concentrate->Unit());
    }
    appendQuantity(summary, "FeedTDS", *pass.feed_stream()->TDS());
    // The pass recycle that the pass's feed receives, as the flow network made it (a setting
    // that makes none shows 0).
    const double recycle = runtime::ReceivesPassRecycle(system, context.position) ? runtime::PassRecycleFlow(system) : 0.0;
    // PassRecycleFlow yields a bare number, so the unit is borrowed from the pass feed. The entry
    // is also written for a pass that receives no recycle.
    appendQuantity(summary, "SidestreamFlow", FormatValue(recycle), pass.feed_stream()->Flow()->Unit());
    // With two passes, both summaries show the same ratio: a second-pass concentrate of 300
    // against a first-pass feed of 1500 reads "0.20". It is written without a check for an actual
    // recycle.
    if (context.passCount == 2) {
        auto passes = system.Passes();
        const double ratio =
            chk::div(passes->Item(2)->Concentrate_Stream()->TDS()->Value(), passes->Item(1)->feed_stream()->TDS()->Value(),
                     "side-stream ratio: first-pass feed TDS");
        appendQuantity(summary, "SidestreamRatio", FormatValue(ratio), "times feed");
    } else {
        // The blank text fills both value and unit, so the entry exists for other pass counts too.
        appendQuantity(summary, "SidestreamRatio", NoRatio, NoRatio);
    }
    appendQuantity(summary, "AverageSystemFlux", *pass.Ave_Flux());
}

// One loop over the stages writes their entries and gathers two running totals, which the pass
// figures after the loop are made from. elementTotal must be the sum of the stages' own element
// counts, because it divides a total weighted by those counts.
void writeStageSummaryAndEnergy(const PassContext& context, xml::Node passElement, std::int32_t elementTotal) {
    model::cSystemPass& pass = context.pass;
    model::cDREVSys& system = context.system;

    double power = 0;               // kW of the booster pumps
    double weightedDriving = 0;     // net driving pressure × elements, summed over the stages
    xml::Node stages = passElement.appendElement("StageSummary");
    for (const auto& stage : *pass.Stages()) {
        auto vessel = stage->PressureVessels()->PV();
        // This count is the weight of the stage in the mean driving pressure. The NumberElements
        // attribute below comes from the vessel's Num_Elements instead.
        const std::int16_t elementsOfStage = stageElementCount(*stage);

        // Built detached and attached at the end of the loop body, so an error while a stage is
        // being filled leaves no half-written stage in the summary.
        xml::Node stageElement = context.document.createElement("Stage");
        stageElement.setAttribute("Name", FormatValue(stage->ID()));
        // The first element names the product for the whole stage, so the vessel must hold at
        // least one element.
        stageElement.setAttribute("Element", vessel->Elements()->Item(1)->ProdName());
        stageElement.setAttribute("NumberPV", FormatValue(stage->Num_PVs()));
        stageElement.setAttribute("NumberElements", FormatValue(vessel->Num_Elements()));
        writeElementRows(*stage, stageElement);

        appendQuantity(stageElement, "FeedFlow", *stage->feed_stream()->Flow());
        // This is the pressure at the vessel inlet, without the plumbing loss that the pass
        // summary adds for the first stage.
        appendQuantity(stageElement, "FeedPressure", *vessel->feed_stream()->Pressure());
        appendQuantity(stageElement, "RecircFlow", *stage->RecircleStream()->Flow());
        appendQuantity(stageElement, "ConcFlow", *stage->Concentrate_Stream()->Flow());
        appendQuantity(stageElement, "ConcPress", *stage->Concentrate_Stream()->Pressure());
        appendQuantity(stageElement, "PermFlow", *stage->permeate_stream()->Flow());
        appendQuantity(stageElement, "AvgFlux", *stage->Ave_Flux());
        appendQuantity(stageElement, "PermPress", *stage->permeate_stream()->Pressure());
        appendQuantity(stageElement, "BoostPress", *stage->BoosterPump()->Pressure());
        appendQuantity(stageElement, "PermTDS", *stage->permeate_stream()->TDS());
        // The two analyses use attributes of the same names, one per solute, so each needs its own
        // child element; on one node the second would overwrite the first.
        writeAnalysis(context.item, stageElement.appendElement("ConcentrateImpurities"), *stage->Concentrate_Stream());
        writeAnalysis(context.item, stageElement.appendElement("PermeateImpurities"), *stage->permeate_stream());

        power = sum(power, stage->BoosterPump()->PumpPower()->Value(), "pass power");
        // Net driving pressure of the stage: mean hydraulic pressure less mean osmotic
        // pressure of its feed and concentrate.
        const double driving = (stage->Concentrate_Stream()->Pressure()->Value() +
                                vessel->feed_stream()->Pressure()->Value() -
                                vessel->feed_stream()->OsmoticPressure()->Value() -
                                stage->Concentrate_Stream()->OsmoticPressure()->Value()) / 2;
        // With 180 and 200 hydraulic and 20 and 60 osmotic, the stage drives at (180 + 200 - 20 -
        // 60) / 2 = 150; for 12 elements it adds 1800 to the total.
        weightedDriving = sum(weightedDriving, chk::finite(driving * elementsOfStage, "net driving pressure"),
                              "net driving pressure");
        stages.appendChild(stageElement);
    }

    // If a second stage of 6 elements drives at 120, the total is 1800 + 720 = 2520, and over 18
    // elements the mean is 140, where an unweighted mean would give 135. An element total of zero
    // has no mean and must not get here.
    const double meanDriving =
        chk::div(weightedDriving, static_cast<double>(elementTotal), "mean net driving pressure: element total");
    appendQuantity(passElement, "MeanNetDrivingPressure", FormatValue(meanDriving),
                   pass.Concentrate_Stream()->Pressure()->Unit());
    // The pump of the pass is added to the boosters once, after the loop. No unit is converted, so
    // the pump powers must already be in kW, as the fixed label says.
    const double passPower = sum(power, pass.Pump()->PumpPower()->Value(), "pass power");
    appendQuantity(passElement, "PassPower", FormatValue(passPower), "kW");

    // The product of the last pass of a blending system is the blended system product.
    std::shared_ptr<model::cQty> productFlow;
    // Blending raises the product flow and so lowers the specific energy: 60 kW over 20 m3/h of
    // permeate is 3.00 kWh/m3, but over 24 m3/h of blended product it is 2.50. Earlier passes keep
    // their own permeate as the base.
    if (context.passCount == pass.PassNum() && runtime::BlendsPermeate(system)) {
        if (auto product = GetPassStream(system, pass, "8")) productFlow = product->Flow();
    }
    // Covers passes without a blended product and also the case where GetPassStream returns no
    // water for code "8".
    if (!productFlow) productFlow = pass.permeate_stream()->Flow();
    // Nothing carries over from an earlier pass: a flow unit without a specific-energy
    // unit leaves "NaN" and no unit.
    double specificEnergy = std::numeric_limits<double>::quiet_NaN();
    std::string specificEnergyUnits;
    // Uses the full pass power, boosters included, so it has to follow the sum above. A product
    // flow of zero raises an error here, after the mean pressure and the pass power were written.
    calcSpecificEnergy(passPower, *productFlow, specificEnergy, specificEnergyUnits);
    appendQuantity(passElement, "SpecificEnergy", FormatValue(specificEnergy), specificEnergyUnits);
}

// Writes the same element rows as the stage summary, but under the root and without the stage
// figures. The tree is attached to the root last, so an error in a row leaves no partial table
// there.
void writePassElements(xml::Document& document, model::cDREVSys& system, model::cSystemPass& pass, xml::Node root) {
    xml::Node passElements = document.createElement("PassElements");
    passElements.setAttribute("Name", FormatValue(pass.ID()));
    // With a single pass the attribute is left out and not written as "0", so its presence is what
    // tells the two cases apart.
    if (system.Passes()->Count() > 1) passElements.setAttribute("MultiPass", "1");
    for (const auto& stage : *pass.Stages()) {
        xml::Node stageElement = passElements.appendElement("Stage");
        stageElement.setAttribute("Name", FormatValue(stage->ID()));
        writeElementRows(*stage, stageElement);
    }
    root.appendChild(passElements);
}

}  // namespace drev::report::detail
