// The stream table of a pass (PassStreams): the four streams every pass has, the
// recycle feed, and the streams of the flow network that some configurations add, each
// labelled with its stream code.
#include "drev/report/pass_streams.h"

#include <cstdint>
#include <string>

#include "drev/base/checked.h"
#include "drev/runtime/network_parts.h"
#include "result_document.h"

namespace drev::report {
namespace {

// The endpoint codes of the flow network that the stream search reads.
constexpr std::int16_t epSysConcentrate = 102;   // the system concentrate
constexpr std::int16_t epPassPermeate = 111;     // the permeate of a pass
constexpr std::int16_t epConvFeed1 = 300;        // the first inflow of a blend point
constexpr std::int16_t epConvFeed2 = 301;        // the second inflow of a blend point

}  // namespace

std::shared_ptr<model::cWater> GetPassStream(model::cDREVSys& system, model::cSystemPass& pass, std::string_view code) {
    auto stages = pass.Stages();
    if (code == "2") return pass.feed_stream();
    if (code == "3") return stages->Item(1)->feed_stream();
    if (code == "4") {
        // The split point on the last stage's concentrate: the branch into a blend point
        // is the recycle.
        auto last = stages->Item(static_cast<int>(stages->Count()));
        auto split = pass.Divergences()->Item(last->Concentrate_Destination_Idx());
        const auto type = split->Out1_Destination_type();
        return type == epConvFeed1 || type == epConvFeed2 ? split->Out1_Stream() : split->Out2_Stream();
    }
    if (code == "5") return stages->Item(static_cast<int>(stages->Count()))->Concentrate_Stream();
    if (code == "6" || code == "R") {
        // The split point on the pass concentrate: "6" the branch that leaves the system
        // (directly or through a blend point), "R" the other.
        auto split = system.Divergences()->Item(pass.Concentrate_Target_Idx());
        bool leavesByFirst;
        if (split->Out1_Destination_type() == epSysConcentrate) leavesByFirst = true;
        else if (split->Out2_Destination_type() == epSysConcentrate) leavesByFirst = false;
        else
            leavesByFirst =
                system.Convergences()->Item(split->Out1_Destination_Idx())->Out_Destination_type() == epSysConcentrate;
        if (code == "R") leavesByFirst = !leavesByFirst;
        return leavesByFirst ? split->Out1_Stream() : split->Out2_Stream();
    }
    const bool lastPass = pass.PassNum() == system.Passes()->Count();
    if (code == "B") {
        if (!lastPass) return nullptr;
        auto blend = system.Convergences()->Item(pass.Permeate_Target_Idx());
        return blend->Feed1_source_type() == epPassPermeate ? blend->Feed2_Stream() : blend->Feed1_Stream();
    }
    if (code == "8") return lastPass ? system.permeate_stream() : nullptr;
    return nullptr;
}

namespace detail {
namespace {

// A stream element with its number, flow, pressure (or the text given) and analysis.
void appendStream(const PassContext& context, xml::Node streams, const char* name, const std::string& number,
                  model::cWater& water, const std::string* pressureText = nullptr,
                  const double* pressureValue = nullptr) {
    xml::Node element = streams.appendElement(name);
    if (!number.empty()) element.setAttribute("StreamNumber", number);
    element.setAttribute("Flow", FormatValue(water.Flow()->Value()));
    if (pressureText) element.setAttribute("Pressure", *pressureText);
    else element.setAttribute("Pressure", FormatValue(pressureValue ? *pressureValue : water.Pressure()->Value()));
    writeAnalysis(context.item, element, water);
}

// A stream of the flow network by its code; nothing when the code names no stream.
void addStreamNode(const PassContext& context, xml::Node streams, const std::string& code) {
    auto water = GetPassStream(context.system, context.pass, code);
    if (!water) return;
    std::string number = code;
    if (context.pass.PassNum() == 2 && code != "B" && code != "R") number += "A";
    std::string name = "Stream";
    name += number;
    xml::Node element = streams.appendElement(name);
    element.setAttribute("StreamNumber", number);
    element.setAttribute("Flow", FormatValue(water->Flow()->Value()));
    element.setAttribute("Pressure", FormatValue(water->Pressure()->Value()));
    writeAnalysis(context.item, element, *water);
}

}  // namespace

void writePassStreams(const PassContext& context, xml::Node passElement) {
    model::cSystemPass& pass = context.pass;
    model::cDREVSys& system = context.system;
    const bool firstPassNum = pass.PassNum() == 1;
    const std::string noPressure = NoPressure;
    // Which recycles and blending the flow network made of the settings: a part switched
    // on with no flow is none, and the network has no node for it to name.
    const bool blends = runtime::BlendsPermeate(system);
    const bool stageRecycle = runtime::HasStageRecycle(pass);
    // A pass recycle takes part of this pass's concentrate.
    const bool concentrateRecycled = runtime::GivesPassRecycle(system, context.position);

    xml::Node streams = context.document.createElement("PassStreams");

    if (pass.ID() == 1) appendStream(context, streams, "RawFeed", "1", *context.item.WaterFed());
    else appendStream(context, streams, "RawFeed", "1A", *previousPass(context).permeate_stream(), &noPressure);

    if (context.haveRecycle)
        appendStream(context, streams, "InitialAdjustedFeed", "",
                     pass.ID() == 1 ? *system.feed_stream() : *pass.feed_stream());

    const bool feedStream = firstPassNum ? runtime::ReceivesPassRecycle(system, context.position) ||
                                               (context.passCount == 1 && blends)
                                         : blends;
    if (feedStream) addStreamNode(context, streams, "2");

    {
        auto stage1 = pass.Stages()->Item(1);
        const double pressure = chk::finite(stage1->PressureVessels()->PV()->feed_stream()->Pressure()->Value() +
                                                stage1->PressDropInPlumbing()->Value(),
                                            "adjusted feed pressure");
        appendStream(context, streams, "AdjustedFeed", firstPassNum ? "3" : "3A", *stage1->feed_stream(), nullptr,
                     &pressure);
    }

    if (stageRecycle) addStreamNode(context, streams, "4");

    // The concentrate's number, and whether the last stage's concentrate stands before it.
    const char* concentrateNumber = "";
    bool lastStageConcentrate = stageRecycle;
    if (firstPassNum) {
        concentrateNumber = stageRecycle ? "6" : "5";
    } else if (!concentrateRecycled) {
        concentrateNumber = stageRecycle ? "6A" : "5A";
    } else {
        lastStageConcentrate = true;   // no number: the code-5 stream and the branches say it
    }
    if (lastStageConcentrate) addStreamNode(context, streams, "5");
    appendStream(context, streams, "Concentrate", std::string(concentrateNumber), *pass.Concentrate_Stream());

    const bool passRecycleBranches = pass.PassNum() == 2 && concentrateRecycled;
    if (passRecycleBranches) addStreamNode(context, streams, "6");

    appendStream(context, streams, "Permeate", firstPassNum ? "7" : "7A", *pass.permeate_stream(), &noPressure);

    if (blends) addStreamNode(context, streams, "B");
    if (passRecycleBranches) addStreamNode(context, streams, "R");
    if (blends) addStreamNode(context, streams, "8");

    passElement.appendChild(streams);
}

}  // namespace detail
}  // namespace drev::report
