#pragma once
/// The flowsheet of one engine run (`ROSystem`): the streams, membranes, element
/// constructions and units that the system document declares, the system feed,
/// permeate and concentrate, and the calculation order.
///
/// `SetCalcOrder` walks the stream links breadth-first from the system feed and lists
/// every unit after the streams it needs. A stage with a variable pump opens a loop that
/// its controlled stream closes; a blend point whose second inflow comes back from
/// downstream (a recycle) opens a loop that the recycled stream closes. The entry of the
/// opening unit records the closing stream (`EndStream`), the entry of the closing
/// stream the opening position (`BeginLoop`).
///
/// `DoCalc` solves the order from top to bottom and, at a stream that ends loops, jumps
/// back to the innermost loop start whose loop has not closed. It ends when the walk
/// passes the last entry, and fails after 2000 jumps back (error 0x800403E8). When a
/// stage's first membrane belongs to the nanofiltration family named by
/// `RoughCalculationPrefix`, a rough pass comes first and the host is asked whether to
/// refine.
///
/// Ownership: the flowsheet owns its lists, its units and the calculation order; units
/// and streams refer to one another with plain pointers valid for the run.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drev/engine/keyed_lists.h"
#include "drev/engine/membrane.h"
#include "drev/engine/unit.h"

namespace drev {
class UserHost;
}

namespace drev::engine {

class Stage;
class Pressure_Vessel;

/// One entry of the calculation order.
class CalcUnit {
public:
    static constexpr int MaxBeginLoops = 10;

    std::int32_t LoopCount = 0;        // stored at creation; the order always gives 0
    CalcObject* Cobject = nullptr;     // the stream or unit of this entry; not owned
    std::int16_t LoopDepth = 0;        // loops open when the entry was ordered
    Stream* EndStream = nullptr;       // at a loop start: the stream that ends the loop

    /// The k-th loop-start position ending at this entry (k = 1..10, largest first);
    /// 0 for any other k.
    std::int16_t BeginLoop(int k) const;
    /// Inserts a loop-start position, keeping the list in descending order; a full list
    /// keeps its nine largest values and the smallest of the eleven at position 10.
    void AddBeginLoop(std::int16_t position);
    std::int16_t BeginCount() const { return beginCount_; }

private:
    std::array<std::int16_t, MaxBeginLoops> beginLoop_{};
    std::int16_t beginCount_ = 0;
};

class ROSystem {
public:
    /// The limit of jumps back over the whole solution (rough and refining passes).
    static constexpr int DefaultJumpLimit = 2000;
    /// The tuning of a variable pump: P = ProportionalArea / (membrane area × A value),
    /// i = IntegralFactor × P, D = 0.
    static constexpr double ProportionalArea = 0.015;
    static constexpr double IntegralFactor = 6;
    /// The overall flow balance of the solved system closes when the flows leaving it
    /// differ from those entering by at most this fraction of the entering flow (the
    /// loop tests of the blend points close at 1 % as well).
    static constexpr double FlowBalanceTolerance = 0.01;

    static constexpr std::string_view RefineQuestion =
        "A rough calculation has been completed.  Would you like to continue refinement of the "
        "system calculations? ";

    /// `components` is the run's component list; it must outlive the flowsheet.
    explicit ROSystem(colComponents& components);
    ~ROSystem();
    ROSystem(const ROSystem&) = delete;
    ROSystem& operator=(const ROSystem&) = delete;

    colMembranes& MembraneList() { return membranes_; }
    colElementTypes& ElementTypeList() { return elementTypes_; }
    colComponents& SoluteList() { return *components_; }
    colStreams& StreamList() { return streams_; }
    /// Null until `SetCalcOrder` has run.
    colCalcOrder* CalcOrder() { return calcOrder_.get(); }
    const colCalcOrder* CalcOrder() const { return calcOrder_.get(); }
    std::string SystemName;
    Stream* Concentrate = nullptr;
    Stream* Permeate = nullptr;
    Stream* Feed = nullptr;
    std::string FilePath;  // nothing in the engine sets or reads it

    /// Solves the ordered flowsheet; see the file comment. Every error met while the
    /// units are solved leaves with its number and description and the source "DoCalc".
    void DoCalc();
    /// Builds the calculation order with its loop marks, tunes the variable pumps and
    /// decides whether a rough pass comes first. Error 0x800403E9 ("SetCalcOrder") when
    /// the remaining units cannot be ordered.
    void SetCalcOrder();

    /// The four-character beginning of the membrane identifiers of the nanofiltration
    /// family that gets a rough first pass (compared exactly, case-sensitive).
    std::string RoughCalculationPrefix;
    /// Where the refinement question goes; without a host it is answered No.
    UserHost* Host = nullptr;
    /// The jump limit of `DoCalc`: 2000 for every calculation of the program (no
    /// document changes it); only the fuzz harness lowers it, to bound the time one
    /// hostile input may take.
    int JumpLimit = DefaultJumpLimit;
    /// Multiplies every convergence tolerance of the run's units (element flux, vessel
    /// permeate pressures, variable pumps, recycle blend points): 1 for every calculation
    /// of the program; the readers hand it to the units they make. The accuracy checks
    /// solve a plant once more at 0.01 for a reference solution.
    double ToleranceFactor = 1;
    /// A variable pump that cannot reach its set point is told to the host (the notice in
    /// the document's words, which names its stage and stream by their identifiers). A
    /// caller that tells the user itself, in the user's names, from the result document's
    /// `setpointMissed` mark turns it off; the notice is recorded either way.
    bool NotifyMissedSetpoints = true;
    bool RoughCalculation() const { return roughCalculation_; }

    /// Creates a unit owned by the flowsheet; the readers link it to its streams.
    template <class U, class... Args>
    U& AddUnit(Args&&... args) {
        auto unit = std::make_unique<U>(std::forward<Args>(args)...);
        U& added = *unit;
        units_.push_back(std::move(unit));
        return added;
    }
    /// Every unit the document declared, in document order.
    const std::vector<std::unique_ptr<Unit>>& Units() const { return units_; }

    /// The notices of the last solution (a variable pump that could not reach its set
    /// point); each was also given to the host (NotifyMissedSetpoints).
    const std::vector<std::string>& Notices() const { return notices_; }

private:
    void solve();
    /// Tells each variable pump whether another loop runs inside its own (see
    /// Pump::WaitsForSettling), and lists the vessels inside each pump's loop.
    void preparePumpLoops();
    /// True when every vessel inside the pump loop that starts at order position `start`
    /// has settled its permeate-side pressures.
    bool pumpLoopSettled(std::size_t start) const;
    /// Asks every vessel inside the pump loop that starts at `start` to settle its
    /// permeate-side pressures tightly on its next calculation.
    void settleVessels(std::size_t start);
    void completeSolution(int jumps, std::int16_t lastStatus);
    void checkFlowBalance() const;
    /// Raises EngineNotConverged when the system concentrate carries no water although a
    /// salty feed enters.
    void checkConcentrate() const;
    void reportMissedSetpoints();

    colComponents* components_;
    colStreams streams_;
    colMembranes membranes_;
    colElementTypes elementTypes_;
    std::unique_ptr<colCalcOrder> calcOrder_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::vector<std::string> notices_;
    bool roughCalculation_ = false;
    // By order position of a pump's stage: the vessels inside its loop.
    std::vector<std::vector<Pressure_Vessel*>> pumpLoopVessels_;
};

}  // namespace drev::engine
