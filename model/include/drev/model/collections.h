#pragma once
// The typed collections of the project tree: one-based, ordered, optionally keyed lists
// of one member class, each with a scratch slot through which callers obtain new
// members (most member classes are made only inside the model).
//
// Every collection:
//   scratch property (named per collection, e.g. colStages::Stage), created on first
//       read: two reads without a set in between give the same object; a set stores the
//       given reference (an empty one empties the slot); the slot is independent of the list.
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

    KeyedCollection<Member> members_;

private:
    void append(const Member& member, const std::string& sKey);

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
    FirstRead<cConvergence> Convergence;
};

class colDesc : public EnumerableCollection<cDesc> {
public:
    colDesc() = default;
    FirstRead<cDesc> Desc;
};

class colDivergences : public EnumerableCollection<cDivergence> {
public:
    colDivergences() = default;
    FirstRead<cDivergence> Divergence;
};

class colElements : public EnumerableCollection<cElement> {
public:
    colElements() = default;
    FirstRead<cElement> Element;
};

// A stage's vessels: the system keeps its one vessel in PV and adds no members.
class colPVs : public EnumerableCollection<cPV> {
public:
    colPVs() = default;
    FirstRead<cPV> PV;
};

class colQty : public EnumerableCollection<cQty> {
public:
    colQty() = default;
    FirstRead<cQty> Qty;
};

class colSolutes : public EnumerableCollection<cSolute> {
public:
    colSolutes() = default;
    FirstRead<cSolute> Solute;
};

// Add empties the caller's variable: a caller that still needs the new stage takes it
// from the scratch slot or from the last position.
class colStages : public EnumerableCollection<cStage> {
public:
    colStages() : EnumerableCollection<cStage>(true) {}
    FirstRead<cStage> Stage;
};

class colSysPasses : public EnumerableCollection<cSystemPass> {
public:
    colSysPasses() = default;
    FirstRead<cSystemPass> SysPass;
};

class colStream : public EnumerableCollection<cWater> {
public:
    colStream() = default;
    FirstRead<cWater> Stream;
};

class colBValues : public EnumerableCollection<cBValue> {
public:
    colBValues() = default;
    FirstRead<cBValue> Bvalue;
};

class colComponent : public EnumerableCollection<cComponent> {
public:
    colComponent() = default;
    FirstRead<cComponent> Comp;
};

// The spare salts of a case, added under their SaltName. It cannot be enumerated, and its
// scratch slot is named Solute although it holds a cSpareSalt.
class colSpareSalts : public TypedCollection<cSpareSalt> {
public:
    colSpareSalts() = default;
    FirstRead<cSpareSalt> Solute;
};

}  // namespace drev::model
