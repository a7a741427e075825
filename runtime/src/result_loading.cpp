/*
 * Loads the calculation's result document into the system model in two phases. The reader first
 * registers the model's streams by identifier, then walks the stream, stage and pH adjustment
 * nodes, looks up each target and queues a closure per write. Only after the whole walk has
 * succeeded does apply run the queue, in the order it was filled. That order matters, because a
 * water without solutes gets its solute list from one queued write and its concentrations from a
 * later one.
 */
#include "drev/runtime/result_loading.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document_text.h"
#include "drev/base/collection.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"

namespace drev::runtime {

using model::cDREVSys;
using model::cPump;
using model::cPV;
using model::cWater;
using xml::Node;

namespace {

constexpr const char* Source = "LoadResults";

double numberOf(const Node& node) { return ReadLeadingNumber(node.text()); }

// The value children of a result stream block and where each goes in a water; null for
// any other child.
using StreamValueSetter = void (*)(cWater&, double);
StreamValueSetter streamValueSetter(const std::string& name) {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // returned here.
    if (name == "flow") return [](cWater& w, double v) { w.Flow()->Value(v); };
    if (name == "pH") return [](cWater& w, double v) { w.pH(v); };
    if (name == "pressure") return [](cWater& w, double v) { w.Pressure()->Value(v); };
    if (name == "temperature") return [](cWater& w, double v) { w.Temperature()->Value(v); };
    if (name == "osmoticPressure") return [](cWater& w, double v) { w.OsmoticPressure()->Value(v); };
    return nullptr;
}

// Reads a result document into a list of writes, checking everything it names against
// the system on the way; the writes are applied only once the whole document has been
// read, so that a faulty document leaves the system as it was.
class ResultReader {
public:
    // The system and the map are held by reference and must outlive the reader. Streams are
    // registered here because loadStream needs the registry as soon as reading begins.
    ResultReader(cDREVSys& system, const StreamMap& map) : system_(system), map_(map) { registerStreams(); }

    void read(const Node& root) {
        for (const Node& child : root.childElements()) {
            const std::string name = child.name();
            if (name == "stream") loadStream(child);
            else if (name == "stage") loadStage(child);
            else if (name == "pHadjust") loadPHAdjust(child);
        }
    }

    // The queue is not emptied afterwards, so this is to run once per reader: a second run would
    // add the queued solute lists to their waters again.
    void apply() const {
        for (const auto& write : writes_) write();
    }

private:
    // The streams that the stream map can name: the system's three under -1, -2, -3,
    // every other one under its own identifier. Vessel and element streams are loaded
    // from their stage's result and are not registered.
    void registerStreams() {
        registry_.AddStream(system_.feed_stream(), SystemFeedId);
        registry_.AddStream(system_.permeate_stream(), SystemPermeateId);
        registry_.AddStream(system_.Concentrate_Stream(), SystemConcentrateId);
        registerNodeStreams(*system_.Convergences(), *system_.Divergences());
        for (const auto& pass : *system_.Passes()) {
            registerOwn(pass->feed_stream());
            registerOwn(pass->permeate_stream());
            registerOwn(pass->Concentrate_Stream());
        }
        for (const auto& pass : *system_.Passes()) {
            registerNodeStreams(*pass->Convergences(), *pass->Divergences());
            for (const auto& stage : *pass->Stages()) {
                registerOwn(stage->feed_stream());
                registerOwn(stage->permeate_stream());
                registerOwn(stage->Concentrate_Stream());
            }
        }
    }

    void registerOwn(const std::shared_ptr<cWater>& water) { registry_.AddStream(water, water->ID()); }

    void registerNodeStreams(model::colConvergences& convergences, model::colDivergences& divergences) {
        for (const auto& node : convergences) {
            registerOwn(node->Feed1_Stream());
            registerOwn(node->Feed2_Stream());
            registerOwn(node->Out_Stream());
        }
        for (const auto& node : divergences) {
            registerOwn(node->feed_stream());
            registerOwn(node->Out1_Stream());
            registerOwn(node->Out2_Stream());
        }
    }

    // One engine stream's values into every data-model stream it joins.
    void loadStream(const Node& node) {
        const std::int16_t engineStream = ParseInteger16Strict(node.attribute("id"));
        // One engine stream can stand for several model streams. If the map gives identifiers 4
        // and 7, both waters receive the same set of values.
        for (std::int16_t id : map_.StreamList(engineStream)) copyStreamValues(registry_.Stream(id), node);
    }

