/*
 * Sets up a membrane's tables from the component list and gives checked access to its streams and
 * B values. A component's 1-based position in that list ties the ion lists and named-solute
 * indices to the zero-based arrays. Dm values start at zero, so CalculateDms must run before they
 * reflect a feed.
 */
#include "drev/engine/membrane.h"

#include <cstddef>
#include <limits>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/engine/stream.h"

namespace drev::engine {

Membrane::Membrane(const colComponents& components) {
    // One B value per component in each reference water, in the component list's order.
    // A const list still hands out writable members; the B values only point at them.
    for (colBvalues* list : {&B_value_Na_stream, &B_value_Mg_stream, &B_value_Ca_stream})
        for (Component& component : components) list->Add(component.ID, 0.0, &component);

    const std::size_t n = static_cast<std::size_t>(components.Count());
    Dm_.assign(n, 0.0);
    // One pairing pass visits at most cations + anions − 1 pairs, so this room covers a first pass
    // without reallocation.
    formedSaltPairs_.reserve(n);
    molar_.assign(n, 0.0);
    passing_.assign(n, 0.0);
    ionSlot_.assign(n, 0);

    int position = 0;
    for (const Component& component : components) {
        ++position;
        // The slot keeps the ion's place in component order, so table entries stay put when
        // CalculateDms re-sorts the ion lists. For Na, Cl, Ca the slots are 0, 0, 1, and the Ca-Cl
        // pair is entry 1 · 1 + 0 = 1.
        std::size_t& slot = ionSlot_[static_cast<std::size_t>(position - 1)];
        if (component.Ionic_Charge > 0) {
            slot = CationIndex_.size();
            CationIndex_.push_back(position);
        } else if (component.Ionic_Charge < 0) {
            slot = AnionIndex_.size();
            AnionIndex_.push_back(position);
        } else {
            ++NeutralCount_;
        }

        const std::string name = foldCase(component.ID);
        if (name == "mg") MgIndex_ = position;
        else if (name == "ca") CaIndex_ = position;
        else if (name == "sr") SrIndex_ = position;
        else if (name == "ba") BaIndex_ = position;
        else if (name == "na") NaIndex_ = position;
        else if (name == "h3bo3") BoricAcidIndex_ = position;
        else if (name == "sio2") SilicaIndex_ = position;
    }
    // NaN marks a pair not yet formed; 0 cannot, as it is a valid coefficient when either Dm is 0.
    saltPairs_.assign(CationIndex_.size() * AnionIndex_.size(), std::numeric_limits<double>::quiet_NaN());
}

Stream& Membrane::feed() const {
    if (!Feed_Stream) raise(err::ObjectNotSet, "The membrane's feed stream is not set", "Membrane");
    return *Feed_Stream;
}

Stream& Membrane::permeate() const {
    if (!Permeate_Stream)
        raise(err::ObjectNotSet, "The membrane's permeate stream is not set", "Membrane");
    return *Permeate_Stream;
}

double Membrane::Dm(int position) const {
    if (position < 1 || static_cast<std::size_t>(position) > Dm_.size())
        raise(err::SubscriptOutOfRange, {}, "Membrane");
    return Dm_[static_cast<std::size_t>(position - 1)];
}

void Membrane::RetrieveIonicDms(std::span<double> CalculatedBvalues) const {
    // Element 0 is left untouched and values start at index 1, so 3 solutes need a span of at
    // least 4.
    if (CalculatedBvalues.size() <= Dm_.size())
        raise(err::SubscriptOutOfRange, "The array for the membrane's B values is too small",
              "Membrane");
    for (std::size_t i = 0; i < Dm_.size(); ++i) CalculatedBvalues[i + 1] = Dm_[i];
}

}  // namespace drev::engine
