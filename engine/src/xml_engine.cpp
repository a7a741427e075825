/*
 * Turns a system document in XML into a flowsheet, has it ordered and solved, and writes the
 * solved values into a new XML document. RunSystem drives the path: a DocumentReader fills an
 * ROSystem made for the run, SetCalcOrder and DoCalc work on that system, and a ResultWriter walks
 * its streams and its calculation order. The reader takes nodes in document order, so a
 * declaration must stand before its use, and it raises an error at the first value it refuses.
 * Units hold plain pointers into the system's lists, so those entries must stay in place until the
 * result is written.
 */
#include "drev/engine/xml_engine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/host.h"
#include "drev/base/number_text.h"
#include "drev/base/plant_limits.h"
#include "drev/engine/blend_split.h"
#include "drev/engine/element_type.h"
#include "drev/engine/flowsheet.h"
#include "drev/engine/keyed_lists.h"
#include "drev/engine/membrane.h"
#include "drev/engine/ph_adjust_unit.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stage_unit.h"
#include "drev/engine/stream.h"

namespace drev::engine {

namespace {

using xml::Node;

// The source given with each error that this code raises itself, so a caller sees one name whether
// the reading, the check of the order or the writing failed.
constexpr const char* Source = "RunSystem";

// Being noreturn, it lets a check stand as a plain if in front of the code that relies on it:
// stream(), for one, goes straight on to fetch the list entry without an else.
[[noreturn]] void documentError(long number, const std::string& text) { raise(number, text, Source); }

// Two characters are reserved beyond the text for the quotation marks, so the string is allocated
// at most once. A quotation mark inside the text is not doubled; the result is for messages only.
std::string inQuotes(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Every numeric value of the document follows the leading-number rule.
double textNumber(const Node& node) { return ReadLeadingNumber(node.text()); }
// Reads the number at the head of the attribute's text, so a unit written behind the number does
// not make the value an error. The range checks come afterwards, at the callers.
double attributeNumber(const Node& node, std::string_view name) {
    return ReadLeadingNumber(node.attribute(name));
}

// Values that no unit can work with are refused while the document is read (error 5,
// naming the unit, the field and the value), so that no plausible result is calculated
// from them. Values to which the units give a meaning stay: an efficiency of 0 (taken as
// 0.8), a pH-adjustment target of 0 or less (no adjustment), a set point above the system
// feed (a pass recycle can make the pass feed larger).
// The ranges that the program's fields and its input check take are the plant's
// (drev/base/plant_limits.h): a value the program refuses is refused here too.
constexpr double MaximumPH = 14.0;

// What one system document may declare. Every stream, membrane and element carries a value
// per solute, and the result lists every stream's solutes, so the cost of a document grows
// with the product of its solutes and its streams: each is bounded on its own. A plant of
// three passes has some 22 solutes, 60 streams and 150 elements.
struct DocumentLimits {
    // The limit itself is still allowed: the 100th solute is taken and the 101st is refused.
    static constexpr long Solutes = 100;
    static constexpr long Streams = 500;
    static constexpr long Membranes = 500;
    static constexpr long ElementConstructions = 500;
    static constexpr long Units = 500;      // stages, blend, split and pH adjustment points
    // Counted across the stages, unlike the other limits, which are held against the length of one
    // list; DocumentReader keeps the running sum in elements_.
    static constexpr long Elements = 500;   // in all pressure vessels together
};

// Callers pass the count as it would be after the next addition and call before adding, so a list
// never grows past its limit. With 500 streams declared, the next one gives 501 > 500 and is
// refused before it is made.
void checkCount(long count, long limit, const char* what) {
    if (count > limit)
        documentError(err::InvalidArgument, "The system document declares more than " + std::to_string(limit) + " " +
                                                what + "; the engine calculates no plant that large.");
}

// The unit text brings its own leading space (" gpm", " psi") or is empty for a bare number. The
// rule comes without its full stop, which is added here.
[[noreturn]] void impossibleValue(const std::string& what, double value, const std::string& unit,
                                  const std::string& rule) {
    documentError(err::InvalidArgument,
                  what + " is " + WriteNumberBare(value) + unit + ": " + rule + ".");
}

// The physical range of a value of the document: a value outside it (or one that is not
// a finite number) has no meaning for the plant and is refused before anything is
// calculated, naming the unit, the field, the value and the range. The bounds are
// generous: every element, membrane and water of the configuration's data and of the
// shipped samples lies well inside them.
struct Range {
    // Both ends belong to the range unless a flag excludes them: Fraction{0, 1} takes 0 and 1
    // themselves, while MolecularWeight{0, 1000, true} refuses 0 and takes 1000.
    double lowest;
    double highest;
    bool lowestExcluded = false;   // the value must lie above `lowest`
    const char* reason = nullptr;  // what the range rests on, when it is not plain
    bool highestExcluded = false;  // the value must lie below `highest`

    // A range of the plant's, with what it rests on.
    static constexpr Range of(const plant_limits::Span& span, const char* reason = nullptr) {
        // A Span says which ends are included and a Range which are excluded, so both flags are
        // negated. The reason is kept as a bare pointer, so its text must live as long as the
        // Range, as a string literal does.
        return {span.lowest, span.highest, !span.lowestIncluded, reason, !span.highestIncluded};
    }
};

// Declared ahead because the template below calls it before its definition; noreturn has to stand
// on this first declaration.
[[noreturn]] void outOfRange(double value, const std::string& what, const std::string& unit, const Range& range);

// `what` names the value: a text, or a function that forms it (only for a value outside the
// range: a document's hundreds of values in range cost no text).
template <class What>
void requireRange(double value, What&& what, std::string_view unit, const Range& range) {
    // Each test asks whether the value is inside, not whether it is outside. A NaN compares false
    // with everything, so both tests fail and it is refused; written the other way round, as value
    // < lowest, the same NaN would pass. An infinity fails at one of the finite bounds.
    const bool aboveLowest = range.lowestExcluded ? value > range.lowest : value >= range.lowest;
    const bool belowHighest = range.highestExcluded ? value < range.highest : value <= range.highest;
    if (aboveLowest && belowHighest) [[likely]] return;
    // A callable is run only here, after the value has failed, so a lambda that captures by
    // reference is enough at the callers: it never outlives the call.
    if constexpr (std::is_invocable_v<What>)
        outOfRange(value, std::string(what()), std::string(unit), range);
    else
        outOfRange(value, std::string(what), std::string(unit), range);
}

// Builds the rule from the two flags, which gives four wordings. With the lower end excluded and
// the upper included, as for a molecular weight, it reads "it must lie above" the one "and at
// most" the other; with both included, "it must lie from" the one "to" the other.
void outOfRange(double value, const std::string& what, const std::string& unit, const Range& range) {
    std::string rule = range.lowestExcluded ? "it must lie above " + WriteNumberBare(range.lowest)
                                            : "it must lie from " + WriteNumberBare(range.lowest);
    if (range.lowestExcluded) rule += range.highestExcluded ? " and below " : " and at most ";
    else rule += range.highestExcluded ? " up to, not including, " : " to ";
    // The unit is written once, behind the upper bound, and stands for both bounds.
    rule += WriteNumberBare(range.highest) + unit;
    if (range.reason) rule += std::string(" (") + range.reason + ")";
    impossibleValue(what, value, unit, rule);
}

// Ranges of the document's values, in the engine's units.
namespace ranges {
// Used for shares such as the bypass flow factor and the permeate tube flow factor. The pump
// efficiency has the same bounds but its own test, because its message must also tell what 0
// means.
constexpr Range Fraction{0, 1};
constexpr Range Pressure = Range::of(plant_limits::PressurePsig,
                                     "eight times the highest rating of any spiral-wound element");   // psi
// A permeate drawn off by suction stands below the atmosphere, never below a full vacuum.
constexpr Range BackPressure = Range::of(plant_limits::BackPressurePsig,
                                         "from a full vacuum to eight times the highest rating of any element");   // psi
// A flow of 0 lies inside, so a feed or a fixed split flow of 0 is accepted. A pump's set point
// must be above 0 and is therefore tested for that separately in ReadStage before this range is
// applied.
constexpr Range Flow{0, plant_limits::MostFlowGpm, false, "a hundred times the largest plants built"};   // gpm
constexpr Range Concentration = Range::of(plant_limits::ConcentrationMgL,
                                          "a litre of water holds less than a kilogram of salt");   // mg/L
constexpr Range MolecularWeight{0, 1000, true};                      // g/mol
constexpr Range DiffusionConstant{0, 100, true};                     // 1e-9 m²/s
constexpr Range IonicCharge{-10, 10};
// The bound of 0.01 gallons a minute is 0.01 x 1440 = 14.4 gallons a day, for each square foot and
// psi, which is the figure given as the reason.
constexpr Range Permeability{0, 0.01, true, "14.4 gfd/psi"};         // A value, gpm/(ft²·psi)
constexpr Range FoulingFactor = Range::of(plant_limits::FoulingFactor, "1 for a membrane as new");
constexpr Range PercentSolids{0, 100};                               // %
constexpr Range TemperatureCoefficient{-20000, 20000};               // K
constexpr Range PassageCoefficient{0, 10000, false, "carbon dioxide passes nearly freely at about 6"};   // B value, gpm/ft²
// Wide enough to leave fitted coefficients their sign and size, yet still finite, so a NaN or an
// infinity is refused here too.
constexpr Range Coefficient{-1e6, 1e6};                              // fits and stored-only values
constexpr Range Area{0, 200, true, "an element of 16 inches has about 140 m²"};   // m²
constexpr Range ChannelHeight{0.0001, 0.005, false, "a feed spacer of 0.1 to 5 mm"};   // m
constexpr Range ElementLength{0, 5, true};                           // m
constexpr Range HydraulicDiameter{0, 1};                             // m
constexpr Range CorrelationCoefficient{0, 1000};
constexpr Range CorrelationExponent{-5, 5};
// Takes a diameter of 0, which OpenTubeDiameter refuses. checkElementConstruction chooses between
// the two by the tube-flow factor.
constexpr Range TubeDiameter{0, 12};                                 // in
constexpr Range OpenTubeDiameter{0, 12, true, "the permeate-side losses flow through it"};   // in
constexpr Range TubeLength{0, 240};                                  // in
// A pump closes its loop when the flow, or the bracket of pressures it searches, lies within
// the tolerance of itself; a number holds about 16 digits, so a tolerance below 1E-12 %
// can never be met and the loop would jump back until the engine gives up.
constexpr Range PumpTolerance{1.0e-12, 100, false, "a number holds 16 digits: a tighter loop never closes"};   // %
constexpr Range FeedPH = Range::of(plant_limits::WaterPH, "the pH of a water");
constexpr Range FeedTemperature = Range::of(plant_limits::WaterTemperatureC, "liquid water, as the engine calculates it");   // °C
}  // namespace ranges

// Reads a system document into a flowsheet.
class DocumentReader {
public:
    // Both are borrowed, so the system must outlive the reader. The ions pointer is not used while
    // reading; it is only handed on to each element for the calculation.
    DocumentReader(ROSystem& system, ChargedIonTransport* ions) : system_(system), ions_(ions) {}

    // One pass in document order, with each child sent to its reader by name. A child with another
    // name is skipped without an error. Because names are looked up at once, a stage finds only
    // the streams, membranes and element constructions that stand before it.
    void read(const Node& root) {
        system_.SystemName = root.attribute("Name");
        for (const Node& child : root.childElements()) {
            const std::string name = child.name();
            if (name == "soluteVector") ReadSoluteVector(child);
            else if (name == "membrane") ReadMembrane(child);
            else if (name == "elementConstruction") ReadElementConstruction(child);
            else if (name == "stream") ReadStream(child);
            else if (name == "feed") ReadFeed(child);
            else if (name == "permeate") system_.Permeate = &stream(child, "the system permeate");
            else if (name == "concentrate") system_.Concentrate = &stream(child, "the system concentrate");
            else if (name == "convergence") ReadConvergence(child);
            else if (name == "divergence") ReadDivergence(child);
            else if (name == "pHadjust") ReadPHadjust(child);
            else if (name == "stage") ReadStage(child);
        }
        // Runs last because feeds, permeates and units may stand in differing order; only at the
        // end is it known whether one was never given.
        checkComplete();
    }

private:
    // The solute vector makes the component list from which every stream and membrane
    // takes its solutes, so it must come first and only once.
    void needSolutes(std::string_view what) {
        // Checked first by the readers of membranes, streams and units, since an object made from
        // an empty component list would have no solutes.
        if (!solutesRead_)
            documentError(err::InvalidArgument,
                          "The system document declares " + std::string(what) + " before its soluteVector.");
        // From here on the component list must not change: the object about to be made takes its
        // solutes from it. ReadSoluteVector refuses to run once this is set.
        objectsMade_ = true;
    }

    // Called before each unit is made.
    void countUnit() { checkCount(static_cast<long>(system_.Units().size()) + 1, DocumentLimits::Units, "units"); }

    // Fills the component list, whose entries all later membranes and streams are made from.
    // Children other than "solute" are passed over. The numeric ranges are not tested here but in
    // checkSolute, once the whole document has been read.
    void ReadSoluteVector(const Node& node) {
        if (solutesRead_ || objectsMade_)
            documentError(err::InvalidArgument,
                          "The soluteVector must come once, before every stream, membrane and unit.");
        // Set before the children are looked at, so a vector without solutes still counts as read
        // and a second one is refused.
        solutesRead_ = true;
        colComponents& components = system_.SoluteList();
        for (const Node& solute : node.childElements()) {
            if (solute.name() != "solute") continue;
            const std::string id = solute.attribute("name");
            std::int16_t charge = 0;
            // The charge is the one number here that does not follow the leading-number rule: the
            // strict parser rejects text that is not a whole number. Its error is raised again
            // with the same number but a text that names the solute.
            try {
                charge = ParseInteger16Strict(solute.attribute("ionicCharge"));
            } catch (const Error& e) {
                documentError(e.Number, "The ionic charge of solute " + inQuotes(id) + " is not a whole number: " +
                                            inQuotes(solute.attribute("ionicCharge")) + ".");
            }
            // Tested ahead of Add so that the message can name the solute and say why two
            // differing spellings may clash.
            if (components.ContainsKey(id))
                documentError(err::DuplicateKey, "The solute " + inQuotes(id) +
                                                     " is declared twice (names compare without regard to case).");
            checkCount(components.Count() + 1, DocumentLimits::Solutes, "solutes");
            components.Add(id, charge, attributeNumber(solute, "molecularWeight"),
                           attributeNumber(solute, "diffusionConstant"));
        }
    }

    // Makes a membrane in the system's list and fills it in place. A value the document leaves out
    // keeps what the new membrane started with, and if a child is repeated the last one wins.
    // Nothing is range-checked until checkMembrane runs at the end.
    void ReadMembrane(const Node& node) {
        needSolutes("a membrane");
        const std::string id = node.attribute("name");
        if (system_.MembraneList().ContainsKey(id))
            documentError(err::DuplicateKey, "The membrane " + inQuotes(id) + " is declared twice.");
        checkCount(system_.MembraneList().Count() + 1, DocumentLimits::Membranes, "membranes");
        // The reference points at the entry in the list, not at a copy, so the assignments below
        // change the membrane that the elements will use.
        Membrane& membrane = system_.MembraneList().Add(id);
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "initialPerformanceFactor") membrane.Initial_Performance_Factor = textNumber(child);
            else if (name == "Avalue") membrane.A_value = textNumber(child);
            else if (name == "foulingFactor") membrane.Fouling_Factor = textNumber(child);
            else if (name == "leakageFactor") membrane.leakage_factor = textNumber(child);
            else if (name == "percentPolysulfoneSolids") membrane.PercentPolysulfoneSolids = textNumber(child);
            else if (name == "A_TCF_Factor_Lo") membrane.A_TCF_Factor_Lo = textNumber(child);
            else if (name == "A_TCF_Factor_Hi") membrane.A_TCF_Factor_Hi = textNumber(child);
            else if (name == "B_TCF_Factor_Lo") membrane.B_TCF_Factor_Lo = textNumber(child);
            else if (name == "B_TCF_Factor_Hi") membrane.B_TCF_Factor_Hi = textNumber(child);
            else if (name == "Bval_pH_CO_A") membrane.pH_A = textNumber(child);
            else if (name == "Bval_pH_CO_B") membrane.pH_B = textNumber(child);
            else if (name == "Bval_pH_CO_C") membrane.pH_C = textNumber(child);
            else if (name == "Bval_pH_CO_D") membrane.pH_D = textNumber(child);
            else if (name == "Bval_pH_CO_E") membrane.pH_E = textNumber(child);
            else if (name == "Bval_pH_CO_F") membrane.pH_F = textNumber(child);
            else if (name == "Bval_pH_CO_G") membrane.pH_G = textNumber(child);
            else if (name == "Bval_pH_CO_CalcType") membrane.pH_CalcType = ToInteger32(textNumber(child));
            else if (name == "BforNa") readBvalues(child, membrane.B_value_Na_stream, id);
            else if (name == "BforMg") readBvalues(child, membrane.B_value_Mg_stream, id);
            else if (name == "BforCa") readBvalues(child, membrane.B_value_Ca_stream, id);
        }
    }