    void copyStreamValues(const std::shared_ptr<cWater>& water, const Node& node) {
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "solutes") {
                copySolutes(water, child);
            } else if (const StreamValueSetter set = streamValueSetter(name)) {
                // The number is read now and captured by value, so a reading error surfaces before
                // any write has run. The closure also shares ownership of the water, which keeps
                // it alive until apply.
                const double value = numberOf(child);
                writes_.push_back([water, set, value] { set(*water, value); });
            }
        }
    }

    void copySolutes(const std::shared_ptr<cWater>& water, const Node& solutes) {
        // This call has to come before the concentrations are queued: for a water without solutes
        // it queues the write that creates them, and that write must run first.
        const KeyedCollection<long>& index = soluteIndex(water);
        std::vector<std::pair<long, double>> concentrations;   // position, mg/L
        for (const Node& solute : solutes.childElements()) {
            if (solute.name() != "solute") continue;
            const std::string name = solute.attribute("name");
            if (!index.ContainsKey(name))
                raise(err::InvalidArgument,
                      "The calculation returned the solute \"" + name + "\", which the stream " +
                          std::to_string(water->ID()) + " of the system does not hold.",
                      Source);
            concentrations.emplace_back(index.Item(name), ReadLeadingNumber(solute.attribute("concentration")));
        }
        // Positions are stored instead of solute objects, because in a water that was empty the
        // solutes do not exist until the earlier write has run. The collection is therefore
        // fetched when the write runs.
        writes_.push_back([water, concentrations = std::move(concentrations)] {
            auto impurities = water->Impurities();
            for (const auto& [position, value] : concentrations)
                impurities->Item(position)->Concentration()->Value(value);
        });
    }

    // Positions of a water's solutes by short name. A water without solutes receives a
    // copy of the system feed's solute list (same component objects, same order) before
    // its first concentration is written.
    const KeyedCollection<long>& soluteIndex(const std::shared_ptr<cWater>& water) {
        // This lookup is more than a shortcut. While reading, an empty water still counts 0
        // solutes, so without it a second visit to the same water would queue the list again: with
        // 3 feed solutes the water would end up with 6.
        auto found = soluteIndexes_.find(water.get());
        if (found != soluteIndexes_.end()) return *found->second;

        std::vector<std::shared_ptr<model::cComponent>> components;
        auto impurities = water->Impurities();
        if (impurities->Count() == 0) {
            // The index is built from the feed's components, since the water's own list is still
            // empty. If the feed holds no solutes either, the index is empty and a solute named in
            // the document is refused.
            for (const auto& solute : *system_.feed_stream()->Impurities()) components.push_back(solute->Component());
            writes_.push_back([water, components] {
                for (const auto& component : components) {
                    auto solute = std::make_shared<model::cSolute>();
                    solute->Component(component);
                    water->Impurities()->Add(solute);
                }
            });
        } else {
            for (const auto& solute : *impurities) components.push_back(solute->Component());
        }
        // Waters of the same solute list (nearly all of a run) share one index.
        std::vector<const model::cComponent*> list;
        // The key is the ordered list of component addresses. Two waters with the same components
        // in another order get separate indexes, as they must, because the index stores positions.
        list.reserve(components.size());
        for (const auto& component : components) list.push_back(component.get());
        auto shared = sharedIndexes_.find(list);
        if (shared == sharedIndexes_.end()) {
            KeyedCollection<long> index;
            long position = 0;
            // Positions count from 1, to match the Item call that later uses them: the first
            // component gets 1, the second 2.
            for (const auto& component : components) index.Add(++position, component->Short_Name());
            shared = sharedIndexes_.emplace(std::move(list), std::move(index)).first;
        }
        // Only the address of the shared index is kept here. That works because std::map does not
        // move its elements when it grows; a container that does would leave these pointers
        // dangling.
        return *soluteIndexes_.emplace(water.get(), &shared->second).first->second;
    }

