#pragma once
// The typed collections of the project tree: one-based, ordered, optionally keyed lists
// of one member class, each with a scratch slot through which callers obtain new
// members (most member classes are made only inside the model).
//
// Every collection:
//   scratch property (named per collection, e.g. colStages::Stage):
//       get  -> the slot's object, made when the slot is empty; two reads without a set
//               in between give the same object; the slot is independent of the list.
//       set  -> stores the given reference; an empty reference empties the slot.
//   Add(objNewMember, sKey = "") -> empty Variant. An empty objNewMember is first given
//       a new member (the caller's variable then holds it); an empty sKey adds without a
//       key. colStages::Add empties the caller's variable afterwards.
//   Item(position or key), Count(), Remove(position or key): a number is a one-based
//       position, a text a key (Item(1) is the first member, Item("1") the member keyed
//       "1"). Position out of range -> error 9, missing key -> error 5, key added twice
//       -> error 457 (the list is then unchanged).
//   begin()/end(): the members in position order (colSpareSalts cannot be enumerated).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "drev/base/collection.h"
#include "drev/model/types.h"

namespace drev::model {

template <class T>
class TypedCollection : public ModelObject {
public:
    using Member = std::shared_ptr<T>;

    Variant Add(Member& objNewMember, const std::string& sKey = {});
    // For a temporary: the same steps, without a caller's variable to write back.
    Variant Add(Member&& objNewMember, const std::string& sKey = {});
    Member Item(const CollectionIndex& vntIndexKey) const;
    std::int32_t Count() const;
    void Remove(const CollectionIndex& vntIndexKey);

protected:
    explicit TypedCollection(bool emptiesVariableOnAdd = false);
    ~TypedCollection();

    // The scratch slot: made on read when empty.
    Member scratch();
    void scratch(Member value);

    KeyedCollection<Member> members_;

private:
    void append(const Member& member, const std::string& sKey);

    Member scratch_;
    bool emptiesVariableOnAdd_;
};

// A typed collection whose members can be enumerated in position order.
template <class T>
class EnumerableCollection : public TypedCollection<T> {
public:
    using iterator = typename KeyedCollection<std::shared_ptr<T>>::const_iterator;
    iterator begin() const { return std::as_const(this->members_).begin(); }
    iterator end() const { return std::as_const(this->members_).end(); }

protected:
    using TypedCollection<T>::TypedCollection;
};

extern template class TypedCollection<cConvergence>;
extern template class TypedCollection<cDesc>;
extern template class TypedCollection<cDivergence>;
extern template class TypedCollection<cElement>;
extern template class TypedCollection<cPV>;
extern template class TypedCollection<cQty>;
extern template class TypedCollection<cSolute>;
extern template class TypedCollection<cStage>;
extern template class TypedCollection<cSystemPass>;
extern template class TypedCollection<cWater>;
extern template class TypedCollection<cBValue>;
extern template class TypedCollection<cComponent>;
extern template class TypedCollection<cSpareSalt>;

class colConvergences : public EnumerableCollection<cConvergence> {
public:
    colConvergences() = default;
    void Convergence(std::shared_ptr<cConvergence> value) { scratch(std::move(value)); }
    std::shared_ptr<cConvergence> Convergence() { return scratch(); }
};

class colDesc : public EnumerableCollection<cDesc> {
public:
    colDesc() = default;
    void Desc(std::shared_ptr<cDesc> value) { scratch(std::move(value)); }
    std::shared_ptr<cDesc> Desc() { return scratch(); }
};

class colDivergences : public EnumerableCollection<cDivergence> {
public:
    colDivergences() = default;
    void Divergence(std::shared_ptr<cDivergence> value) { scratch(std::move(value)); }
    std::shared_ptr<cDivergence> Divergence() { return scratch(); }
};

class colElements : public EnumerableCollection<cElement> {
public:
    colElements() = default;
    void Element(std::shared_ptr<cElement> value) { scratch(std::move(value)); }
    std::shared_ptr<cElement> Element() { return scratch(); }
};

// A stage's vessels: the system keeps its one vessel in PV and adds no members.
class colPVs : public EnumerableCollection<cPV> {
public:
    colPVs() = default;
    void PV(std::shared_ptr<cPV> value) { scratch(std::move(value)); }
    std::shared_ptr<cPV> PV() { return scratch(); }
};

class colQty : public EnumerableCollection<cQty> {
public:
    colQty() = default;
    void Qty(std::shared_ptr<cQty> value) { scratch(std::move(value)); }
    std::shared_ptr<cQty> Qty() { return scratch(); }
};

class colSolutes : public EnumerableCollection<cSolute> {
public:
    colSolutes() = default;
    void Solute(std::shared_ptr<cSolute> value) { scratch(std::move(value)); }
    std::shared_ptr<cSolute> Solute() { return scratch(); }
};

// Add empties the caller's variable: a caller that still needs the new stage takes it
// from the scratch slot or from the last position.
class colStages : public EnumerableCollection<cStage> {
public:
    colStages() : EnumerableCollection<cStage>(true) {}
    void Stage(std::shared_ptr<cStage> value) { scratch(std::move(value)); }
    std::shared_ptr<cStage> Stage() { return scratch(); }
};

class colSysPasses : public EnumerableCollection<cSystemPass> {
public:
    colSysPasses() = default;
    void SysPass(std::shared_ptr<cSystemPass> value) { scratch(std::move(value)); }
    std::shared_ptr<cSystemPass> SysPass() { return scratch(); }
};

class colStream : public EnumerableCollection<cWater> {
public:
    colStream() = default;
    void Stream(std::shared_ptr<cWater> value) { scratch(std::move(value)); }
    std::shared_ptr<cWater> Stream() { return scratch(); }
};

class colBValues : public EnumerableCollection<cBValue> {
public:
    colBValues() = default;
    void Bvalue(std::shared_ptr<cBValue> value) { scratch(std::move(value)); }
    std::shared_ptr<cBValue> Bvalue() { return scratch(); }
};

class colComponent : public EnumerableCollection<cComponent> {
public:
    colComponent() = default;
    void Comp(std::shared_ptr<cComponent> value) { scratch(std::move(value)); }
    std::shared_ptr<cComponent> Comp() { return scratch(); }
};

// The spare salts of a case, added under their SaltName. It cannot be enumerated, and its
// scratch slot is named Solute although it holds a cSpareSalt.
class colSpareSalts : public TypedCollection<cSpareSalt> {
public:
    colSpareSalts() = default;
    void Solute(std::shared_ptr<cSpareSalt> value) { scratch(std::move(value)); }
    std::shared_ptr<cSpareSalt> Solute() { return scratch(); }
};

}  // namespace drev::model
