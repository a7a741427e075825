// The typed collections: one behaviour for all thirteen, applied to each member class.
#include "drev/model/collections.h"

#include <memory>
#include <string>
#include <utility>

#include "drev/model/model.h"

namespace drev::model {

template <class T>
TypedCollection<T>::TypedCollection(bool emptiesVariableOnAdd) : emptiesVariableOnAdd_(emptiesVariableOnAdd) {}

template <class T>
TypedCollection<T>::~TypedCollection() = default;

// An empty variable first receives a new member, so that it holds the member even when
// the key then turns out to be taken (error 457).
template <class T>
Variant TypedCollection<T>::Add(Member& objNewMember, const std::string& sKey) {
    if (!objNewMember) objNewMember = std::make_shared<T>();
    append(objNewMember, sKey);
    if (emptiesVariableOnAdd_) objNewMember.reset();
    return {};
}

template <class T>
Variant TypedCollection<T>::Add(Member&& objNewMember, const std::string& sKey) {
    Member member = std::move(objNewMember);
    return Add(member, sKey);
}

template <class T>
void TypedCollection<T>::append(const Member& member, const std::string& sKey) {
    if (sKey.empty())
        members_.Add(member);
    else
        members_.Add(member, sKey);
}

template <class T>
typename TypedCollection<T>::Member TypedCollection<T>::Item(const CollectionIndex& vntIndexKey) const {
    return members_.Item(vntIndexKey);
}

template <class T>
std::int32_t TypedCollection<T>::Count() const {
    return static_cast<std::int32_t>(members_.Count());
}

template <class T>
void TypedCollection<T>::Remove(const CollectionIndex& vntIndexKey) {
    members_.Remove(vntIndexKey);
}

template class TypedCollection<cConvergence>;
template class TypedCollection<cDesc>;
template class TypedCollection<cDivergence>;
template class TypedCollection<cElement>;
template class TypedCollection<cPV>;
template class TypedCollection<cQty>;
template class TypedCollection<cSolute>;
template class TypedCollection<cStage>;
template class TypedCollection<cSystemPass>;
template class TypedCollection<cWater>;
template class TypedCollection<cBValue>;
template class TypedCollection<cComponent>;
template class TypedCollection<cSpareSalt>;

}  // namespace drev::model
