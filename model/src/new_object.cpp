// The objects that properties create on first read (property.h): one instantiation for
// each class such a property holds.
#include <memory>

#include "drev/model/model.h"

namespace drev::model {

// Makes default-constructed objects behind shared pointers for the model's properties. The
// template body stands in this source file, so other source files can link just the classes
// instantiated below; a property of a further class needs its own line here, or the link fails.
// Each call gives a separate object, and whatever its default constructor sets up comes with it.
template <class C>
std::shared_ptr<C> newObject() {
    return std::make_shared<C>();
}

// No template argument is written: C is deduced from the return type, here cAddress. The class
// must be complete at this point.
template std::shared_ptr<cAddress> newObject();
template std::shared_ptr<cComponent> newObject();
template std::shared_ptr<cConvergence> newObject();
template std::shared_ptr<cDesc> newObject();
template std::shared_ptr<cDivergence> newObject();
template std::shared_ptr<cDREVSys> newObject();
template std::shared_ptr<cElement> newObject();
template std::shared_ptr<cMembrane> newObject();
template std::shared_ptr<cPerson> newObject();
template std::shared_ptr<cPump> newObject();
template std::shared_ptr<cPV> newObject();
template std::shared_ptr<cQty> newObject();
template std::shared_ptr<cRect> newObject();
template std::shared_ptr<cSideFeed> newObject();
template std::shared_ptr<cSolute> newObject();
template std::shared_ptr<cSpareSalt> newObject();
// A stage made here already holds a plumbing pressure drop of 5.0, set by its constructor.
template std::shared_ptr<cStage> newObject();
template std::shared_ptr<cSystemPass> newObject();
template std::shared_ptr<cWater> newObject();
template std::shared_ptr<cBValue> newObject();
template std::shared_ptr<colBValues> newObject();
template std::shared_ptr<colComponent> newObject();
template std::shared_ptr<colConvergences> newObject();
template std::shared_ptr<colDesc> newObject();
template std::shared_ptr<colDivergences> newObject();
template std::shared_ptr<colElements> newObject();
template std::shared_ptr<colPVs> newObject();
template std::shared_ptr<colQty> newObject();
template std::shared_ptr<colSolutes> newObject();
template std::shared_ptr<colSpareSalts> newObject();
template std::shared_ptr<colStages> newObject();
template std::shared_ptr<colStream> newObject();
template std::shared_ptr<colSysPasses> newObject();
template std::shared_ptr<TextCollection> newObject();
template std::shared_ptr<CaseCollection> newObject();

}  // namespace drev::model
