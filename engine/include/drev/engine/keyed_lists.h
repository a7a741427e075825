#pragma once
// The engine's keyed lists. Each is one-based, keeps its members in the order of adding,
// keys them (when a key is given) without regard to case, and adds one thing of its own:
// `Add` creates the member, fills it from its arguments, appends it and returns it.
// Errors come from the underlying list: a position outside 1..Count → 9, an unknown key
// → 5, a key added twice → 457 (the list is then unchanged and the new member released).
//
// Ownership: a list owns the members it creates; they keep their addresses for the
// list's whole life, so units and streams may hold plain pointers to them. A list is a
// list of references: a const list cannot gain or lose members, but its members stay
// writable (a stream made from a const component list still shares its components). `Remove`
// takes a member out of the list but keeps it alive until the list ends, so no such
// pointer dangles.
//
// The solute list of a stream, `colSolutes`, is declared with `Stream` (stream.h).
// The lists of membranes, B values, elements and the calculation order are templates
// over their member classes, which live in the membrane, element and flowsheet headers;
// the aliases below name them. Their `Add` is compiled where it is used, with the
// member class complete. What each member class must offer:
//   Membrane   constructible from `const colComponents&` (builds its per-component
//              lists); a field `std::string ID`.
//   Bvalue     default-constructible; fields `std::string ID`, `double Value`,
//              `Component* Component`.
//   CalcUnit   default-constructible; fields `std::int16_t LoopDepth`,
//              `CalcObject* Cobject`, `std::int32_t LoopCount`.
//   Element    default-constructible; pointer fields `ElementType`, `Membrane`,
//              `Feed_Stream`, `Permeate_Stream`, `Concentrate_Stream` (non-owning).
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drev/base/collection.h"
#include "drev/engine/calc_object.h"
#include "drev/engine/element_type.h"
#include "drev/engine/stream.h"

namespace drev::engine {

class Membrane;
class Bvalue;
class Element;
class CalcUnit;

// Iterator over a list of owned members that yields the members themselves.
template <class Base, class Ref>
class MemberIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_cvref_t<Ref>;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;

    MemberIterator() = default;
    explicit MemberIterator(Base at) : at_(at) {}
    Ref operator*() const { return **at_; }
    pointer operator->() const { return &**at_; }
    MemberIterator& operator++() { ++at_; return *this; }
    MemberIterator operator++(int) { MemberIterator old = *this; ++at_; return old; }
    bool operator==(const MemberIterator& other) const { return at_ == other.at_; }

private:
    Base at_{};
};

// The common part of every owning list: Item, Count, Remove, enumeration.
template <class T>
class OwningList {
    using Storage = KeyedCollection<std::unique_ptr<T>>;

public:
    using iterator = MemberIterator<typename Storage::iterator, T&>;
    using const_iterator = MemberIterator<typename Storage::const_iterator, T&>;

    OwningList() = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;
    OwningList(OwningList&&) noexcept = default;
    OwningList& operator=(OwningList&&) noexcept = default;

    // The member at a one-based position or under a key (case ignored).
    T& Item(const CollectionIndex& index) const { return *members_.Item(index); }
    long Count() const { return members_.Count(); }
    // Takes the member out of the list; the later members move up one position.
    void Remove(const CollectionIndex& index) {
        std::unique_ptr<T>& member = members_.Item(index);
        std::unique_ptr<T> kept = std::move(member);
        try {
            members_.Remove(index);
        } catch (...) {
            member = std::move(kept);
            throw;
        }
        removed_.push_back(std::move(kept));
    }
    bool ContainsKey(std::string_view key) const { return members_.ContainsKey(key); }

    iterator begin() { return iterator(members_.begin()); }
    iterator end() { return iterator(members_.end()); }
    const_iterator begin() const { return const_iterator(members_.begin()); }
    const_iterator end() const { return const_iterator(members_.end()); }

protected:
    // Appends a new member under the key (none when empty or absent) and returns it.
    // On a duplicate key the member is released and the list stays as it was.
    T& append(std::unique_ptr<T> member, std::optional<std::string_view> key) {
        T& added = *member;
        members_.Add(std::move(member), key);
        return added;
    }

private:
    Storage members_;
    std::vector<std::unique_ptr<T>> removed_;  // removed members, alive until the list ends
};