    // Called from checkComplete for each solute in the list. A molecular weight or diffusion
    // constant of 0 is refused along with negative ones, while a charge may have either sign or be
    // 0.
    static void checkSolute(const Component& c) {
        // Forms the tail of a message only when one of the lambdas below runs, that is, when a
        // value is refused.
        auto of = [&c] { return " of solute " + inQuotes(c.ID); };
        requireRange(c.Ionic_Charge, [&] { return "The ionic charge" + of(); }, "", ranges::IonicCharge);
        requireRange(c.Molecular_Weight, [&] { return "The molecular weight" + of(); }, " g/mol", ranges::MolecularWeight);
        requireRange(c.Diffusion_Constant, [&] { return "The diffusion constant" + of(); }, " E-9 m²/s", ranges::DiffusionConstant);
    }

    // Tests the values as they stand after reading, so a value that the document left out is
    // tested at its initial setting. The first one out of range ends the run.
    static void checkMembrane(const Membrane& m) {
        auto of = [&m] { return " of membrane " + inQuotes(m.ID); };
        requireRange(m.A_value, [&] { return "The A value" + of(); }, " gpm/(ft²·psi)", ranges::Permeability);
        requireRange(m.Fouling_Factor, [&] { return "The fouling factor" + of(); }, "", ranges::FoulingFactor);
        requireRange(m.PercentPolysulfoneSolids, [&] { return "The polysulfone solids" + of(); }, " %", ranges::PercentSolids);
        requireRange(m.A_TCF_Factor_Lo, [&] { return "The low temperature coefficient of the A value" + of(); }, " K",
                     ranges::TemperatureCoefficient);
        requireRange(m.A_TCF_Factor_Hi, [&] { return "The high temperature coefficient of the A value" + of(); }, " K",
                     ranges::TemperatureCoefficient);
        requireRange(m.B_TCF_Factor_Lo, [&] { return "The low temperature coefficient of the B values" + of(); }, " K",
                     ranges::TemperatureCoefficient);
        requireRange(m.B_TCF_Factor_Hi, [&] { return "The high temperature coefficient of the B values" + of(); }, " K",
                     ranges::TemperatureCoefficient);
        // Pairs each coefficient with its letter so that one loop can test and name all seven. The
        // values are copied, which is harmless because they are only compared.
        const std::pair<const char*, double> fits[] = {
            {"A", m.pH_A}, {"B", m.pH_B}, {"C", m.pH_C}, {"D", m.pH_D}, {"E", m.pH_E}, {"F", m.pH_F}, {"G", m.pH_G}};
        for (const auto& fit : fits)
            requireRange(fit.second, [&] { return std::string("The pH coefficient ") + fit.first + " of the B values" + of(); },
                         "", ranges::Coefficient);
        requireRange(m.Initial_Performance_Factor, [&] { return "The initial performance factor" + of(); }, "", ranges::Coefficient);
        requireRange(m.leakage_factor, [&] { return "The leakage factor" + of(); }, "", ranges::Coefficient);
        // Holds pointers to the three lists, one for each feed water, so that they are not copied
        // for the check.
        const std::pair<const char*, const colBvalues*> waters[] = {
            {"Na", &m.B_value_Na_stream}, {"Mg", &m.B_value_Mg_stream}, {"Ca", &m.B_value_Ca_stream}};
        for (const auto& water : waters)
            for (const Bvalue& b : *water.second)
                requireRange(b.Value,
                             [&] { return "The B value of " + inQuotes(b.ID) + " in the " + water.first + " water" + of(); },
                             " gpm/ft²", ranges::PassageCoefficient);
    }

