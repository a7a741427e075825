#pragma once
// The unit protocol: what the flowsheet needs of every unit it orders and solves
// (stages, blend points, split points, pH adjustment points).
//
// The calculation order tells the kinds apart by their class name ("Stage",
// "Convergence", "Divergence", "pHadjust"); the sequential solution calls `Calculate`
// of each unit in order and asks the unit at the start of a loop whether the loop has
// closed. Streams are not units: they carry no calculation of their own.
//
// Status codes of `Calculate`: 0 solved; a stage returns 2 when its feed has no flow,
// 3 when the first element of its vessel passes no permeate, 4 when it passes its whole
// feed; blend, split and pH adjustment points always return 0.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "drev/engine/calc_object.h"

namespace drev::engine {

class Stream;

class Unit : public CalcObject {
public:
    // Solves the unit's outflows from its inflows. `Refine` is the refinement switch of
    // the sequential solution; only a stage hands it on (to its vessel and elements).
    virtual std::int16_t Calculate(bool& Refine) = 0;

    // True when a loop starts at this unit: a stage with a variable pump, or a blend
    // point that the calculation order made the start of a recycle loop.
    virtual bool InLoop() const { return false; }

    // True when the loop that starts at this unit has converged. Only units that start
    // loops answer; any other unit raises error 438 (the unit has no such member).
    virtual bool LoopClosed();

    // The streams the unit reads and writes, in the order of its members; unset ones
    // are left out. Used by the document checks and the flow balance of the system.
    virtual std::vector<Stream*> Inflows() const = 0;
    virtual std::vector<Stream*> Outflows() const = 0;

protected:
    // The stream `member` that the calculation needs; error 91 names the unit when unset.
    Stream& required(Stream* stream, const char* member) const;
    // The given streams without the unset ones, for Inflows and Outflows.
    static std::vector<Stream*> present(std::initializer_list<Stream*> streams);
};

}  // namespace drev::engine
