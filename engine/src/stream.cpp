// Streams, their solute lists and the creation of a stream from the run's components.
#include "drev/engine/stream.h"

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/engine/collections.h"

namespace drev::engine {

void Solute::raiseNoComponent() const {
    raise(err::ObjectNotSet, "The solute \"" + ID + "\" has no component");
}

Solute& colSolutes::Add(std::string_view ID, engine::Component* Component, double Concentration) {
    if (find(ID) != items_.size()) raise(err::DuplicateKey);
    keys_.emplace_back(ID);
    try {
        items_.emplace_back(std::string(ID), Component, Concentration);
    } catch (...) {
        keys_.pop_back();
        throw;
    }
    return items_.back();
}

void colSolutes::Remove(const CollectionIndex& index) {
    const auto at = static_cast<std::ptrdiff_t>(slot(index));
    items_.erase(items_.begin() + at);
    keys_.erase(keys_.begin() + at);
}

bool colSolutes::ContainsKey(std::string_view key) const { return find(key) != items_.size(); }

void colSolutes::reserve(std::size_t count) {
    items_.reserve(count);
    keys_.reserve(count);
}

std::size_t colSolutes::slot(long position) const {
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
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (equalsIgnoreCase(keys_[i], key)) return i;
    return keys_.size();
}

std::size_t colSolutes::positionOf(std::string_view key, std::size_t hint) const {
    if (hint < keys_.size() && keys_[hint] == key) return hint;
    return find(key);
}

Stream::Stream(const colComponents& components) {
    solutes_.reserve(static_cast<std::size_t>(components.Count()));
    for (Component& component : components)
        solutes_.Add(component.ID, &component, 0.0);
}

}  // namespace drev::engine