    // Overwrites entries that the membrane already holds, one per declared solute, and never adds
    // any; that is why an unknown name is an error. A solute that the list does not mention keeps
    // its initial B value, and a name given twice keeps the last.
    void readBvalues(const Node& list, colBvalues& values, const std::string& membrane) {
        for (const Node& entry : list.childElements()) {
            const std::string name = entry.attribute("name");
            if (!values.ContainsKey(name))
                documentError(err::InvalidArgument, "The B value of membrane " + inQuotes(membrane) + " names " +
                                                        inQuotes(name) + ", which the soluteVector does not declare.");
            values.Item(name).Value = attributeNumber(entry, "value");
        }
    }

    // Does not ask for the soluteVector, because an element construction holds dimensions and
    // coefficients and no value per solute. It may therefore stand ahead of the vector.
    void ReadElementConstruction(const Node& node) {
        const std::string id = node.attribute("name");
        if (system_.ElementTypeList().ContainsKey(id))
            documentError(err::DuplicateKey, "The element construction " + inQuotes(id) + " is declared twice.");
        checkCount(system_.ElementTypeList().Count() + 1, DocumentLimits::ElementConstructions,
                   "element constructions");
        ElementType& type = system_.ElementTypeList().Add(id);
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            // Each known name selects the field to fill, and an unknown one leaves the pointer
            // null so that its text is never read. To add a field, add a name here and a range in
            // checkElementConstruction.
            double* target = nullptr;
            if (name == "effectiveSurfaceArea") target = &type.Effective_Surface_Area;
            else if (name == "hydraulicDiameter") target = &type.Hydraulic_Diameter;
            else if (name == "brineThickness") target = &type.Brine_Thickness;
            else if (name == "leafLength") target = &type.Leaf_Length;
            else if (name == "pathLength") target = &type.Path_Length;
            else if (name == "pressureDropCoefficient") target = &type.Pressure_Drop_Coefficient;
            else if (name == "pressureDropExponent") target = &type.Pressure_Drop_Exponent;
            else if (name == "polarizationCoefficient") target = &type.Polarization_Coefficient;
            else if (name == "polarizationExponent") target = &type.Polarization_Exponent;
            else if (name == "bypassFlowFactor") target = &type.Bypass_Flow_Factor;
            else if (name == "PWTID") target = &type.PWTID;
            else if (name == "PWTLength") target = &type.PWTLength;
            else if (name == "interConnID") target = &type.InterConnID;
            else if (name == "interConnLength") target = &type.InterConnLength;
            else if (name == "adapterID") target = &type.AdapterID;
            else if (name == "adapterLength") target = &type.AdapterLength;
            else if (name == "permOutletID") target = &type.PermOutletID;
            else if (name == "avgLengthFactor") target = &type.AvgLengthFactor;
            if (target) *target = textNumber(child);
        }
    }

