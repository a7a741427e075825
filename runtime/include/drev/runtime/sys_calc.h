#pragma once
/// The calculation runtime bridge (DREVruntime2): a case's system from the data model
/// calculated by the engine, the results written back into the same model objects.
///
/// One run: the engine's system document is written from the system (with the stream
/// map that joins the model's streams into engine streams), the engine registered as
/// "DREVCalcEngine.XMLEngine" is created through drev::ClassFactory and runs it, and its
/// result document is loaded into the system. The bridge converts no units: the caller
/// expresses the case in the engine's units (°C, gpm, psig, mg/L) before the call and
/// converts it back afterwards.
///
/// Errors reach the caller unchanged (number, description, source), the engine's own
/// among them (0x800403E8 no convergence, 0x800403E9 loops not closed). When the engine
/// fails, or its result document does not fit the system, nothing is written into the
/// system.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/model/model.h"

namespace drev {
class UserHost;
}

namespace drev::runtime {

/// The programmatic names of the bridge and of the engine it creates.
inline constexpr const char* SysCalcProgId = "DREVrt2.DREVSysCalc";
inline constexpr const char* EngineProgId = "DREVCalcEngine.XMLEngine";

/// What the bridge needs of a calculation engine. The engine library's own XMLEngine is
/// used as it is; a class registered under EngineProgId as a CalculationEngine (a test's
/// stand-in) is used in its place.
class CalculationEngine {
public:
    virtual ~CalculationEngine() = default;
    /// Calculates the plant of the system document and returns the result document;
    /// questions and notices of the run go to `host` (may be null).
    virtual xml::Document RunSystem(const xml::Document& sysDoc, UserHost* host) = 0;
};

class DREVSysCalc {
public:
    /// Writes the results of `oResults`, a result document that the engine produced for
    /// this same system (same stream identifiers, endpoint codes, passes and stages), into
    /// `oDREVSys` without running the engine.
    void LoadXML2DREVSys(std::shared_ptr<model::cDREVSys>& oDREVSys, xml::Document& oResults);

    /// Calculates `oDREVSys` and writes the results into it. `oResults` is not read; once
    /// the engine has returned it holds the engine's result document. The engine's
    /// refinement question and notices go to `host` (without one the question is
    /// answered No), except the engine library's notice of a pump that misses its set
    /// point, which names the document's identifiers: the caller tells that one in the
    /// user's names (MissedSetpoints). A system without a pass is refused before any
    /// document is written (error 5, NoPassText).
    void RunSysCalc(std::shared_ptr<model::cDREVSys>& oDREVSys, xml::Document& oResults,
                    UserHost* host = nullptr);
};

/// Why a system without a pass cannot be calculated, and how the user gives it one on the
/// entry form (the line of a refusal, after the case it names).
inline constexpr const char* NoPassText =
    "the system has no pass to calculate: Options > Reset System Data > To Default System gives it the pass of a "
    "new case.";

/// A pass whose feed pump could not bring the pass's permeate to its set point, with the
/// ends of the pump's last bracket: the highest pressure whose flow stayed below the set
/// point and the lowest whose flow rose above it, each with its flow (psi, gpm; not
/// measured where no pressure gave a flow on that side). Nothing above: the set point
/// lies beyond the pump's pressure limit. Above at 0 psi: the pump at rest already gives
/// more than the set point. Both: the flow steps past the set point between them.
struct MissedSetpoint {
    struct Side {
        bool measured = false;
        double pressure = 0;   // psi
        double flow = 0;       // gpm
    };
    std::int16_t pass = 0;
    Side below, above;
};
/// The passes whose feed pump missed its set point in the run that produced `oResults`,
/// each once, in the order of the document.
std::vector<MissedSetpoint> MissedSetpoints(const xml::Document& oResults);

/// The identifiers ("P1 S1" …) of the stages whose controlled pump could not bring its
/// stream to the set point in the run that produced `oResults` (the engine marks them).
/// Empty when every set point was met.
std::vector<std::string> StagesMissingSetpoint(const xml::Document& oResults);
/// The numbers of the passes (1, 2) whose feed pump could not bring the pass's permeate
/// to its set point in that run, each once, in the order of the document.
std::vector<std::int16_t> PassesMissingSetpoint(const xml::Document& oResults);

/// Registers DREVSysCalc under "DREVrt2.DREVSysCalc", and the engine library's XMLEngine
/// under "DREVCalcEngine.XMLEngine" unless a class is registered under that name already.
void registerClasses();

}  // namespace drev::runtime
