#include "drev/engine/flowsheet.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <unordered_set>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/host.h"
#include "drev/base/number_text.h"
#include "drev/engine/blend_split.h"
#include "drev/engine/ph_adjust_unit.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stage_unit.h"
#include "drev/engine/stream.h"
#include "stream_chemistry.h"

namespace drev::engine {

namespace {

constexpr std::string_view StreamKind = "Stream";
constexpr std::string_view StageKind = "Stage";
constexpr std::string_view ConvergenceKind = "Convergence";
constexpr std::string_view DivergenceKind = "Divergence";
constexpr std::string_view pHadjustKind = "pHadjust";

constexpr const char* DoCalcSource = "DoCalc";
constexpr const char* SetCalcOrderSource = "SetCalcOrder";

bool isKind(const CalcObject* object, std::string_view kind) {
    return object && object->ClassName() == kind;
}

// The five kinds are the engine's own classes; the casts follow the kind name.
Stream& asStream(CalcObject* object) { return static_cast<Stream&>(*object); }
Stage& asStage(CalcObject* object) { return static_cast<Stage&>(*object); }
Convergence& asConvergence(CalcObject* object) { return static_cast<Convergence&>(*object); }
Unit* asUnit(CalcObject* object) {
    std::string_view kind = object->ClassName();
    if (kind == StageKind || kind == ConvergenceKind || kind == DivergenceKind || kind == pHadjustKind)
        return static_cast<Unit*>(object);
    return nullptr;
}

[[noreturn]] void raiseNotConverged(int limit) {
    raise(err::EngineNotConverged,
          "The DREV calculation engine failed to converge in " + std::to_string(limit) +
              " iterations.  Please review your design and make changes to allow DREV to complete "
              "the calculation.",
          DoCalcSource);
}

// One unit calculated. Values that lead its checked arithmetic to a number without a
// finite value (flows or concentrations of a recycle that the design cannot meet grow
// without bound) are told as the unit where the calculation cannot go on, named as the
// order of calculation names it ("Stage(P1 S2)"), not in the arithmetic's words.
std::int16_t calculateUnit(Unit& unit, bool& refine) {
    try {
        return unit.Calculate(refine);
    } catch (const Error& e) {
        if (!chk::IsArithmeticFault(e.Description)) throw;
        raise(e.Number,
              "The calculation of " + std::string(unit.ClassName()) + "(" + unit.ID +
                  ") meets a flow, a pressure or a concentration without a finite value: the design cannot be "
                  "calculated as it stands.  Please review your design.",
              DoCalcSource);
    }
}

}  // namespace

// ---------------------------------------------------------------- CalcUnit

std::int16_t CalcUnit::BeginLoop(int k) const {
    if (k < 1 || k > MaxBeginLoops) return 0;
    return beginLoop_[static_cast<std::size_t>(k - 1)];
}

void CalcUnit::AddBeginLoop(std::int16_t position) {
    std::int16_t inHand = position;
    for (int k = 0; k < beginCount_; ++k) {
        if (beginLoop_[static_cast<std::size_t>(k)] < inHand)
            std::swap(beginLoop_[static_cast<std::size_t>(k)], inHand);
    }
    if (beginCount_ < MaxBeginLoops) ++beginCount_;
    beginLoop_[static_cast<std::size_t>(beginCount_ - 1)] = inHand;
}

// ---------------------------------------------------------------- ROSystem

ROSystem::ROSystem(colComponents& components)
    : components_(&components), streams_(components), membranes_(components) {}

ROSystem::~ROSystem() = default;

void ROSystem::SetCalcOrder() {
    calcOrder_ = std::make_unique<colCalcOrder>();
    colCalcOrder& order = *calcOrder_;
    std::deque<CalcObject*> pending;
    std::vector<std::int16_t> loopStack;  // positions of loop starts whose loop is open
    std::int16_t depth = 0;

    // Ends the open loop whose start recorded `stream` as its end: the start's position
    // goes into the entry's BeginLoop; the depth falls whether one was found or not.
    auto closeLoopAt = [&](CalcUnit& entry, Stream* stream) {
        for (auto it = loopStack.begin(); it != loopStack.end(); ++it) {
            if (order.Item(static_cast<long>(*it)).EndStream == stream) {
                entry.AddBeginLoop(*it);
                loopStack.erase(it);
                break;
            }
        }
        --depth;
    };

    CalcObject* current = Feed;
    while (current) {
        if (current->CalcFlag == 0) {
            current->CalcFlag = 1;
            // Positions are 16-bit, as the loop marks that hold them.
            if (order.Count() >= std::numeric_limits<std::int16_t>::max())
                raise(err::Overflow, "The calculation order holds more than 32767 entries.", SetCalcOrderSource);
            CalcUnit& entry = order.Add(depth, current, 0, {});
            const auto position = static_cast<std::int16_t>(order.Count());
            std::string_view kind = current->ClassName();
            if (kind == StreamKind) {
                Stream& stream = asStream(current);
                if (stream.FlowsTo && !stream.EndLoop) pending.push_back(stream.FlowsTo);
                if (stream.EndLoop) closeLoopAt(entry, &stream);
                if (stream.LoopsTo) closeLoopAt(entry, &stream);
            } else if (kind == StageKind) {
                Stage& stage = asStage(current);
                if (stage.InLoop()) {
                    entry.EndStream = stage.Pump->ControlStream;
                    ++depth;
                    loopStack.push_back(position);
                }
                pending.push_back(stage.Permeate_Stream);
                pending.push_back(stage.Concentrate_Stream);
            } else if (kind == ConvergenceKind) {
                Convergence& blend = asConvergence(current);
                if (blend.InLoop()) {
                    Stream* recycled = blend.Feed1 && blend.Feed1->CalcFlag == 0 ? blend.Feed1 : blend.Feed2;
                    entry.EndStream = recycled;
                    if (recycled) recycled->EndLoop = true;
                    ++depth;
                    loopStack.push_back(position);
                }
                pending.push_back(blend.OutFlow);
            } else if (kind == DivergenceKind) {
                auto& split = static_cast<Divergence&>(*current);
                pending.push_back(split.OutFlow2);
                pending.push_back(split.OutFlow1);
            } else if (kind == pHadjustKind) {
                pending.push_back(static_cast<pHadjust&>(*current).OutFlow);
            }
        }
        // Outputs that the document left unset are not walked.
        pending.erase(std::remove(pending.begin(), pending.end(), nullptr), pending.end());

        // The next object: pass 1 takes what can proceed, pass 2 a stage with a variable
        // pump, pass 3 makes the last waiting blend point the start of a recycle loop.
        current = nullptr;
        if (pending.empty()) break;
        auto chosen = std::find_if(pending.begin(), pending.end(), [](CalcObject* object) {
            std::string_view kind = object->ClassName();
            if (kind == ConvergenceKind) {
                Convergence& blend = static_cast<Convergence&>(*object);
                return blend.Feed1 && blend.Feed2 && blend.Feed1->CalcFlag == 1 &&
                       blend.Feed2->CalcFlag == 1;
            }
            if (kind == StageKind) return !static_cast<Stage&>(*object).InLoop();
            return true;
        });
        if (chosen == pending.end())
            chosen = std::find_if(pending.begin(), pending.end(),
                                  [](CalcObject* object) { return isKind(object, StageKind); });
        if (chosen == pending.end()) {
            auto last = std::find_if(pending.rbegin(), pending.rend(),
                                     [](CalcObject* object) { return isKind(object, ConvergenceKind); });
            if (last != pending.rend()) {
                asConvergence(*last).InLoopFlag = true;
                chosen = std::prev(last.base());
            }
        }
        if (chosen == pending.end()) {
            std::string items;
            for (CalcObject* object : pending) {
                items += ' ';
                items += object->ClassName();
                items += '(';
                items += object->ID;
                items += ')';
            }
            raise(err::EngineLoopsNotClosed, "Failed to close loops with items: " + items,
                  SetCalcOrderSource);
        }
        current = *chosen;
        pending.erase(chosen);
    }

    preparePumpLoops();

    // Second walk: membrane area of each pump loop, pump tuning, rough pass.
    roughCalculation_ = false;
    double area = 0;
    for (CalcUnit& entry : order) {
        if (isKind(entry.Cobject, StageKind)) {
            Stage& stage = asStage(entry.Cobject);
            if (entry.EndStream) area = 0;
            for (const Element& element : stage.Pressure_Vessel().Element())
                area += stage.Number_of_Pressure_Vessels *
                        (element.Membrane->A_value * element.ElementType->Effective_Surface_Area);
            const Membrane& first = *stage.Pressure_Vessel().FirstElement().Membrane;
            if (first.ID.substr(0, 4) == RoughCalculationPrefix) roughCalculation_ = true;
        } else if (isKind(entry.Cobject, StreamKind) && entry.BeginCount() > 0) {
            CalcObject* start = order.Item(static_cast<long>(entry.BeginLoop(1))).Cobject;
            if (isKind(start, StageKind) && asStage(start).Pump) {
                Pump& pump = *asStage(start).Pump;
                pump.P = chk::div(ProportionalArea, area,
                                  "pump tuning (membrane area times A value of the pump loop)");
                pump.i = pump.P * IntegralFactor;
                pump.D = 0;
            }
        }
    }
}

void ROSystem::preparePumpLoops() {
    // The loops of the order as [start, end] positions: the end is the stream entry that
    // names the start among its loop starts.
    struct Loop {
        std::int16_t start, end;
    };
    std::vector<Loop> loops;
    std::int16_t position = 0;
    for (const CalcUnit& entry : *calcOrder_) {
        ++position;
        for (int k = 1; k <= entry.BeginCount(); ++k) loops.push_back({entry.BeginLoop(k), position});
    }
    pumpLoopVessels_.assign(static_cast<std::size_t>(position) + 1, {});
    for (const Loop& own : loops) {
        CalcObject* start = calcOrder_->Item(own.start).Cobject;
        if (!isKind(start, StageKind) || !asStage(start).Pump) continue;
        // A pump's measurement can lag only behind a loop that is walked again inside its
        // own: one that starts or ends within the pump's loop. A loop around it (a
        // recycle that returns after the pump's loop has closed) leaves each measurement
        // as it is.
        bool inside = false;
        for (const Loop& other : loops) {
            if (other.start == own.start) continue;
            const bool overlaps = other.start <= own.end && other.end >= own.start;
            const bool around = other.start < own.start && other.end > own.end;
            inside = inside || (overlaps && !around);
        }
        asStage(start).Pump->WaitsForSettling = inside;
        auto& vessels = pumpLoopVessels_[static_cast<std::size_t>(own.start)];
        for (std::int16_t k = own.start; k <= own.end; ++k) {
            CalcObject* object = calcOrder_->Item(k).Cobject;
            if (isKind(object, StageKind)) vessels.push_back(&asStage(object).Pressure_Vessel());
        }
    }
}

bool ROSystem::pumpLoopSettled(std::size_t start) const {
    if (start >= pumpLoopVessels_.size()) return true;
    for (const Pressure_Vessel* vessel : pumpLoopVessels_[start])
        if (!vessel->PermeatePressuresSettled()) return false;
    return true;
}

void ROSystem::settleVessels(std::size_t start) {
    if (start >= pumpLoopVessels_.size()) return;
    for (Pressure_Vessel* vessel : pumpLoopVessels_[start]) vessel->Settling = true;
}

void ROSystem::DoCalc() {
    try {
        solve();
    } catch (const Error& e) {
        throw Error(e.Number, e.Description, DoCalcSource);
    } catch (const std::bad_alloc&) {
        throw Error(err::OutOfMemory, standardDescription(err::OutOfMemory), DoCalcSource);
    } catch (const std::exception& e) {
        throw Error(err::InvalidArgument, e.what(), DoCalcSource);
    }
}

void ROSystem::solve() {
    notices_.clear();
    const std::size_t count = calcOrder_ ? static_cast<std::size_t>(calcOrder_->Count()) : 0;
    // Zero-based copies of the entries, so that the walk does not search the list.
    std::vector<CalcUnit*> entries;
    entries.reserve(count);
    if (calcOrder_)
        for (CalcUnit& entry : *calcOrder_) entries.push_back(&entry);

    std::size_t position = 1;  // one-based, as the loop marks count
    int jumps = 0;
    bool refine = false;
    std::int16_t lastStatus = 0;
    for (;;) {
        if (jumps >= JumpLimit) raiseNotConverged(JumpLimit);
        if (position > count) break;

        CalcUnit& entry = *entries[position - 1];
        CalcObject* object = entry.Cobject;
        if (isKind(object, StreamKind)) {
            for (int k = 1; k <= entry.BeginCount(); ++k) {
                const std::int16_t start = entry.BeginLoop(k);
                CalcObject* startObject = entries.at(static_cast<std::size_t>(start) - 1)->Cobject;
                Unit* opener = asUnit(startObject);
                if (isKind(startObject, StageKind) && asStage(startObject).Pump)
                    asStage(startObject).Pump->LossesSettled = pumpLoopSettled(static_cast<std::size_t>(start));
                if (opener && !opener->LoopClosed()) {
                    if (isKind(startObject, StageKind) && asStage(startObject).Pump &&
                        asStage(startObject).Pump->HeldForLosses())
                        settleVessels(static_cast<std::size_t>(start));
                    position = static_cast<std::size_t>(start) - 1;
                    ++jumps;
                    break;
                }
            }
        } else if (Unit* unit = asUnit(object)) {
            lastStatus = calculateUnit(*unit, refine);
        }
        ++position;
        if (position > count && roughCalculation_ && !refine) {
            // Asked once: after a No the walk ends with the rough result.
            if (Host && Host->askYesNo(std::string(RefineQuestion))) {
                position = 1;
                refine = true;
                // The ion model starts each element from its last solution, so a flow
                // measured right after a change of pressure can lag: every pump waits for it
                // to settle.
                for (const auto& unit : units_)
                    if (unit->ClassName() == StageKind && static_cast<Stage&>(*unit).Pump)
                        static_cast<Stage&>(*unit).Pump->WaitsForSettling = true;
            }
        }
    }
    completeSolution(jumps, lastStatus);
}

void ROSystem::completeSolution(int jumps, std::int16_t lastStatus) {
    checkFlowBalance();
    checkConcentrate();
    reportMissedSetpoints();
    SystemName += "  iter: " + std::to_string(jumps) + "  err: " + std::to_string(lastStatus);
}

void ROSystem::checkFlowBalance() const {
    // Boundary streams of the solved units: inflows that no unit makes, outflows that no
    // unit takes. Every unit conserves flow, so only a loop that closed with flow missing
    // (a split point cut to its inflow inside a recycle) can leave them unequal.
    std::unordered_set<const Stream*> made, taken;
    std::vector<const Unit*> solved;
    for (const auto& unit : units_) {
        if (unit->CalcFlag == 0) continue;
        solved.push_back(unit.get());
        for (Stream* s : unit->Inflows()) taken.insert(s);
        for (Stream* s : unit->Outflows()) made.insert(s);
    }
    if (solved.empty()) return;
    double entering = 0, leaving = 0;
    for (const Stream* s : taken)
        if (!made.count(s)) entering += s->flow;
    for (const Stream* s : made)
        if (!taken.count(s)) leaving += s->flow;
    if (std::fabs(entering - leaving) <= FlowBalanceTolerance * std::fabs(entering)) return;

    std::string cause;
    for (const Unit* unit : solved)
        if (unit->ClassName() == DivergenceKind && static_cast<const Divergence*>(unit)->FixedFlowClamped())
            cause += " The fixed flow of split point " + unit->ID + " exceeds its inflow.";
    raise(err::EngineNotConverged,
          "The flow balance of the system does not close: " + WriteNumberBare(entering) +
              " gpm enter and " + WriteNumberBare(leaving) + " gpm leave." + cause +
              "  Please review your design.",
          DoCalcSource);
}

void ROSystem::checkConcentrate() const {
    // No membrane plant passes a salty feed whole: its concentrate's osmotic pressure would
    // rise without bound. A system concentrate without water comes from a design that asks
    // its whole feed as permeate (a recovery of 100 %).
    if (!Feed || !Concentrate || !(Feed->flow > 0) || Concentrate->flow > 0) return;
    if (!(chemistry::totalConcentration(Feed->Solute()) > 0)) return;
    // A pump that gave up short of its set point is reported as such (the notice and the
    // result's mark): the run says there that the design cannot be met.
    for (const auto& unit : units_)
        if (unit->CalcFlag != 0 && unit->ClassName() == StageKind && static_cast<const Stage&>(*unit).Pump &&
            static_cast<const Stage&>(*unit).Pump->SetpointMissed())
            return;
    // Only a concentrate that a solved unit makes: a plant without units leaves it as declared.
    const bool made = std::any_of(units_.begin(), units_.end(), [this](const auto& unit) {
        if (unit->CalcFlag == 0) return false;
        const std::vector<Stream*> outflows = unit->Outflows();
        return std::find(outflows.begin(), outflows.end(), Concentrate) != outflows.end();
    });
    if (!made) return;
    raise(err::EngineNotConverged,
          "The system's concentrate carries no water: the whole feed of " + WriteNumberBare(Feed->flow) +
              " gpm permeates, which no membrane can with dissolved salts in the water (a recovery of 100 %).  "
              "Please review your design.",
          DoCalcSource);
}

void ROSystem::reportMissedSetpoints() {
    for (const auto& unit : units_) {
        if (unit->CalcFlag == 0 || unit->ClassName() != StageKind) continue;
        const Stage& stage = static_cast<const Stage&>(*unit);
        if (!stage.Pump || !stage.Pump->SetpointMissed()) continue;
        const Pump& pump = *stage.Pump;
        const double reached = pump.ControlStream ? pump.ControlStream->flow : 0;
        const Pump::BracketEnd below = pump.MeasuredBelow(), above = pump.MeasuredAbove();
        std::string text = "The feed pump of stage " + stage.ID + " cannot bring stream " +
                           (pump.ControlStream ? pump.ControlStream->ID : std::string()) +
                           " to its set point of " + WriteNumberBare(pump.Setpoint) + " gpm: ";
        // Nothing above the set point: it lies beyond the pressure limit. The pump at rest
        // above it: no pressure lowers the flow. Else the flow steps past it.
        if (!above.measured)
            text += "at " + WriteNumberBare(stage.Booster_Pump_Pressure) + " psi it reaches " + WriteNumberBare(reached) +
                    " gpm (the pump is limited to " + WriteNumberBare(Pump::MaximumPressure) + " psi).";
        else if (above.pressure == 0)
            text += "at rest (0 psi) it gives " + WriteNumberBare(above.flow) + " gpm already.";
        else
            text += "between " + WriteNumberBare(below.pressure) + " and " + WriteNumberBare(above.pressure) +
                    " psi the flow steps from " + WriteNumberBare(below.flow) + " to " + WriteNumberBare(above.flow) +
                    " gpm.";
        notices_.push_back(text);
        if (Host && NotifyMissedSetpoints) Host->notify(text);
    }
}

}  // namespace drev::engine