// The run's species (the engine's component list). Keyed by ID.
class colComponents : public OwningList<Component> {
public:
    Component& Add(std::string_view ID, std::int16_t Ionic_Charge, double Molecular_Weight,
                   double Diffusion_Constant);
};

// The flowsheet's streams, by ID. Each new stream takes one solute per component of the
// component list the list was made with (none when it was made without one).
class colStreams : public OwningList<Stream> {
public:
    colStreams() = default;
    explicit colStreams(const colComponents& components) : components_(&components) {}
    Stream& Add(std::string_view ID);

private:
    const colComponents* components_ = nullptr;  // the run's component list; not owned
};

// The element constructions of the system, by ID.
class colElementTypes : public OwningList<ElementType> {
public:
    ElementType& Add(std::string_view ID);
};

// Identifier-value records; no part of the engine creates this list.
class colConc : public OwningList<Concentration> {
public:
    Concentration& Add(std::string_view ID, double Conc);
};

// The membranes of the system, by ID. A new membrane is built from the component list.
template <class M>
class BasicMembraneList : public OwningList<M> {
public:
    explicit BasicMembraneList(const colComponents& components) : components_(&components) {}
    M& Add(std::string_view ID) {
        auto member = std::make_unique<M>(*components_);
        member->ID = std::string(ID);
        return this->append(std::move(member), ID);
    }

private:
    const colComponents* components_;  // the run's component list; not owned
};
using colMembranes = BasicMembraneList<Membrane>;

// One B value per component of a membrane's reference water, by ID.
template <class B>
class BasicBvalueList : public OwningList<B> {
public:
    B& Add(std::string_view ID, double Value, Component* component) {
        auto member = std::make_unique<B>();
        member->ID = std::string(ID);
        member->Value = Value;
        member->Component = component;
        return this->append(std::move(member), ID);
    }
};
using colBvalues = BasicBvalueList<Bvalue>;

// The calculation order: units and streams in the order the flowsheet solves them.
// A member gets a key only when the key text is not empty.
template <class U>
class BasicCalcOrder : public OwningList<U> {
public:
    U& Add(std::int16_t LoopDepth, CalcObject* Cobject, std::int32_t LoopCount,
           std::string_view key = {}) {
        auto member = std::make_unique<U>();
        member->LoopDepth = LoopDepth;
        member->Cobject = Cobject;
        member->LoopCount = LoopCount;
        return this->append(std::move(member),
                            key.empty() ? std::nullopt : std::optional<std::string_view>(key));
    }
};
using colCalcOrder = BasicCalcOrder<CalcUnit>;

// The elements of one pressure vessel in series, without keys. Adding an element gives
// it a new permeate and concentrate stream and, as feed, a new stream (first element)
// or the concentrate stream of the element before it: the concentrate of one element
// is the very stream object that feeds the next. The list owns the streams it makes.
template <class E>
class BasicElementList : public OwningList<E> {
public:
    BasicElementList() = default;
    explicit BasicElementList(const colComponents& components) : components_(&components) {}

    template <class TypeT, class MembraneT>
    E& Add(TypeT* elementType, MembraneT* membrane) {
        auto member = std::make_unique<E>();
        member->ElementType = elementType;
        member->Membrane = membrane;
        E& added = this->append(std::move(member), std::nullopt);
        added.Permeate_Stream = newStream();
        added.Concentrate_Stream = newStream();
        if (this->Count() == 1) {
            added.Feed_Stream = newStream();
        } else {
            added.Feed_Stream = this->Item(this->Count() - 1).Concentrate_Stream;
        }
        return added;
    }

private:
    Stream* newStream() {
        streams_.push_back(components_ ? std::make_unique<Stream>(*components_)
                                       : std::make_unique<Stream>());
        return streams_.back().get();
    }

    const colComponents* components_ = nullptr;    // the run's component list; not owned
    std::vector<std::unique_ptr<Stream>> streams_;  // the element streams made here
};
using colElements = BasicElementList<Element>;

}  // namespace drev::engine