    // Reports the first value outside its range and names the construction. It runs even for
    // constructions that no vessel uses, since checkComplete goes through the whole list.
    static void checkElementConstruction(const ElementType& t) {
        auto of = [&t] { return " of element construction " + inQuotes(t.ID); };
        requireRange(t.Effective_Surface_Area, [&] { return "The membrane area" + of(); }, " m²", ranges::Area);
        requireRange(t.Brine_Thickness, [&] { return "The brine-channel thickness" + of(); }, " m", ranges::ChannelHeight);
        requireRange(t.Leaf_Length, [&] { return "The leaf length" + of(); }, " m", ranges::ElementLength);
        requireRange(t.Path_Length, [&] { return "The feed path length" + of(); }, " m", ranges::ElementLength);
        requireRange(t.Hydraulic_Diameter, [&] { return "The hydraulic diameter" + of(); }, " m", ranges::HydraulicDiameter);
        requireRange(t.Pressure_Drop_Coefficient, [&] { return "The pressure-drop coefficient" + of(); }, "",
                     ranges::CorrelationCoefficient);
        requireRange(t.Pressure_Drop_Exponent, [&] { return "The pressure-drop exponent" + of(); }, "", ranges::CorrelationExponent);
        requireRange(t.Polarization_Coefficient, [&] { return "The polarization coefficient" + of(); }, "",
                     ranges::CorrelationCoefficient);
        requireRange(t.Polarization_Exponent, [&] { return "The polarization exponent" + of(); }, "", ranges::CorrelationExponent);
        requireRange(t.Bypass_Flow_Factor, [&] { return "The bypass flow factor" + of(); }, "", ranges::Fraction);
        // Must be tested before the diameters, because it decides which range applies to them; a
        // NaN is stopped here and never reaches that choice.
        requireRange(t.AvgLengthFactor, [&] { return "The permeate tube flow factor" + of(); }, "", ranges::Fraction);
        // With permeate-side losses (a tube-flow factor above 0) the flow passes every
        // diameter; without, they are not used.
        const Range& diameter = t.AvgLengthFactor > 0 ? ranges::OpenTubeDiameter : ranges::TubeDiameter;
        // With a tube-flow factor of 0.5 a diameter of 0 is refused, as the flow has to pass it;
        // with a factor of 0 the same diameter is accepted. The upper bound is 12 in either way.
        requireRange(t.PWTID, [&] { return "The permeate tube inner diameter" + of(); }, " in", diameter);
        requireRange(t.InterConnID, [&] { return "The interconnector inner diameter" + of(); }, " in", diameter);
        requireRange(t.AdapterID, [&] { return "The adapter inner diameter" + of(); }, " in", diameter);
        requireRange(t.PermOutletID, [&] { return "The permeate outlet inner diameter" + of(); }, " in", diameter);
        requireRange(t.PWTLength, [&] { return "The permeate tube length" + of(); }, " in", ranges::TubeLength);
        requireRange(t.InterConnLength, [&] { return "The interconnector length" + of(); }, " in", ranges::TubeLength);
        requireRange(t.AdapterLength, [&] { return "The adapter length" + of(); }, " in", ranges::TubeLength);
    }

    // Only the id is taken from the document. ReadFeed sets the values of the system feed; the
    // other streams are left for the calculation.
    void ReadStream(const Node& node) {
        needSolutes("a stream");
        const std::string id = node.attribute("id");
        if (system_.StreamList().ContainsKey(id))
            documentError(err::DuplicateKey, "The stream " + inQuotes(id) + " is declared twice.");
        checkCount(system_.StreamList().Count() + 1, DocumentLimits::Streams, "streams");
        // Adding must not move the streams already in the list: units read earlier may hold their
        // addresses, and more streams may be declared after those units.
        system_.StreamList().Add(id);
    }

    // The declared stream named by the node's `stream` attribute. `usedBy` names its user: a
    // text, or a function that forms it (only for the error).
    template <class UsedBy>
    Stream& stream(const Node& node, UsedBy&& usedBy) {
        const std::string id = node.attribute("stream");
        // Asked before Item so that the error can name both the stream and whoever asked for it.
        if (!system_.StreamList().ContainsKey(id)) {
            std::string user;
            if constexpr (std::is_invocable_v<UsedBy>) user = usedBy();
            else user = usedBy;
            documentError(err::InvalidArgument, "The stream " + inQuotes(id) + " of " + user +
                                                    " is not declared before its use.");
        }
        // Gives the entry in the list itself. Callers keep its address in units and in the system,
        // so they share one stream: what one unit writes as its output is what the next reads as
        // its feed.
        return system_.StreamList().Item(id);
    }

    // Links an inflow to the unit that consumes it. A stream feeds one unit only: a second
    // consumer would silently take the stream from the first.
    Stream& inflow(const Node& node, Unit& unit) {
        // The unit's ID must already be set, since describe() uses it in the messages; for that
        // reason the unit readers set the ID before they look at the children.
        Stream& s = stream(node, [&] { return describe(unit); });
        // The same unit naming the stream again passes here. A blend point with one stream for
        // both inflows therefore gets through and is caught at the end of ReadConvergence.
        if (s.FlowsTo && s.FlowsTo != &unit)
            documentError(err::InvalidArgument, "The stream " + inQuotes(s.ID) + " is named as the feed of both " +
                                                    describe(*s.FlowsTo) + " and " + describe(unit) + ".");
        // The link from a stream to its consumer, set beside the unit's own pointer to the stream,
        // so that the plant can be followed in the direction of flow.
        s.FlowsTo = &unit;
        return s;
    }

