// What the result document says about limits and chemistry: the design and solubility
// warnings of each pass as codes with their parameters, the scaling calculations of the
// feed, the adjusted feed and the pass concentrates, and the ion added to balance the
// feed.
#include <cmath>
#include <cstdint>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "result_document.h"

namespace drev::report::detail {
namespace {


// One container of Warning elements: each entry's code as text, its parameters after
// "|" as P1, P2 …; an empty collection says "-None-".
void writeWarningList(xml::Node passElement, const char* name, const model::TextCollection& entries) {
    xml::Node container = passElement.appendElement(name);
    if (entries.Count() == 0) {
        container.appendTextElement("Warning", "-None-");
        return;
    }
    for (const std::string& entry : entries) {
        std::size_t end = entry.find('|');
        xml::Node warning = container.appendTextElement("Warning", entry.substr(0, end));
        for (int parameter = 1; end != std::string::npos; ++parameter) {
            const std::size_t start = end + 1;
            end = entry.find('|', start);
            std::string name = "P";
            name += std::to_string(parameter);
            warning.setAttribute(name, entry.substr(start, end == std::string::npos ? std::string::npos : end - start));
        }
    }
}

// The concentration of a carbonate species, found by its short name (the solute list
// follows the configuration's components, so its position is not fixed); error 9 when
// the water lacks it.
double speciesConcentration(model::cWater& water, const char* shortName) {
    const std::int16_t position = water.fdSoluteIndex(shortName);
    if (position < 1)
        raise(err::SubscriptOutOfRange, std::string("The water holds no ") + shortName + " for its scaling calculation",
              "GenResults");
    return water.Impurities()->Item(position)->Concentration()->Value();
}

void writeScalingWater(xml::Node parent, const char* name, model::cWater& water) {
    xml::Node element = parent.appendElement(name);
    element.setAttribute("pH", FormatValue(water.pH()));
    element.setAttribute("LSI", FormatValue(water.Lsi()));
    element.setAttribute("StiffDavis", FormatValue(water.StiffDavis()));
    element.setAttribute("IonStrength", FormatValue(water.IonStrength()));
    element.setAttribute("TDS", FormatValue(water.TDS()->Value()));
    element.setAttribute("HCO3", FormatValue(speciesConcentration(water, "HCO3")));
    element.setAttribute("CO2", FormatValue(chk::finite(water.Equi_CO2() * molar_mass::CarbonDioxide, "CO2")));
    element.setAttribute("CO3", FormatValue(speciesConcentration(water, "CO3")));
    // The saturation of each sparingly soluble salt, in percent, named by its formula.
    for (const auto& salt : *water.SaturatedChems())
        setNamedAttribute(element, StripParentheses(salt->Component()->Short_Name()),
                          FormatValue(salt->Equiv_Conc()->Value()));
}

}  // namespace

void writeWarnings(model::cSystemPass& pass, xml::Node passElement) {
    writeWarningList(passElement, "DesignWarnings", *pass.DesignInfo());
    writeWarningList(passElement, "SolubilityWarnings", *pass.Concentrate_Stream()->Warnings());
}

void writeScalingCalculations(xml::Document& document, model::cDREVProjItem& item, xml::Node root) {
    auto system = item.System();
    auto passes = system->Passes();
    xml::Node scaling = document.createElement("ScalingCalculations");
    writeScalingWater(scaling, "Feed", *item.WaterFed());
    writeScalingWater(scaling, "AdjustedFeed", *system->feed_stream());
    writeScalingWater(scaling, "Concentrate", *passes->Item(1)->Concentrate_Stream());
    if (passes->Count() > 1) writeScalingWater(scaling, "Pass2Concentrate", *passes->Item(2)->Concentrate_Stream());

    // The ion the charge balance added: the balance chemical's first ion for a negative
    // difference, its second for a positive one.
    const double balance = item.WaterFed()->AddBalanceIon();
    if (balance != 0) {
        auto ions = item.Balance_Chem()->Descs();
        if (!ions) raise(err::ObjectNotSet, "The balance chemical has no ions", "GenResults");
        xml::Node element = scaling.appendElement("Balance");
        element.setAttribute("Chem", ions->Item(balance < 0 ? 1 : 2));
        element.setAttribute("Amount", FormatValue(std::fabs(balance)));
    }
    root.appendChild(scaling);
}

}  // namespace drev::report::detail