    void loadStage(const Node& node) {
        const std::string id = node.attribute("id");
        const detail::StageAddress address = detail::ReadStageUnitId(id);
        auto pass = system_.Passes()->Item(address.pass);
        auto stage = pass->Stages()->Item(address.stage);

        // The engine writes the stage's pump values ahead of its variable pump and vessel.
        double boost = 0, efficiency = 0, power = 0;
        bool variablePump = false;
        // The children are taken in document order, and the three pump values are kept in locals
        // until a pump is written. A value that came after its variablePump or pressureVessel node
        // would not reach that pump.
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "boostPressure") boost = numberOf(child);
            else if (name == "pumpEfficiency") efficiency = numberOf(child);
            else if (name == "pumpPower") power = numberOf(child);
            else if (name == "variablePump") {
                // A variable pump belongs to the pass and takes the values whatever the boost is,
                // even 0. The flag then keeps the same numbers from also going to the stage's
                // booster pump.
                writePump(pass->Pump(), boost, efficiency, power);
                variablePump = true;
            } else if (name == "pressureVessel") {
                // With a boost of 3 and no variable pump seen, the booster pump gets the 3. With a
                // boost of 0 nothing is queued and the booster pump keeps the values it had.
                if (boost > 0 && !variablePump) writePump(stage->BoosterPump(), boost, efficiency, power);
                loadVessel(stage->PressureVessels()->PV(), child, id);
            }
        }
    }

    void writePump(std::shared_ptr<cPump> pump, double boost, double efficiency, double power) {
        // Everything is captured by value because the caller's locals are gone by the time the
        // write runs.
        writes_.push_back([pump = std::move(pump), boost, efficiency, power] {
            pump->Pressure()->Value(boost);
            pump->Efficiency(efficiency);
            pump->PumpPower()->Value(power);
        });
    }

    // The vessel's streams, and each element's: its feed is the vessel's feed for the
    // first element and the concentrate of the element before for the others.
    void loadVessel(const std::shared_ptr<cPV>& vessel, const Node& node, const std::string& stageId) {
        auto elements = vessel->Elements();
        long k = 0;
        // The node of the stream that enters the next element. It starts out empty, which is how
        // an element listed ahead of the vessel's feed is detected.
        Node upstream;
        for (const Node& child : node.childElements()) {
            const std::string name = child.name();
            if (name == "feed") {
                copyStreamValues(vessel->feed_stream(), child);
                upstream = child;
            } else if (name == "permeate") {
                copyStreamValues(vessel->permeate_stream(), child);
            } else if (name == "concentrate") {
                copyStreamValues(vessel->Concentrate_Stream(), child);
            } else if (name == "element") {
                // The counter goes up before the test, so with 6 elements in the vessel the sixth
                // node passes and a seventh is refused. Fewer nodes than elements raise no error,
                // and the remaining elements are left unwritten.
                if (++k > elements->Count())
                    raise(err::SubscriptOutOfRange,
                          "The calculation returned more elements for stage " + stageId + " than its vessel holds (" +
                              std::to_string(elements->Count()) + ").",
                          Source);
                if (!upstream)
                    raise(err::ObjectNotSet,
                          "The calculation returned an element of stage " + stageId + " before the vessel's feed.",
                          Source);
                auto element = elements->Item(k);
                // The feed is copied before the element's own streams are read, since its
                // concentrate replaces upstream below. For two elements, the first takes the
                // vessel feed F and yields C1, and the second takes C1.
                copyStreamValues(element->feed_stream(), upstream);
                for (const Node& stream : child.childElements()) {
                    if (stream.name() == "permeate") {
                        copyStreamValues(element->permeate_stream(), stream);
                    } else if (stream.name() == "concentrate") {
                        copyStreamValues(element->Concentrate_Stream(), stream);
                        upstream = stream;
                    }
                }
            }
        }
    }

    void loadPHAdjust(const Node& node) {
        auto pass = system_.Passes()->Item(detail::ReadPHAdjustUnitId(node.attribute("id")));
        auto side = pass->SideFeed();
        for (const Node& child : node.childElements()) {
            if (child.name() != "adjustment") continue;
            const double dose = ReadLeadingNumber(child.attribute("DosingAmount"));
            // Each adjustment writes to the same dosing amount, so if a node holds several, the
            // last one in the document stays.
            writes_.push_back([side, dose] { side->Dosing_Amt()->Value(dose); });
        }
    }

    cDREVSys& system_;
    const StreamMap& map_;
    SystemStreams registry_;
    // Owns the indexes; soluteIndexes_ below points into it, so entries must not be erased while
    // the reader is in use.
    std::map<std::vector<const model::cComponent*>, KeyedCollection<long>> sharedIndexes_;
    std::map<const cWater*, const KeyedCollection<long>*> soluteIndexes_;
    std::vector<std::function<void()>> writes_;
};

}  // namespace

void LoadResults(const xml::Document& document, cDREVSys& system, const StreamMap& map) {
    const Node root = document.root();
    // An empty document is refused before a reader is built, so the system is not touched.
    if (!root) raise(err::ObjectNotSet, "The result document is empty.", Source);
    ResultReader reader(system, map);
    reader.read(root);
    reader.apply();
}

}  // namespace drev::runtime