    // Marks a declared stream as the system feed and sets its condition. A second feed node would
    // make its own stream the system feed. The soluteVector is not asked for, because the stream
    // that must exist already could not have been declared without it.
    void ReadFeed(const Node& node) {
        Stream& feed = stream(node, "the system feed");
        system_.Feed = &feed;
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "flow") feed.flow = textNumber(child);
            else if (name == "temperature") feed.temperature = textNumber(child);
            else if (name == "pH") feed.pH = textNumber(child);
            else if (name == "pressure") feed.Pressure = textNumber(child);
            else if (name == "solutes")
                for (const Node& solute : child.childElements()) {
                    if (solute.name() != "solute") continue;
                    const std::string id = solute.attribute("name");
                    // The stream has an entry for each declared solute from the moment it is made,
                    // so an unknown name is one that the soluteVector lacks.
                    if (!feed.Solute().ContainsKey(id))
                        documentError(err::InvalidArgument, "The feed solute " + inQuotes(id) +
                                                                " is not declared in the soluteVector.");
                    const double concentration = attributeNumber(solute, "concentration");
                    // Tested at once, inside the loop, because only here is the solute's name at
                    // hand; a refused value is never stored.
                    requireRange(concentration, [&] { return "The concentration of " + inQuotes(id) + " in the system feed"; },
                                 " mg/L", ranges::Concentration);
                    feed.Solute().Item(id).Concentration = concentration;
                }
        }
        // These four stand after the loop so that a field the document does not give is tested as
        // well, at its initial value.
        requireRange(feed.flow, "The flow of the system feed", " gpm", ranges::Flow);
        requireRange(feed.Pressure, "The pressure of the system feed", " psi", ranges::Pressure);
        // A feed pH of 0 is none: the equilibrium would start the feed at 1 mol/L of acid
        // that its analysis does not hold.
        requireRange(feed.pH, "The pH of the system feed", "", ranges::FeedPH);
        requireRange(feed.temperature, "The temperature of the system feed", " °C", ranges::FeedTemperature);
    }

    // Makes a blend point that joins two inflows into one output. The children may come in either
    // order, and whether each was given is tested in checkComplete.
    void ReadConvergence(const Node& node) {
        needSolutes("a blend point");
        countUnit();
        Convergence& blend = system_.AddUnit<Convergence>(&system_.SoluteList());
        blend.ID = node.attribute("id");
        // Copied at this moment, so the system's tolerance must have its final value before the
        // document is read; RunSystem sets it first. The same holds for vessels, elements and
        // pumps.
        blend.ToleranceFactor = system_.ToleranceFactor;
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "feed1") blend.Feed1 = &inflow(child, blend);
            else if (name == "feed2") blend.Feed2 = &inflow(child, blend);
            else if (name == "output") blend.OutFlow = &stream(child, [&] { return describe(blend); });
        }
        // Needed because inflow() accepts a stream that already flows to this very unit. The first
        // half of the condition keeps two inflows that were never given, both null, from counting
        // as equal.
        if (blend.Feed1 && blend.Feed1 == blend.Feed2)
            documentError(err::InvalidArgument, "The stream " + inQuotes(blend.Feed1->ID) + " is named as both inflows of " +
                                                    describe(blend) + ".");
    }

    // Makes a split point. Its fixed flow belongs to the second output and is read from that
    // node's flow attribute, not from a child of its own.
    void ReadDivergence(const Node& node) {
        needSolutes("a split point");
        countUnit();
        Divergence& split = system_.AddUnit<Divergence>();
        split.ID = node.attribute("id");
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "feed") split.Feed = &inflow(child, split);
            else if (name == "output1") split.OutFlow1 = &stream(child, [&] { return describe(split); });
            else if (name == "output2") {
                split.OutFlow2 = &stream(child, [&] { return describe(split); });
                split.FixedFlow = attributeNumber(child, "flow");
            }
        }
        // Tested outside the loop, so it also covers a split whose second output was not given;
        // that gap itself is reported by checkComplete.
        requireRange(split.FixedFlow, [&] { return "The fixed flow of " + describe(split); }, " gpm", ranges::Flow);
    }

    // Makes a pH adjustment point with an optional adjustment and an optional degasifier; the
    // unit's initial values stand for whichever is left out.
    void ReadPHadjust(const Node& node) {
        needSolutes("a pH adjustment point");
        countUnit();
        pHadjust& unit = system_.AddUnit<pHadjust>();
        unit.ID = node.attribute("id");
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "feed") unit.Feed = &inflow(child, unit);
            else if (name == "output") unit.OutFlow = &stream(child, [&] { return describe(unit); });
            else if (name == "adjustment") {
                // Tested after the loop, and against the upper end only: 15 is refused, while -1
                // passes and asks for no adjustment. The test is written as "not at most 14", so a
                // NaN is refused as well.
                unit.pH = attributeNumber(child, "pH");
                unit.DosingChem = child.attribute("DosingChem");
            } else if (name == "degasifier") {
                // The type is read as a number first and then made a 16-bit integer, so it follows
                // the leading-number rule like the amount beside it.
                unit.DegasType = ToInteger16(attributeNumber(child, "DegasType"));
                unit.DegasAmount = attributeNumber(child, "DegasAmount");
            }
        }
        // A target pH of 0 or less asks for no adjustment.
        if (!(unit.pH <= MaximumPH))
            impossibleValue("The target pH of " + describe(unit), unit.pH, "",
                            "a pH lies at most at 14 (0 or less for no adjustment)");
        requireRange(unit.DegasAmount, [&] { return "The degasification of " + describe(unit); }, "",
                     Range::of(plant_limits::Degasification, "a share of the carbon dioxide, or its partial pressure in atm"));
    }

    // Reads a stage with its streams, pumps and vessel. Values are tested as soon as they are
    // read, unlike those of membranes and element constructions, so the first bad child stops the
    // reading.
    void ReadStage(const Node& node) {
        needSolutes("a stage");
        countUnit();
        Stage& stage = system_.AddUnit<Stage>(system_.SoluteList());
        // Set before the children are read, since the messages below name the stage by it.
        stage.SetID(node.attribute("id"));
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "feed") stage.Feed_Stream = &inflow(child, stage);
            else if (name == "permeate") stage.Permeate_Stream = &stream(child, [&] { return describe(stage); });
            else if (name == "concentrate") stage.Concentrate_Stream = &stream(child, [&] { return describe(stage); });
            else if (name == "fixedPump") {
                stage.Booster_Pump_Pressure = attributeNumber(child, "boost");
                requireRange(stage.Booster_Pump_Pressure, [&] { return "The boost of the fixed pump of " + describe(stage); }, " psi",
                             ranges::Pressure);
                // One efficiency serves both kinds of pump. If a stage has a fixed and a variable
                // pump, the one later in the document sets it.
                stage.PumpEfficiency = efficiency(child, stage);
            } else if (name == "variablePump") {
                // The stream whose flow the pump is to hold at its set point. It is only looked
                // up, not claimed as an inflow, so it may feed some other unit.
                Stream& controlled = stream(child, [&] { return describe(stage); });
                // A later variable pump replaces an earlier one, link and all.
                if (stage.Pump && stage.Pump->ControlStream && stage.Pump->ControlStream->LoopsTo == &stage)
                    stage.Pump->ControlStream->LoopsTo = nullptr;
                // Built apart from the stage and handed over only when its values have been
                // tested. The pump is owned by the stage; the controlled stream is not owned by
                // the pump.
                auto pump = std::make_unique<Pump>();
                pump->ControlStream = &controlled;
                // The back link from the controlled stream to this stage. It has to agree with the
                // pump's ControlStream, which is why replacing a pump first clears the old
                // stream's link, and only if that still points here.
                controlled.LoopsTo = &stage;
                pump->Setpoint = attributeNumber(child, "setpoint");
                // The Flow range takes 0, so 0 is refused here; "not above 0" also catches a NaN.
                // The range check that follows then adds the upper limit.
                if (!(pump->Setpoint > 0))
                    impossibleValue("The set point of the variable pump of " + describe(stage), pump->Setpoint,
                                    " gpm", "a set point must be above 0");
                requireRange(pump->Setpoint, [&] { return "The set point of the variable pump of " + describe(stage); }, " gpm",
                             ranges::Flow);
                // Given in percent, so 1 stands for a hundredth. A tolerance of 0, as read from
                // text without a leading number, is refused by the lower end of the range.
                pump->Tolerance = attributeNumber(child, "tolerance");
                requireRange(pump->Tolerance, [&] { return "The tolerance of the variable pump of " + describe(stage); }, " %",
                             ranges::PumpTolerance);
                pump->ToleranceFactor = system_.ToleranceFactor;
                stage.Pump = std::move(pump);
                stage.PumpEfficiency = efficiency(child, stage);
            } else if (name == "permeateBackPressure") {
                stage.Permeate_Backpressure = textNumber(child);
                requireRange(stage.Permeate_Backpressure, [&] { return "The permeate back pressure of " + describe(stage); }, " psi",
                             ranges::BackPressure);
            }
            else if (name == "numberOfPressureVessels") {
                // A count of 0 passes; only a negative one is refused, and that is tested after
                // the conversion to 16 bits.
                stage.Number_of_Pressure_Vessels = ToInteger16(textNumber(child));
                if (stage.Number_of_Pressure_Vessels < 0)
                    documentError(err::InvalidArgument, describe(stage) + " has a negative number of pressure vessels.");
            } else if (name == "pressureVessel") readPressureVessel(child, stage);
            else if (name == "pressureDropInPlumbing") {
                stage.Pressure_Drop_In_Plumbing = textNumber(child);
                requireRange(stage.Pressure_Drop_In_Plumbing, [&] { return "The pressure drop in the plumbing of " + describe(stage); },
                             " psi", ranges::Pressure);
            }
        }
    }

    // The pump efficiency as a fraction: 0 stands for 0.8, anything outside 0 to 1 is refused.
    static double efficiency(const Node& pump, const Stage& stage) {
        // Shared by both pump kinds. A value of 0 is returned unchanged and stays 0 in the stage,
        // so the result document shows what was given; 0.8 takes its place only where the power is
        // worked out.
        const double value = attributeNumber(pump, "efficiency");
        if (!(value >= 0 && value <= 1))
            impossibleValue("The pump efficiency of " + describe(stage), value, "",
                            "an efficiency is a fraction between 0 and 1 (0 stands for 0.8)");
        return value;
    }

    // Builds the row of elements in a stage's vessel, in document order from the feed end to the
    // concentrate end. Each child counts as an element whatever its own name is; only its two
    // attributes are used.
    void readPressureVessel(const Node& node, Stage& stage) {
        Pressure_Vessel& vessel = stage.Pressure_Vessel();
        for (const Node& child : node.childElements()) {
            const std::string typeName = child.attribute("elementConstruction");
            const std::string membraneName = child.attribute("membrane");
            if (!system_.ElementTypeList().ContainsKey(typeName))
                documentError(err::InvalidArgument, "The element construction " + inQuotes(typeName) + " of " +
                                                        describe(stage) + " is not declared before its use.");
            if (!system_.MembraneList().ContainsKey(membraneName))
                documentError(err::InvalidArgument, "The membrane " + inQuotes(membraneName) + " of " +
                                                        describe(stage) + " is not declared before its use.");
            // The sum runs on from vessel to vessel: after a first vessel with 300 elements, the
            // 201st of the next makes 501 and is refused.
            checkCount(++elements_, DocumentLimits::Elements, "elements");
            // The element keeps pointers to the shared construction and membrane, which many
            // elements may use. Both list entries must stay in place for the whole run, as the
            // result is written through those pointers.
            Element& element =
                vessel.Element().Add(&system_.ElementTypeList().Item(typeName), &system_.MembraneList().Item(membraneName));
            element.ChargedIons = ions_;
            element.RoughCalculationPrefix = system_.RoughCalculationPrefix;
            element.ToleranceFactor = system_.ToleranceFactor;
        }
        // Must come before the lines that take the first and last element, which do not exist in
        // an empty vessel.
        if (vessel.Element().Count() == 0)
            documentError(err::SubscriptOutOfRange, "The pressure vessel of " + describe(stage) + " holds no element.");
        vessel.ToleranceFactor = system_.ToleranceFactor;
        // The vessel has no end streams of its own: its feed is that of the first element and its
        // concentrate that of the last. Items count from 1, so Count() is the last one. Set these
        // only after the elements have been added.
        vessel.Feed_Stream = vessel.Element().Item(1).Feed_Stream;
        vessel.Concentrate_Stream = vessel.Element().Item(vessel.Element().Count()).Concentrate_Stream;
    }

    // The system feed, permeate and concentrate, and every stream a unit names, are needed
    // to order, solve and write the plant.
    void checkComplete() const {
        // The membranes' and element constructions' values, once the document has been
        // read to its end.
        for (const Component& solute : system_.SoluteList()) checkSolute(solute);
        for (const ElementType& type : system_.ElementTypeList()) checkElementConstruction(type);
        for (const Membrane& membrane : system_.MembraneList()) checkMembrane(membrane);
        if (!system_.Feed) documentError(err::InvalidArgument, "The system document has no feed element.");
        if (!system_.Permeate) documentError(err::InvalidArgument, "The system document has no permeate element.");
        if (!system_.Concentrate)
            documentError(err::InvalidArgument, "The system document has no concentrate element.");
        // Goes through the units in the order they were read and names the first one that lacks a
        // stream.
        for (const auto& unit : system_.Units()) {
            const char* missing = missingStream(*unit);
            if (missing)
                documentError(err::InvalidArgument, describe(*unit) + " has no " + missing + " stream.");
        }
    }

    // Gives the word for the first connection a unit lacks, or null when it has them all. The
    // words are string literals, so the pointer stays valid after the return.
    static const char* missingStream(const Unit& unit) {
        const std::string_view kind = unit.ClassName();
        // The casts are unchecked and rest on ClassName() alone, so each name must belong to
        // exactly the type it is cast to. A new kind of unit needs a branch here, in describe()
        // and in ResultWriter::write.
        if (kind == "Stage") {
            const auto& stage = static_cast<const Stage&>(unit);
            if (!stage.Feed_Stream) return "feed";
            if (!stage.Permeate_Stream) return "permeate";
            if (!stage.Concentrate_Stream) return "concentrate";
            if (stage.Pressure_Vessel().Element().Count() == 0) return "pressure vessel (element)";
        } else if (kind == "Convergence") {
            const auto& blend = static_cast<const Convergence&>(unit);
            if (!blend.Feed1) return "feed1";
            if (!blend.Feed2) return "feed2";
            if (!blend.OutFlow) return "output";
        } else if (kind == "Divergence") {
            const auto& split = static_cast<const Divergence&>(unit);
            if (!split.Feed) return "feed";
            if (!split.OutFlow1) return "output1";
            if (!split.OutFlow2) return "output2";
        } else if (kind == "pHadjust") {
            const auto& adjust = static_cast<const pHadjust&>(unit);
            if (!adjust.Feed) return "feed";
            if (!adjust.OutFlow) return "output";
        }
        // Also reached by a unit of a kind not named above, which then counts as complete.
        return nullptr;
    }

