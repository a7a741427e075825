#pragma once
// The common base of every object that can stand in a flowsheet's calculation order:
// the streams and the units (stages, blend points, split points, pH adjustment points).
// The ordering walk tells them apart by their class name and marks them through
// `CalcFlag`; messages and the result document name them by `ID`.
//
// Ownership: a run's flowsheet owns all of its streams and units; the links between
// them (a stream's `FlowsTo`, a unit's inflow and outflow streams) are plain
// non-owning pointers that stay valid for the whole run.
#include <string>
#include <string_view>

namespace drev::engine {

class CalcObject {
public:
    CalcObject() = default;
    CalcObject(const CalcObject&) = delete;
    CalcObject& operator=(const CalcObject&) = delete;
    virtual ~CalcObject() = default;

    // The kind name the flowsheet compares exactly: "Stream", "Stage", "Convergence",
    // "Divergence" or "pHadjust"; any other name is placed in the order but never
    // expanded nor calculated.
    virtual std::string_view ClassName() const = 0;

    std::string ID;     // identifier from the system document; empty for working streams
    long CalcFlag = 0;  // 0 until the calculation-order builder places the object, then 1
};

}  // namespace drev::engine
