// The report result document of one case: its frame (root, case header, one Pass per
// pass, scaling calculations, element tables) and the conventions every part shares.
#include "result_document.h"

#include <libxml/tree.h>

#include <cstdint>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/report/report.h"
#include "drev/runtime/network_parts.h"

namespace drev::report {
namespace detail {
namespace {

// The case's date as text: "yyyy-mm-dd", followed by the time of day when it is not
// midnight; nothing for a case that records no date (the zero date).
std::string dateText(OleDate date) {
    if (date == 0) return {};
    std::string text = oleDateToIso(date, true);
    const std::size_t t = text.find('T');
    if (t != std::string::npos) text[t] = ' ';
    return text;
}

}  // namespace

model::cSystemPass& previousPass(const PassContext& context) {
    if (!context.previous)
        raise(err::ObjectNotSet,
              "Pass " + std::to_string(context.pass.ID()) + " is not the first pass but no pass comes before it",
              "GenResults");
    return *context.previous;
}

xml::Node appendQuantity(xml::Node parent, std::string_view name, const std::string& value, const std::string& units) {
    xml::Node element = parent.appendElement(name);
    element.setAttribute("Value", value);
    element.setAttribute("Units", units);
    return element;
}

xml::Node appendQuantity(xml::Node parent, std::string_view name, model::cQty& quantity, Pattern pattern) {
    return appendQuantity(parent, name, FormatValue(quantity.Value(), pattern), quantity.Unit());
}

void setNamedAttribute(xml::Node element, const std::string& name, const std::string& value) {
    if (xmlValidateName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) != 0)
        raise(err::XmlParse, "\"" + name + "\" cannot be the name of an attribute of the result document",
              "GenResults");
    element.setAttribute(name, value);
}

void writeAnalysisAfterTDS(model::cDREVProjItem& item, xml::Node element, model::cWater& water) {
    if (item.EnterIons()) {
        element.setAttribute("pH", FormatValue(water.pH()));
        element.setAttribute("CO2", FormatValue(chk::finite(water.Equi_CO2() * molar_mass::CarbonDioxide, "CO2")));
    } else {
        element.setAttribute("pH", NotApplicable);
        element.setAttribute("CO2", NotApplicable);
    }
    for (const auto& solute : *water.Impurities()) {
        const std::string& name = solute->Component()->Short_Name();
        const double concentration = solute->Concentration()->Value();
        setNamedAttribute(element, name, FormatValue(concentration));
        // The dissolved carbonic acid gives the CO2 of every water, entered by ion or not.
        // Its concentration is n × M × 1000 mg/L in its component's own molar mass M, as
        // the water chemistry and the engine write every species: CO2 = c × 44 / M (the
        // shipped component is carbon dioxide itself, M = 44.0095; carbonic acid at
        // 62.03 g/mol gives 44/62).
        if (name == "H2CO3")
            element.setAttribute("CO2", FormatValue(chk::div(concentration * molar_mass::CarbonDioxide,
                                                             solute->Component()->WM()->Value(),
                                                             "CO2 from the molar mass of H2CO3")));
    }
    element.setAttribute("Boron", FormatValue(BoronAsB(water)));
}

void writeAnalysis(model::cDREVProjItem& item, xml::Node element, model::cWater& water) {
    element.setAttribute("TDS", FormatValue(water.TDS()->Value()));
    writeAnalysisAfterTDS(item, element, water);
}

std::int16_t stageElementCount(model::cStage& stage) {
    const std::int32_t count =
        static_cast<std::int32_t>(stage.Num_PVs()) * stage.PressureVessels()->PV()->Num_Elements();
    if (count > 32767 || count < -32768)
        raise(err::Overflow,
              "Stage " + std::to_string(stage.ID()) + ": vessels times elements per vessel exceeds 32767",
              "GenResults");
    return static_cast<std::int16_t>(count);
}

}  // namespace detail

void Report::AddImpurityToStage(model::cDREVProjItem& objCase, xml::Node objElement, model::cWater& objStream) const {
    detail::writeAnalysis(objCase, objElement, objStream);
}

void Report::GenResults(const std::shared_ptr<model::cDREVProject>& oProject, std::int16_t iCase,
                        const std::string& DREVVer, xml::Document& Results) const {
    using namespace detail;
    if (!oProject) raise(err::ObjectNotSet, "GenResults was given no project", "GenResults");
    model::cDREVProject& project = *oProject;

    xml::Node root = Results.setRoot("DREVresult");
    root.setAttribute("Name", project.Proj_Name());

    xml::Node header = Results.createElement("CaseHeader");
    root.appendChild(header);
    auto analyst = project.Analyzer();
    header.appendTextElement("DREVVersion", DREVVer);
    header.appendTextElement("ProjectName", project.Proj_Name());
    header.appendTextElement("AnalysisBy", analyst->PersonName());
    header.appendTextElement("Company", analyst->Company());
    header.appendTextElement("Case", std::to_string(iCase));
    auto item = project.Proj_Cases()->Item(static_cast<int>(iCase));
    if (!item) raise(err::ObjectNotSet, "Case " + std::to_string(iCase) + " holds no case", "GenResults");
    header.appendTextElement("AnalysisDate", dateText(item->DateLastUpdated()));
    header.appendTextElement("ProjectInformation", project.Proj_Info());

    auto system = item->System();
    auto passes = system->Passes();
    const std::int32_t passCount = passes->Count();
    model::cSystemPass* previous = nullptr;
    std::int32_t position = 0;
    for (const auto& pass : *passes) {
        ++position;
        const std::int16_t id = pass->ID();
        // As the flow network makes them: a recycle or blend switched on with no flow is none.
        const bool haveRecycle = runtime::HasStageRecycle(*pass) ||
                                 (pass->PassNum() == 1 && runtime::ReceivesPassRecycle(*system, position));
        xml::Node passElement = Results.createElement("Pass");
        passElement.setAttribute("Name", std::to_string(id));
        if (passCount > 1) passElement.setAttribute("MultiPass", "1");
        if (id == 1) passElement.setAttribute("FirstPass", "1");
        if (id == 2) passElement.setAttribute("SecondPass", "1");
        if (id == passCount) passElement.setAttribute("LastPass", "1");
        if (haveRecycle) passElement.setAttribute("HaveRecycle", "1");

        const PassContext context{Results, *item, *system, *pass, previous, passCount, position, haveRecycle};
        std::int32_t elementTotal = 0;
        for (const auto& stage : *pass->Stages()) elementTotal += stageElementCount(*stage);

        writePassSummary(context, passElement, elementTotal);
        writeStageSummaryAndEnergy(context, passElement, elementTotal);
        writePassStreams(context, passElement);
        writeWarnings(*pass, passElement);
        root.appendChild(passElement);
        previous = pass.get();
    }

    if (item->EnterIons()) writeScalingCalculations(Results, *item, root);
    for (const auto& pass : *passes) writePassElements(Results, *system, *pass, root);
}

}  // namespace drev::report
