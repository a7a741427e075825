/*
 * Writes a system as the XML document that the engine calculates. Definitions come first: solutes,
 * element types, membranes and streams; the units that follow refer to them by name or number.
 * BuildSystemXml refills the StreamMap before the first stream is written, and the writers then
 * turn the ids of the waters into engine stream numbers through it. The filled map is also a
 * result for the caller, who needs the same numbering to read the engine's answer back. Nodes are
 * passed by value as handles, so a change made in a helper lands in the document.
 */
#include "drev/runtime/system_document.h"

#include <set>
#include <string>

#include "document_text.h"

namespace drev::runtime {

using detail::IntegerText;
using detail::NumberText;
using model::cDREVSys;
using model::cElement;
using model::cMembrane;
using model::cStage;
using model::cSystemPass;
using model::cWater;
using xml::Node;

namespace {

// The membrane of the engine is one membrane type at one fouling factor: "T -ff: .85".
std::string membraneName(cMembrane& membrane) {
    // Both the membrane definition and each element's reference to it are built here, so the two
    // strings match. The same type at two fouling factors gives two names and thus two
    // definitions.
    return membrane.MTypeCode() + " -ff:" + NumberText(membrane.fouling_factor());
}

void appendNumber(Node parent, std::string_view name, double value) {
    parent.appendTextElement(name, NumberText(value));
}

// The number must come from StreamMap::MapID, not from a water's own id. A water that was never
// linked would be written as stream 0.
void setStream(Node element, std::int16_t engineStream) { element.setAttribute("stream", IntegerText(engineStream)); }

void writeSoluteVector(cDREVSys& system, Node root) {
    Node vector = root.appendElement("soluteVector");
    // The feed's impurities fix the list of solutes for the whole document. The feed
    // concentrations and the B values name their solutes by the same short name.
    for (const auto& solute : *system.feed_stream()->Impurities()) {
        auto component = solute->Component();
        Node entry = vector.appendElement("solute");
        entry.setAttribute("name", component->Short_Name());
        entry.setAttribute("ionicCharge", IntegerText(component->Charge()));
        entry.setAttribute("molecularWeight", NumberText(component->WM()->Value()));
        entry.setAttribute("diffusionConstant", NumberText(component->DiffusionCnst()));
    }
}

// Elements refer to this entry by its name alone, so the values of the one element passed in stand
// for all elements of that type.
void writeElementConstruction(cElement& element, bool withPermeateTubeDrop, Node root) {
    Node type = root.appendElement("elementConstruction");
    type.setAttribute("name", element.Ele_Type());
    appendNumber(type, "effectiveSurfaceArea", element.Effective_Surface_Area()->Value());
    appendNumber(type, "hydraulicDiameter", element.Hydraulic_Diameter()->Value());
    appendNumber(type, "brineThickness", element.brineThickness()->Value());
    appendNumber(type, "leafLength", element.Leaf_Length()->Value());
    appendNumber(type, "pathLength", element.pathLength()->Value());
    appendNumber(type, "pressureDropCoefficient", element.PressDropCoefficient());
    appendNumber(type, "pressureDropExponent", element.PressDropExponent());
    appendNumber(type, "polarizationCoefficient", element.PolarizationCoefficient());
    appendNumber(type, "polarizationExponent", element.PolarizationExponent());
    appendNumber(type, "bypassFlowFactor", element.ByPassFlowFactor());
    appendNumber(type, "PWTID", element.PWTID());
    appendNumber(type, "PWTLength", element.PWTLength());
    appendNumber(type, "interConnID", element.InterConnID());
    appendNumber(type, "interConnLength", element.InterConnLength());
    appendNumber(type, "adapterID", element.AdapterID());
    appendNumber(type, "adapterLength", element.AdapterLength());
    appendNumber(type, "permOutletID", element.PermOutletID());
    // The permeate tube's pressure drop counts only when the system asks for it.
    appendNumber(type, "avgLengthFactor", withPermeateTubeDrop ? element.AvgLengthFactor() : 0.0);
}

// Called once for each of the three lists of a membrane; only the name of the enclosing element
// tells them apart.
void writeBValues(model::colBValues& values, std::string_view name, Node membrane) {
    Node list = membrane.appendElement(name);
    for (const auto& value : values) {
        Node entry = list.appendElement("Bvalue");
        entry.setAttribute("name", value->Component()->Short_Name());
        entry.setAttribute("value", NumberText(value->Qty()->Value()));
    }
}

// The name is passed in rather than rebuilt, so what is written is exactly the string that was
// checked for duplicates.
void writeMembrane(cMembrane& membrane, const std::string& name, Node root) {
    Node node = root.appendElement("membrane");
    node.setAttribute("name", name);
    appendNumber(node, "initialPerformanceFactor", membrane.initial_performance_factor());
    appendNumber(node, "Avalue", membrane.A_value()->Value());
    appendNumber(node, "foulingFactor", membrane.fouling_factor());
    appendNumber(node, "leakageFactor", membrane.leakage_factor());
    appendNumber(node, "percentPolysulfoneSolids", membrane.PercentPolySulfoneSolids());
    appendNumber(node, "A_TCF_Factor_Lo", membrane.A_TCF_Factor_Lo());
    appendNumber(node, "A_TCF_Factor_Hi", membrane.A_TCF_Factor_Hi());
    appendNumber(node, "B_TCF_Factor_Lo", membrane.B_TCF_Factor_Lo());
    appendNumber(node, "B_TCF_Factor_Hi", membrane.B_TCF_Factor_Hi());
    writeBValues(*membrane.B_value_Na_stream(), "BforNa", node);
    writeBValues(*membrane.B_value_Mg_stream(), "BforMg", node);
    writeBValues(*membrane.B_value_Ca_stream(), "BforCa", node);
    appendNumber(node, "Bval_pH_CO_A", membrane.BVal_pH_CO_A());
    appendNumber(node, "Bval_pH_CO_B", membrane.BVal_pH_CO_B());
    appendNumber(node, "Bval_pH_CO_C", membrane.BVal_pH_CO_C());
    appendNumber(node, "Bval_pH_CO_D", membrane.BVal_pH_CO_D());
    appendNumber(node, "Bval_pH_CO_E", membrane.BVal_pH_CO_E());
    appendNumber(node, "Bval_pH_CO_F", membrane.BVal_pH_CO_F());
    appendNumber(node, "Bval_pH_CO_G", membrane.BVal_pH_CO_G());
    appendNumber(node, "Bval_pH_CO_CalcType", membrane.BVal_pH_CO_CalcType());
}

// One element type per Ele_Type and one membrane per name, each from the first element
// that uses it, interleaved in the order of first use. Names are compared exactly.
void writeElementTypesAndMembranes(cDREVSys& system, Node root) {
    // An insert reports true only for a name not seen before, which is when the definition is
    // written. Six elements of one type, three at fouling factor 0.85 and three at 0.8, give one
    // element construction and two membranes.
    std::set<std::string> typesWritten, membranesWritten;
    for (const auto& pass : *system.Passes())
        for (const auto& stage : *pass->Stages())
            for (const auto& element : *stage->PressureVessels()->PV()->Elements()) {
                if (typesWritten.insert(element->Ele_Type()).second)
                    writeElementConstruction(*element, system.EnablePWTdP(), root);
                auto membrane = element->Membrane();
                const std::string name = membraneName(*membrane);
                if (membranesWritten.insert(name).second) writeMembrane(*membrane, name, root);
            }
}

void writeStreams(const StreamMap& map, Node root) {
    // Relies on every number from 1 to the highest having at least one row, since StreamList
    // raises an error for a number without any. AddFlow and SplitFlow keep this true: each new
    // number comes with a row, and a split leaves the old row in place.
    for (std::int16_t n = 1; n <= map.MaxID(); ++n) {
        std::string name = "streams ";
        bool first = true;
        // The stream's name lists the ids of all waters it joins, separated by commas, so an
        // engine stream can be traced back to the system.
        for (std::int16_t id : map.StreamList(n)) {
            if (!first) name += ",";
            name += IntegerText(id);
            first = false;
        }
        AddStreamElement(IntegerText(n), name, root);
    }
}

void writeSystemEnds(cDREVSys& system, const StreamMap& map, Node root) {
    auto feedWater = system.feed_stream();
    Node feed = root.appendElement("feed");
    // The fixed id finds the system feed in the map only if some pass or node draws from it;
    // otherwise MapID gives 0.
    setStream(feed, map.MapID(SystemFeedId));
    appendNumber(feed, "flow", feedWater->Flow()->Value());
    appendNumber(feed, "temperature", feedWater->Temperature()->Value());
    appendNumber(feed, "pH", feedWater->pH());
    appendNumber(feed, "pressure", feedWater->Pressure()->Value());
    Node solutes = feed.appendElement("solutes");
    for (const auto& solute : *feedWater->Impurities()) {
        Node entry = solutes.appendElement("solute");
        entry.setAttribute("name", solute->Component()->Short_Name());
        entry.setAttribute("concentration", NumberText(solute->Concentration()->Value()));
    }
    // The two outlets carry only their stream number, while the feed above is written with its
    // flow, temperature, pH, pressure and solutes.
    setStream(root.appendElement("permeate"), map.MapID(SystemPermeateId));
    setStream(root.appendElement("concentrate"), map.MapID(SystemConcentrateId));
}

// Only the node's own waters are looked up. What lies at the other end was joined to them by
// LinkSystem, so both ends show the same number.
void writeConvergence(model::cConvergence& node, const std::string& id, const StreamMap& map, Node root) {
    Node element = root.appendElement("convergence");
    element.setAttribute("id", id);
    setStream(element.appendElement("feed1"), map.MapID(node.Feed1_Stream()->ID()));
    setStream(element.appendElement("feed2"), map.MapID(node.Feed2_Stream()->ID()));
    setStream(element.appendElement("output"), map.MapID(node.Out_Stream()->ID()));
}

void writeDivergence(model::cDivergence& node, const std::string& id, const StreamMap& map, Node root) {
    Node element = root.appendElement("divergence");
    element.setAttribute("id", id);
    setStream(element.appendElement("feed"), map.MapID(node.feed_stream()->ID()));
    setStream(element.appendElement("output1"), map.MapID(node.Out1_Stream()->ID()));
    Node fixed = element.appendElement("output2");
    setStream(fixed, map.MapID(node.Out2_Stream()->ID()));
    // The second branch is the one flow of the network that the engine takes as given.
    fixed.setAttribute("flow", NumberText(node.Out2_Stream()->Flow()->Value()));
}

// The id joins the prefix and the node's own number, which is not a stream id. Different prefixes
// keep the first convergence of the system apart from the first convergence of a pass.
template <class Nodes, class Write>
void writeNodes(Nodes& nodes, const std::string& prefix, const StreamMap& map, Node root, Write write) {
    for (const auto& node : nodes) write(*node, prefix + IntegerText(node->ID()), map, root);
}

// Needs the split that LinkSystem makes for such a pass. The feed is looked up by the upstream
// water and the output by the pass's own feed: if upstream 1 is engine stream 1 and pass feed 4
// was split off as 2, the unit leads from 1 to 2. Without the split both would show the same
// number.
void writePHAdjust(cDREVSys& system, cSystemPass& pass, const StreamMap& map, Node root) {
    auto side = pass.SideFeed();
    Node unit = root.appendElement("pHadjust");
    unit.setAttribute("id", detail::PHAdjustUnitId(pass.ID()));
    setStream(unit.appendElement("feed"),
              map.MapID(SystemStreamId(system, pass.Feed_source_Idx(), pass.Feed_source_type())));
    setStream(unit.appendElement("output"), map.MapID(pass.feed_stream()->ID()));
    Node adjustment = unit.appendElement("adjustment");
    adjustment.setAttribute("pH", NumberText(side->pH()));
    adjustment.setAttribute("DosingChem", side->Dosing_Chem()->RName());
    Node degasifier = unit.appendElement("degasifier");
    degasifier.setAttribute("DegasType", IntegerText(side->DegasOption()));
    degasifier.setAttribute("DegasAmount", NumberText(side->DegasData()));
}

void writeStage(cSystemPass& pass, cStage& stage, const StreamMap& map, Node root) {
    Node unit = root.appendElement("stage");
    unit.setAttribute("id", detail::StageUnitId(pass.ID(), stage.ID()));
    setStream(unit.appendElement("feed"), map.MapID(stage.feed_stream()->ID()));
    setStream(unit.appendElement("permeate"), map.MapID(stage.permeate_stream()->ID()));
    setStream(unit.appendElement("concentrate"), map.MapID(stage.Concentrate_Stream()->ID()));
    appendNumber(unit, "pressureDropInPlumbing", stage.PressDropInPlumbing()->Value());
    appendNumber(unit, "permeateBackPressure", stage.BackPressure()->Value());

    // The pass's feed pump sits ahead of its first stage and is controlled to the pass's
    // permeate flow; a later stage can only have a booster of fixed boost.
    auto passPump = pass.Pump();
    // At most one pump is written per stage. The first stage gets the variable pump if the pass
    // pump has a pressure above 0, and its booster is then left out. With a pass pump at 0, the
    // first stage falls through to the booster test like any later stage. If neither pressure is
    // above 0, the stage has no pump.
    const bool variable = stage.ID() == 1 && passPump->Pressure()->Value() > 0;
    if (variable) {
        Node pump = unit.appendElement("variablePump");
        // This stream is the flow being controlled, the permeate of the whole pass and not that of
        // the first stage.
        setStream(pump, map.MapID(pass.permeate_stream()->ID()));
        pump.setAttribute("setpoint", NumberText(passPump->Set_Point()->Value()));
        pump.setAttribute("tolerance", "0.01");  // percent of the set point
        pump.setAttribute("efficiency", NumberText(passPump->Efficiency()));
    } else if (stage.BoosterPump()->Pressure()->Value() > 0) {
        auto booster = stage.BoosterPump();
        Node pump = unit.appendElement("fixedPump");
        pump.setAttribute("boost", NumberText(booster->Pressure()->Value()));
        pump.setAttribute("efficiency", NumberText(booster->Efficiency()));
    }

    // Only one vessel is spelled out below, and this count says how many of them the stage has.
    appendNumber(unit, "numberOfPressureVessels", stage.Num_PVs());
    Node vessel = unit.appendElement("pressureVessel");
    for (const auto& element : *stage.PressureVessels()->PV()->Elements()) {
        Node entry = vessel.appendElement("element");
        // Both references must repeat the names written by writeElementTypesAndMembranes character
        // for character, and that walk covers the same elements as this one.
        entry.setAttribute("elementConstruction", element->Ele_Type());
        entry.setAttribute("membrane", membraneName(*element->Membrane()));
        entry.setAttribute("elementProduct", element->ProdName());
    }
}

}  // namespace

// The id is the engine stream number as text; the other elements point to it through their stream
// attribute.
void AddStreamElement(std::string_view id, std::string_view name, Node root) {
    Node stream = root.appendElement("stream");
    stream.setAttribute("id", id);
    stream.setAttribute("name", name);
}

void BuildSystemXml(cDREVSys& system, xml::Document& document, StreamMap& map) {
    // Comes before anything is written, so a system refused here leaves the document and the map
    // untouched.
    detail::CheckPassAndStageNumbers(system);

    Node root = document.setRoot("system");
    root.setAttribute("Name", system.SName());
    root.setAttribute("MaxIterations", "100");

    writeSoluteVector(system, root);
    writeElementTypesAndMembranes(system, root);

    // Starts from an empty map, so rows left from an earlier system cannot mix in. Linking must be
    // finished before writeStreams and every writer after it, as they read numbers from the map.
    // The waters must already carry their ids.
    map = StreamMap();
    LinkSystem(system, map);
    writeStreams(map, root);
    writeSystemEnds(system, map, root);

    writeNodes(*system.Convergences(), "S1 C", map, root, writeConvergence);
    writeNodes(*system.Divergences(), "S1 D", map, root, writeDivergence);

    for (const auto& pass : *system.Passes()) {
        const std::string prefix = detail::PassPrefix(pass->ID());
        // Written under the same condition that made LinkSystem split the feed, and ahead of the
        // nodes and stages of the pass that use the adjusted water.
        if (HasFeedAdjustment(*pass)) writePHAdjust(system, *pass, map, root);
        writeNodes(*pass->Convergences(), prefix + " C", map, root, writeConvergence);
        writeNodes(*pass->Divergences(), prefix + " D", map, root, writeDivergence);
        for (const auto& stage : *pass->Stages()) writeStage(*pass, *stage, map, root);
    }
}

}  // namespace drev::runtime
