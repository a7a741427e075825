#pragma once
/// The calculation engine's entry: a system document in, a result document out.
///
/// `RunSystem` reads the system document element by element into a new flowsheet
/// (solutes, membranes, element constructions, streams, the system feed, permeate and
/// concentrate, and the units: stages, blend points, split points, pH adjustment
/// points), orders it, solves it and writes the result document: every declared stream,
/// every solved unit in calculation order, and the system's feed, permeate and
/// concentrate references. Values are in the engine's units (gpm, psi, °C, mg/L, m²);
/// numbers are read by the leading-number rule and written with a period as decimal
/// separator whatever the locale.
///
/// Errors leave as drev::Error: the keyed lists' 5 (not declared), 457 (declared twice),
/// 9 (a pressure vessel without elements), 13 (an ionic charge that is not a whole
/// number), 6 (a whole number out of range), 0x800403E9 from "SetCalcOrder",
/// 0x800403E8 and every error met while solving from "DoCalc". On an error no result
/// document is handed back.
///
/// The engine never shows a window: its refinement question and its notices go to the
/// host. Without a host the question is answered No and notices are only recorded.
#include <memory>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/engine/ion_handoff.h"
#include "drev/engine/spiral_wound_element.h"

namespace drev {
class UserHost;
}

namespace drev::engine {

class colComponents;
class ROSystem;

class XMLEngine {
public:
    XMLEngine();
    explicit XMLEngine(UserHost* host);
    ~XMLEngine();
    XMLEngine(const XMLEngine&) = delete;
    XMLEngine& operator=(const XMLEngine&) = delete;

    /// Calculates the plant the system document describes and returns the result document.
    xml::Document RunSystem(const xml::Document& sysDoc);

    /// Where questions and notices go; not owned; may be null.
    UserHost* Host = nullptr;
    /// The four-character beginning of the membrane identifiers of the nanofiltration
    /// family that gets a rough first pass and, on the user's Yes, a refining pass.
    std::string RoughCalculationPrefix{engine::DefaultRoughCalculationPrefix};
    /// The limit of jumps back of the sequential solution: 2000 for the program; only
    /// the fuzz harness lowers it, to bound the time one hostile input may take.
    int JumpLimit = 2000;
    /// Multiplies every convergence tolerance of the run (the flowsheet's units and the
    /// ion model): 1 for the program. At 0.01 the engine gives the tight reference against
    /// which the accuracy of its iterations is measured.
    double ToleranceFactor = 1;
    /// Whether a variable pump that cannot reach its set point is told to the host
    /// (ROSystem::NotifyMissedSetpoints); it is recorded in Notices() and marked
    /// `setpointMissed` in the result document either way, with the ends of the pump's
    /// bracket that it measured: `pressureBelow` (psi) and `flowBelow` (gpm), the highest
    /// pressure whose flow was below the set point, and `pressureAbove`, `flowAbove`, the
    /// lowest whose flow was above it (at 0 psi: the pump at rest gives more).
    bool NotifyMissedSetpoints = true;
    /// The charge-coupled ion model that every element of the engine's runs uses when
    /// the calculation refines a nanofiltration membrane; it keeps its last solution from
    /// run to run.
    ChargedIonHandoff& ChargedIons() { return *ions_; }

    /// The two halves of a run, for callers that work on a flowsheet of their own:
    /// reading a system document into an empty flowsheet (elements get `ions` as their
    /// charge-coupled ion model), and writing the result document of a solved one.
    static void ReadDocument(const xml::Node& root, ROSystem& system, ChargedIonTransport* ions = nullptr);
    static xml::Document WriteResults(ROSystem& system);

    /// Every notice of the last run, in order (also those given to the host).
    const std::vector<std::string>& Notices() const { return notices_; }
    /// The component list of the last run (replaced at the start of every run).
    const colComponents& EngineComponents() const { return *components_; }

private:
    class RecordingHost;

    std::unique_ptr<colComponents> components_;
    std::vector<std::string> notices_;
    std::unique_ptr<RecordingHost> host_;
    std::unique_ptr<ChargedIonHandoff> ions_;
    // The document the next result is written into: empty but for its root, made when the
    // last result was written. Its dictionary and the root's name are allocated while the
    // freed blocks of the run have just been taken up again by the result, not at the next
    // write, after a caller has freed a whole result document: there the allocator would
    // first merge every freed block of that document (glibc gathers its small free blocks
    // at the first large request), and the result's thousands of nodes would then be cut
    // from the merged blocks instead of being taken from the lists of freed ones. In a
    // run of the two-stage sample that is 3.5 % of the instructions.
    xml::Document nextResult_;
    void prepareNextResult();
};

/// Registers the engine's creatable class with the class factory under
/// "DREVCalcEngine.XMLEngine".
void registerClasses();

}  // namespace drev::engine