public:
    // Names a unit in messages by its kind and ID. It is public because RunSystem uses it too, for
    // a unit that the feed does not reach.
    static std::string describe(const CalcObject& object) {
        const std::string_view kind = object.ClassName();
        // What is none of the four units is called a stream, so a new class would go by that word
        // until it is added here.
        const char* word = kind == "Stage"         ? "the stage "
                           : kind == "Convergence" ? "the blend point "
                           : kind == "Divergence"  ? "the split point "
                           : kind == "pHadjust"    ? "the pH adjustment point "
                                                   : "the stream ";
        return word + inQuotes(object.ID);
    }

private:
    // Filled by the reader but owned by the caller; after an error it stays behind partly filled.
    ROSystem& system_;
    ChargedIonTransport* ions_;
    bool solutesRead_ = false;
    // Set by needSolutes and never cleared: a reader serves one document.
    bool objectsMade_ = false;
    long elements_ = 0;   // in all vessels read so far
};

// Writes the result document of a solved flowsheet.
class ResultWriter {
public:
    // The system must have been ordered, since write() follows the calculation order without
    // testing the pointer; both callers test it beforehand.
    explicit ResultWriter(ROSystem& system) : system_(system) {}

    xml::Document write() {
        xml::Document doc;
        write(doc);
        return doc;
    }

