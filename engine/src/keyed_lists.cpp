// The engine's keyed lists whose members this library defines.
#include "drev/engine/keyed_lists.h"

namespace drev::engine {

// The new component belongs to the list once its unique_ptr is moved into append; the caller gets
// a reference for further edits. The same ID goes into the record and to append, so the two agree
// at insertion.
Component& colComponents::Add(std::string_view ID, std::int16_t Ionic_Charge, double Molecular_Weight,
                              double Diffusion_Constant) {
    auto component = std::make_unique<Component>();
    component->ID = std::string(ID);
    component->Ionic_Charge = Ionic_Charge;
    component->Molecular_Weight = Molecular_Weight;
    component->Diffusion_Constant = Diffusion_Constant;
    return append(std::move(component), ID);
}

Stream& colStreams::Add(std::string_view ID) {
    // With a component list set, the stream is built from it; without one it is
    // default-constructed, so components_ may be null here.
    auto stream = components_ ? std::make_unique<Stream>(*components_) : std::make_unique<Stream>();
    stream->ID = std::string(ID);
    return append(std::move(stream), ID);
}

ElementType& colElementTypes::Add(std::string_view ID) {
    auto type = std::make_unique<ElementType>();
    type->ID = std::string(ID);
    return append(std::move(type), ID);
}

Concentration& colConc::Add(std::string_view ID, double Conc) {
    auto record = std::make_unique<Concentration>();
    record->ID = std::string(ID);
    record->Conc = Conc;
    return append(std::move(record), ID);
}

}  // namespace drev::engine
