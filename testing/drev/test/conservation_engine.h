#pragma once
// The conservation harness (conservation.h) over the engine: its live streams, whose
// solutes carry the molar mass and charge of the run's components, and the stream blocks
// of its result documents, read with the solute vector of the system document the
// engine ran (its own declaration of every species). Flows in gpm.
#include <map>
#include <string>
#include <string_view>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/engine/stream.h"
#include "drev/test/conservation.h"

namespace drev::test::conservation {

inline Water waterOf(const engine::Stream& stream) {
    Water w;
    w.flow = stream.flow;
    for (const engine::Solute& solute : stream.Solute())
        w.species.push_back({solute.ID, solute.Concentration, solute.Molecular_Weight(), solute.Ionic_Charge()});
    return w;
}

// Feed = permeate + concentrate over a unit of live streams.
inline void expectBalance(const engine::Stream& feed, const engine::Stream& permeate, const engine::Stream& concentrate,
                          const std::string& where, Tolerance tolerance) {
    expectBalance(waterOf(feed), waterOf(permeate), waterOf(concentrate), where, tolerance);
}

// The waters of the engine's result documents of one system document.
class ResultWaters {
public:
    // The molar masses and charges of the system document's solute vector.
    explicit ResultWaters(const xml::Document& systemDocument) {
        for (const xml::Node& solute : systemDocument.root().selectNodes("soluteVector/solute"))
            species_[solute.attribute("name")] = {ReadLeadingNumber(solute.attribute("molecularWeight")),
                                                  static_cast<int>(ReadLeadingNumber(solute.attribute("ionicCharge")))};
        if (species_.empty()) ADD_FAILURE() << "the system document declares no solute";
    }

    // A block of stream values (flow, …, solutes) of a result document.
    Water operator()(const xml::Node& block) const {
        Water w;
        w.flow = ReadLeadingNumber(block.firstChildElement("flow").text());
        for (const xml::Node& solute : block.firstChildElement("solutes").childElements()) {
            const std::string name = solute.attribute("name");
            const auto declared = species_.find(name);
            if (declared == species_.end()) {
                ADD_FAILURE() << "the result names " << name << ", which the system document does not declare";
                continue;
            }
            w.species.push_back({name, ReadLeadingNumber(solute.attribute("concentration")),
                                 declared->second.molarMass, declared->second.charge});
        }
        return w;
    }

    // The declared stream with the given id.
    Water declared(const xml::Document& result, std::string_view id) const {
        const xml::Node block = result.selectSingleNode("/system/stream[@id=" + xml::xpathLiteral(id) + "]");
        if (!block) {
            ADD_FAILURE() << "the result has no stream " << id;
            return {};
        }
        return (*this)(block);
    }

private:
    struct Declared {
        double molarMass;
        int charge;
    };
    std::map<std::string, Declared> species_;
};

}  // namespace drev::test::conservation