    // Writes the result into an empty document, or one with an empty root named "system".
    void write(xml::Document& doc) {
        // A Node works as a handle, so nodes passed by value to the helpers below still write into
        // this document. The root is made only when there is none, which lets RunSystem pass in a
        // document prepared earlier.
        Node root = doc.root();
        if (!root) root = doc.setRoot("system");
        root.appendAttribute("Name", system_.SystemName);
        // Streams come in the order they were declared, units in the order they were calculated,
        // and the three system references last.
        for (Stream& stream : system_.StreamList()) {
            Node element = root.appendElement("stream");
            element.appendAttribute("id", stream.ID);
            WriteStreamValues(stream, element);
        }
        for (CalcUnit& entry : *system_.CalcOrder()) {
            const std::string_view kind = entry.Cobject->ClassName();
            if (kind == "Stage") writeStage(static_cast<Stage&>(*entry.Cobject), root);
            else if (kind == "Convergence") writeConvergence(static_cast<Convergence&>(*entry.Cobject), root);
            else if (kind == "Divergence") writeDivergence(static_cast<Divergence&>(*entry.Cobject), root);
            else if (kind == "pHadjust") writePHadjust(static_cast<pHadjust&>(*entry.Cobject), root);
        }
        reference(root, "feed", system_.Feed);
        reference(root, "permeate", system_.Permeate);
        reference(root, "concentrate", system_.Concentrate);
    }

private:
    // Numbers are written through a buffer on the stack: a result holds thousands.
    static void number(Node parent, std::string_view name, double value) {
        NumberBuffer buffer;
        parent.appendTextElement(name, WriteNumberInto(buffer, value));
    }

    // A null stream gives an empty attribute, so the element is there in either case. The new node
    // is returned so that callers can add to it, as the variable pump and the second output of a
    // split do.
    static Node reference(Node parent, std::string_view name, const Stream* stream) {
        Node element = parent.appendElement(name);
        element.appendAttribute("stream", stream ? std::string_view(stream->ID) : std::string_view());
        return element;
    }

    // One layout serves the declared streams and those inside the vessels, so a reader of the
    // result can treat them alike.
    static void WriteStreamValues(const Stream& stream, Node parent) {
        number(parent, "flow", stream.flow);
        number(parent, "pH", stream.pH);
        number(parent, "pressure", stream.Pressure);
        number(parent, "temperature", stream.temperature);
        // Asked of the stream at the moment of writing, unlike the four stored values above it.
        number(parent, "osmoticPressure", stream.osmotic_pressure());
        Node solutes = parent.appendElement("solutes");
        // One buffer serves the whole loop, so each number must have gone into its attribute
        // before the next round writes over it.
        NumberBuffer buffer;
        for (const Solute& solute : stream.Solute()) {
            Node element = solutes.appendElement("solute");
            element.appendAttribute("name", solute.ID);
            element.appendAttribute("concentration", WriteNumberInto(buffer, solute.Concentration));
        }
    }

    // Writes a stage with its settings, its pump if it has a variable one, and the vessel element
    // by element. The settings stand beside the calculated values so that the result can be read
    // without the system document.
    static void writeStage(Stage& stage, Node root) {
        Node element = root.appendElement("stage");
        element.appendAttribute("id", stage.ID);
        reference(element, "feed", stage.Feed_Stream);
        reference(element, "permeate", stage.Permeate_Stream);
        reference(element, "concentrate", stage.Concentrate_Stream);
        number(element, "pressureDropInPlumbing", stage.Pressure_Drop_In_Plumbing);
        number(element, "permeateBackPressure", stage.Permeate_Backpressure);
        number(element, "numberOfPressureVessels", stage.Number_of_Pressure_Vessels);
        number(element, "boostPressure", stage.Booster_Pump_Pressure);
        // The power takes an efficiency of 0 as 0.8; the efficiency is written first.
        number(element, "pumpEfficiency", stage.PumpEfficiency);
        // Calculated by the stage when called, so it must follow DoCalc to reflect the solved
        // flows.
        number(element, "pumpPower", stage.PumpPower());
        if (stage.Pump) {
            const Pump& pump = *stage.Pump;
            Node variable = reference(element, "variablePump", pump.ControlStream);
            variable.appendAttribute("setpoint", WriteNumber(pump.Setpoint));
            variable.appendAttribute("tolerance", WriteNumber(pump.Tolerance));
            variable.appendAttribute("p", WriteNumber(pump.P));
            variable.appendAttribute("i", WriteNumber(pump.i));
            variable.appendAttribute("d", WriteNumber(pump.D));
            // A search that gave up short of the set point is flagged for the reader, with
            // the ends of its bracket that it measured: the flows the pump does reach.
            if (pump.SetpointMissed()) {
                // The attribute is written only on a miss, so its presence is the signal; there is
                // no value of 0 for a set point that was reached.
                variable.appendAttribute("setpointMissed", WriteNumber(1));
                const Pump::BracketEnd below = pump.MeasuredBelow(), above = pump.MeasuredAbove();
                // An end of the bracket that was never measured has no flow to report and is left
                // out. A pump that misses may thus show both ends, one or none.
                if (below.measured) {
                    variable.appendAttribute("pressureBelow", WriteNumber(below.pressure));
                    variable.appendAttribute("flowBelow", WriteNumber(below.flow));
                }
                if (above.measured) {
                    variable.appendAttribute("pressureAbove", WriteNumber(above.pressure));
                    variable.appendAttribute("flowAbove", WriteNumber(above.flow));
                }
            }
        }
        Pressure_Vessel& vessel = stage.Pressure_Vessel();
        Node vesselElement = element.appendElement("pressureVessel");
        WriteStreamValues(*vessel.Feed_Stream, vesselElement.appendElement("feed"));
        // From the feed end to the concentrate end. Only the permeate and concentrate of each
        // element are written, with the vessel's own feed given ahead of them.
        for (Element& e : vessel.Element()) {
            Node item = vesselElement.appendElement("element");
            item.appendAttribute("elementConstruction", e.ElementType->ID);
            item.appendAttribute("membrane", e.Membrane->ID);
            WriteStreamValues(*e.Permeate_Stream, item.appendElement("permeate"));
            WriteStreamValues(*e.Concentrate_Stream, item.appendElement("concentrate"));
        }
        // The vessel's permeate comes from a call, whereas its feed and concentrate are pointers
        // to the end elements' streams.
        WriteStreamValues(vessel.Permeate_Stream(), vesselElement.appendElement("permeate"));
        WriteStreamValues(*vessel.Concentrate_Stream, vesselElement.appendElement("concentrate"));
    }

