// Streams, their solute lists and the creation of a stream from the run's components.
#include "drev/engine/stream.h"

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/engine/keyed_lists.h"

namespace drev::engine {

void Solute::raiseNoComponent() const {
    raise(err::ObjectNotSet, "The solute \"" + ID + "\" has no component");
}

// Keys and solutes are parallel lists, where slot i of one belongs to slot i of the other.
// Duplicates are refused without regard to case, so "na" is rejected after "Na".
Solute& colSolutes::Add(std::string_view ID, engine::Component* Component, double Concentration) {
    if (find(ID) != items_.size()) raise(err::DuplicateKey);
    std::vector<std::string>& keys = ownKeys();
    keys.emplace_back(ID);
    try {
        items_.emplace_back(std::string(ID), Component, Concentration);
    } catch (...) {
        // The key went in first, so it is taken out again if the solute can't be built; otherwise
        // the lists would differ in length.
        keys.pop_back();
        throw;
    }
    return items_.back();
}

void colSolutes::Remove(const CollectionIndex& index) {
    // The index is resolved before either list changes, so a bad one raises with both intact.
    const auto at = static_cast<std::ptrdiff_t>(slot(index));
    std::vector<std::string>& keys = ownKeys();
    items_.erase(items_.begin() + at);
    keys.erase(keys.begin() + at);
}

bool colSolutes::ContainsKey(std::string_view key) const { return find(key) != items_.size(); }

void colSolutes::reserve(std::size_t count) {
    items_.reserve(count);
    ownKeys().reserve(count);
}

// Solute lists may share one key list. This gives the caller a private copy if another list holds
// it too, so every change to keys must go through here.
std::vector<std::string>& colSolutes::ownKeys() {
    if (!keys_) keys_ = std::make_shared<std::vector<std::string>>();   // a list moved from
    else if (keys_.use_count() > 1) keys_ = std::make_shared<std::vector<std::string>>(*keys_);
    return *keys_;
}

const std::vector<std::string>& colSolutes::keyList() const {
    static const std::vector<std::string> none;
    return keys_ ? *keys_ : none;
}

bool colSolutes::sameKeys(const colSolutes& other) const {
    // Lists sharing their keys match at once; otherwise order and case must both agree.
    return keys_ == other.keys_ || keyList() == other.keyList();
}

std::size_t colSolutes::slot(long position) const {
    // Positions count from 1: with three solutes, 1 to 3 map to slots 0 to 2, while 0 and 4 raise.
    if (position < 1 || position > Count()) raise(err::SubscriptOutOfRange);
    return static_cast<std::size_t>(position - 1);
}

std::size_t colSolutes::slot(const CollectionIndex& index) const {
    if (!index.isKey()) return slot(index.position());
    const std::size_t at = find(index.key());
    if (at == items_.size()) raise(err::InvalidArgument, "No solute with the key \"" + index.key() + "\"");
    return at;
}

std::size_t colSolutes::find(std::string_view key) const {
    const std::vector<std::string>& keys = keyList();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (equalsIgnoreCase(keys[i], key)) return i;
    return keys.size();
}

// The hint is a guess at the slot that saves a search. A stale or out-of-range hint costs only
// time, since the key there is checked first.
std::size_t colSolutes::positionOf(std::string_view key, std::size_t hint) const {
    const std::vector<std::string>& keys = keyList();
    if (hint < keys.size() && keys[hint] == key) return hint;
    return find(key);
}

// Builds one solute per component, in the same order and at zero concentration. Each solute is
// given the component's address, not a copy.
Stream::Stream(const colComponents& components) {
    // The component list holds its IDs distinct without regard to case, as a solute list
    // must: they are taken without searching for a duplicate.
    solutes_.reserve(static_cast<std::size_t>(components.Count()));
    std::vector<std::string>& keys = solutes_.ownKeys();
    for (Component& component : components) {
        keys.emplace_back(component.ID);
        solutes_.items_.emplace_back(component.ID, &component, 0.0);
    }
}

}  // namespace drev::engine