    static void writeConvergence(const Convergence& blend, Node root) {
        Node element = root.appendElement("convergence");
        element.appendAttribute("id", blend.ID);
        reference(element, "feed1", blend.Feed1);
        reference(element, "feed2", blend.Feed2);
        reference(element, "output", blend.OutFlow);
    }

    static void writeDivergence(const Divergence& split, Node root) {
        Node element = root.appendElement("divergence");
        element.appendAttribute("id", split.ID);
        reference(element, "feed", split.Feed);
        reference(element, "output1", split.OutFlow1);
        // The fixed flow goes back on the second output, where ReadDivergence takes it from.
        reference(element, "output2", split.OutFlow2).appendAttribute("flow", WriteNumber(split.FixedFlow));
    }

    static void writePHadjust(const pHadjust& unit, Node root) {
        Node element = root.appendElement("pHadjust");
        element.appendAttribute("id", unit.ID);
        reference(element, "feed", unit.Feed);
        reference(element, "output", unit.OutFlow);
        Node adjustment = element.appendElement("adjustment");
        adjustment.appendAttribute("pH", WriteNumber(unit.pH));
        adjustment.appendAttribute("DosingChem", unit.DosingChem);
        // The dose has no counterpart in what ReadPHadjust takes in; it stands beside the target
        // pH and the chemical that it belongs to.
        adjustment.appendAttribute("DosingAmount", WriteNumber(unit.DosingAmount));
    }

    ROSystem& system_;
};

}  // namespace

// Records every notice and passes questions and notices on to the engine's host (read
// at each call, so that a host set after construction is used).
class XMLEngine::RecordingHost final : public UserHost {
public:
    // Takes the host as a reference to the pointer, not as the pointer itself. The engine's
    // delegating constructor sets Host only after this object exists, and a copy would still hold
    // the old value.
    RecordingHost(UserHost* const& host, std::vector<std::string>& notices) : host_(host), notices_(notices) {}
    // Without a host the answer is no, since nobody can be asked. Questions are not recorded, only
    // notices.
    bool askYesNo(const std::string& text) override { return host_ && host_->askYesNo(text); }
    void notify(const std::string& text) override {
        // Recorded before it is passed on, so the notice is kept even if the host throws.
        notices_.push_back(text);
        if (host_) host_->notify(text);
    }

private:
    UserHost* const& host_;
    std::vector<std::string>& notices_;
};

// The recorder refers to this engine's own Host and notices_, so an engine must stay at its
// address while it lives; a moved one would leave the recorder pointing at the old place.
XMLEngine::XMLEngine()
    : components_(std::make_unique<colComponents>()),
      host_(std::make_unique<RecordingHost>(Host, notices_)),
      ions_(std::make_unique<ChargedIonHandoff>()) {
    prepareNextResult();
}

// Leaves a document with an empty root named "system", the form that ResultWriter::write accepts
// and fills.
void XMLEngine::prepareNextResult() {
    nextResult_ = xml::Document();
    nextResult_.setRoot("system");
}

// Host is assigned after the other constructor has finished; the recorder sees it all the same,
// because it looks through the reference at each call.
XMLEngine::XMLEngine(UserHost* host) : XMLEngine() { Host = host; }

// Defined here, where RecordingHost is a complete type, as a unique_ptr needs in order to delete
// one.
XMLEngine::~XMLEngine() = default;

// Runs one document from reading to result. The solutes, the notices and the flowsheet are made
// anew for each run, and an error leaves through an exception without a result. The engine's
// members are changed along the way, so two runs on one engine must not overlap.
xml::Document XMLEngine::RunSystem(const xml::Document& sysDoc) {
    // A new list drops the solutes of the run before; otherwise declaring the same names again
    // would be refused as duplicates. As a member it outlives the local system that refers to it.
    components_ = std::make_unique<colComponents>();
    notices_.clear();
    // Comes before the reading, because the elements are given this same object to use in the
    // calculation.
    ions_->StartRun(host_.get());
    const Node root = sysDoc.root();
    if (!root) raise(err::ObjectNotSet, "The system document has no document element.", Source);

    ROSystem system(*components_);
    // The settings must be in place before ReadDocument, which copies the tolerance and the
    // rough-calculation prefix into the objects it makes. A change made later would not reach
    // them.
    system.RoughCalculationPrefix = RoughCalculationPrefix;
    // The flowsheet gets the recorder and not the caller's host, so its notices are kept even when
    // no host is set.
    system.Host = host_.get();
    system.JumpLimit = JumpLimit;
    system.ToleranceFactor = ToleranceFactor;
    system.NotifyMissedSetpoints = NotifyMissedSetpoints;
    ions_->Solver().ToleranceFactor = ToleranceFactor;
    ReadDocument(root, system, ions_.get());

    // Needs the complete document, since the order comes from the links between streams and units.
    // The loop after it reads the flags that this walk leaves, so it must stand between the
    // ordering and the calculation.
    system.SetCalcOrder();
    // A unit that the walk from the system feed never reached would stay uncalculated.
    for (const auto& unit : system.Units())
        if (unit->CalcFlag == 0)
            raise(err::InvalidArgument,
                  "No stream from the system feed reaches " + DocumentReader::describe(*unit) + ".", Source);

    // After this call the streams hold the solved values that the writer reads. An error before
    // the result is taken leaves the prepared document untouched for the next run.
    system.DoCalc();
    // Notices that the flowsheet kept from the host are recorded all the same.
    if (!NotifyMissedSetpoints) notices_.insert(notices_.end(), system.Notices().begin(), system.Notices().end());
    if (!system.CalcOrder()) raise(err::ObjectNotSet, "The flowsheet has no calculation order.", Source);
    // The result goes into the document prepared after the last run (none after a failed
    // write), and the next run's is prepared now: see nextResult_.
    xml::Document result = std::move(nextResult_);
    // If an earlier write threw, the prepared document had already been moved out and not
    // replaced, so a fresh one is made here; write() then creates the root itself.
    if (!result.raw()) result = xml::Document();
    ResultWriter(system).write(result);
    // Reached only after a successful write, and it works on nextResult_ alone, so the result
    // about to be returned is not affected.
    prepareNextResult();
    return result;
}

// The reader lives for this one call, so its flags and its element count start afresh with each
// document. The settings of the system must be made before the call.
void XMLEngine::ReadDocument(const xml::Node& root, ROSystem& system, ChargedIonTransport* ions) {
    DocumentReader(system, ions).read(root);
}

// For a flowsheet that the caller holds and has solved. It builds its own document and leaves the
// one prepared for RunSystem alone.
xml::Document XMLEngine::WriteResults(ROSystem& system) {
    if (!system.CalcOrder()) raise(err::ObjectNotSet, "The flowsheet has no calculation order.", Source);
    return ResultWriter(system).write();
}

// Makes the engine available by name through the class factory and has to be called before a
// lookup by that name. Each request makes a new engine without a host, so the caller sets Host
// afterwards if questions are to be answered.
void registerClasses() {
    ClassFactory::Register<XMLEngine>("DREVCalcEngine.XMLEngine",
                                      std::function<std::shared_ptr<XMLEngine>()>(
                                          [] { return std::make_shared<XMLEngine>(); }));
}

}  // namespace drev::engine
