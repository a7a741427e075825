// Design warnings: elements without real permeate, feed temperature, design guidelines of the elements of a pass, obsolete
// products and the solubility warnings of a pass's concentrate.
#include "drev/rules/checks/design_checks.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "drev/rules/checks/design_checks_support.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

using detail::drevMain;

// ---- feed temperature limits
struct TemperatureLimits {
    double lower;         // below: replaced by this value
    double lowWarning;    // at exactly this value: "TempLow"
    double highWarning;   // from here: "TempHigh"; the replacement above the upper limit
    double upper;
};
constexpr TemperatureLimits kCelsiusLimits{0.0, 0.0, 45.0, 65.0};
constexpr TemperatureLimits kFahrenheitLimits{32.0, 32.0, 113.0, 149.0};   // °C × 9/5 + 32

// ---- guideline limits

// One limit of a guideline: a value in the unit of a unit index of its category.
struct Limit {
    double value = 0.0;
    std::int16_t unitIndex = 0;
};

// The limits that apply to the elements of one stage; a missing one is not checked.
struct StageLimits {
    std::optional<Limit> feedFlowMax;
    std::optional<Limit> permeateFlowMax;
    std::optional<Limit> concentrateFlowMin;
    std::optional<Limit> feedPressureMax;
};

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A guideline flow "value;unit index;unit text". The lookup writes a bare "0" for a flow
// the table leaves empty: without a value or a unit index there is no limit.
std::optional<Limit> flowLimit(const std::string& text) {
    const auto parts = splitAt(text, ';');
    if (parts.size() < 2) return std::nullopt;
    const std::string value = trim(parts[0]);
    const std::string unit = trim(parts[1]);
    if (value.empty() || unit.empty()) return std::nullopt;
    return Limit{ReadLeadingNumber(value), ToInteger16(ReadLeadingNumber(unit))};
}

// The highest feed pressure of a product's guideline index, from the first entry of the
// guideline pressure list with that index; none without an entry or without a unit.
std::optional<Limit> pressureLimit(std::int32_t guidelineIndex) {
    if (!storage::state().GuidelinePressList) return std::nullopt;
    for (const auto& entry : *storage::state().GuidelinePressList) {
        if (entry->ID() != guidelineIndex) continue;
        if (entry->Unit_Index() == 0) return std::nullopt;
        return Limit{entry->Value(), entry->Unit_Index()};
    }
    return std::nullopt;
}

// The first guideline whose product name is exactly the product (letter case counts).
std::shared_ptr<model::cDesc> guidelineFor(const std::shared_ptr<model::colDesc>& guidelines,
                                           const std::string& product) {
    if (!guidelines) return nullptr;
    for (const auto& guideline : *guidelines)
        if (guideline->RName() == product) return guideline;
    return nullptr;
}

StageLimits limitsOf(model::cDesc& guideline) {
    StageLimits limits;
    limits.feedPressureMax = pressureLimit(guideline.ID());
    if (const auto flows = guideline.Descs()) {
        // Feed-flow maximum, permeate-flow maximum, concentrate-flow minimum; further
        // texts carry nothing the check uses.
        std::optional<Limit>* targets[] = {&limits.feedFlowMax, &limits.permeateFlowMax, &limits.concentrateFlowMin};
        for (long k = 1; k <= flows->Count() && k <= 3; ++k) *targets[k - 1] = flowLimit(flows->Item(k));
    }
    return limits;
}

// The design guidelines of a water type.
struct WaterTypeGuidelines {
    double recoveryLimit = 0.0;                    // highest element recovery, a fraction; 0: none
    std::shared_ptr<model::colDesc> products;      // flow guidelines per product; empty: none
};

WaterTypeGuidelines guidelinesFor(const std::string& waterType, std::int16_t smallCommercial) {
    WaterTypeGuidelines found;
    // An unknown name matches no guideline row; the shared list of water types stays as it is.
    const std::int32_t id = drevMain().FindDescID(storage::state().WaterTypeList, waterType);
    if (id == 0) return found;
    if (!storage::state().CfgDoc)
        raise(err::ObjectNotSet, "The design guidelines cannot be read: no configuration document is loaded.",
              "CheckDesignGuidelines");
    const std::int16_t waterTypeId = ToInteger16(id);
    found.recoveryLimit = drevMain().GetEleRecoveryLimitXML(smallCommercial, waterTypeId, *storage::state().CfgDoc);
    found.products = drevMain().GetProdGuideXML(waterTypeId, smallCommercial, *storage::state().CfgDoc);
    return found;
}

// code|product|limit|unit, the limit written as the user reads numbers.
std::string limitWarning(std::string_view code, const std::string& product, double limit, const std::string& unit) {
    return DesignWarning(code, {product, storage::FormatByMagnitude(limit), unit});
}

void addOnce(model::TextCollection& info, std::string warning) {
    if (!CollectionContains(info, warning)) info.Add(std::move(warning));
}

// The recovery, flow and pressure warnings of one element.
void checkElement(model::cElement& element, const WaterTypeGuidelines& guidelines,
                  const std::optional<StageLimits>& limits, model::TextCollection& info) {
    auto feed = element.feed_stream();
    auto permeate = element.permeate_stream();
    auto concentrate = element.Concentrate_Stream();
    const double feedFlow = feed->Flow()->Value();
    const double permeateFlow = permeate->Flow()->Value();
    const double concentrateFlow = concentrate->Flow()->Value();
    const double feedPressure = feed->Pressure()->Value();
    const std::string& product = element.ProdName();

    const double recoveryLimit = guidelines.recoveryLimit;
    if (recoveryLimit > 0 && feedFlow > 0 && chk::div(permeateFlow, feedFlow, "element recovery") > recoveryLimit)
        addOnce(info, DesignWarning(DesignWarningCode::ElementRecoveryExceeded,
                                    {product, storage::FormatByMagnitude(recoveryLimit * 100), "%"}));
    if (!limits) return;

    // Each limit converted into the unit of the element's own stream.
    auto inUnitOf = [](const std::shared_ptr<model::cQty>& quantity, storage::UnitCategory category,
                       const Limit& limit) {
        return drevMain().ConvertUnit(quantity->Unit_Index(), category, limit.value, limit.unitIndex);
    };
    if (limits->feedFlowMax) {
        const double limit = inUnitOf(feed->Flow(), storage::ucFlowRate, *limits->feedFlowMax);
        if (feedFlow > limit)
            addOnce(info, limitWarning(DesignWarningCode::FeedFlowExceeded, product, limit, feed->Flow()->Unit()));
    }
    if (limits->permeateFlowMax) {
        const double limit = inUnitOf(permeate->Flow(), storage::ucFlowRate, *limits->permeateFlowMax);
        if (permeateFlow > limit)
            addOnce(info,
                    limitWarning(DesignWarningCode::PermeateFlowExceeded, product, limit, permeate->Flow()->Unit()));
    }
    if (limits->concentrateFlowMin) {
        const double limit = inUnitOf(concentrate->Flow(), storage::ucFlowRate, *limits->concentrateFlowMin);
        if (concentrateFlow < limit)
            addOnce(info,
                    limitWarning(DesignWarningCode::ConcentrateTooLow, product, limit, concentrate->Flow()->Unit()));
    }
    if (limits->feedPressureMax) {
        const double limit = inUnitOf(feed->Pressure(), storage::ucPressure, *limits->feedPressureMax);
        if (feedPressure > limit)
            addOnce(info,
                    limitWarning(DesignWarningCode::FeedPressureExceeded, product, limit, feed->Pressure()->Unit()));
    }
}

// The solubility warnings of a concentrate whose indices and saturations are computed.
void addSolubilityWarnings(model::cWater& concentrate, model::TextCollection& warnings) {
    if (concentrate.Lsi() > 0) warnings.Add(std::string(DesignWarningCode::LangelierHigh));
    if (concentrate.StiffDavis() > 0) warnings.Add(std::string(DesignWarningCode::StiffDavisHigh));
    // Each salt's Equiv_Conc holds its saturation in percent; its name is the formula
    // followed by a blank and a note ("CaSO4 (% Saturation)").
    for (const auto& salt : *concentrate.SaturatedChems()) {
        if (!(salt->Equiv_Conc()->Value() > 100)) continue;
        const std::string& name = salt->Component()->C_Name();
        warnings.Add(DesignWarning(DesignWarningCode::SaturatedChem, {name.substr(0, name.find(' '))}));
    }
    if (warnings.Count() > 0) warnings.Add(std::string(DesignWarningCode::AntiscalantsRequired));
}

}  // namespace

std::string DesignWarning(std::string_view code, std::initializer_list<std::string_view> parameters) {
    std::string text(code);
    for (std::string_view parameter : parameters) {
        text += '|';
        text += parameter;
    }
    return text;
}

std::string CheckFeedTemperature(double& temperature, std::int16_t unitCode, bool& warningFlag) {
    const TemperatureLimits& limits = unitCode == storage::tuFahrenheit ? kFahrenheitLimits : kCelsiusLimits;
    if (limits.lower <= temperature && temperature <= limits.lowWarning) {
        warningFlag = true;
        return std::string(DesignWarningCode::TempLow);
    }
    if (temperature < limits.lower) {
        temperature = limits.lower;
        warningFlag = false;
        return std::string(DesignWarningCode::TempBeyondLimit);
    }
    if (limits.highWarning <= temperature && temperature <= limits.upper) {
        warningFlag = true;
        return std::string(DesignWarningCode::TempHigh);
    }
    if (temperature > limits.upper) {
        // Back to the high warning, not to the upper limit.
        temperature = limits.highWarning;
        warningFlag = false;
        return std::string(DesignWarningCode::TempBeyondLimit);
    }
    return {};
}

void CheckDesignGuidelines(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t smallCommercial) {
    if (!pass) raise(err::ObjectNotSet, "There is no pass to check against the design guidelines.", "CheckDesignGuidelines");
    // The concentrate's warnings belong to this run only, whatever happens below.
    auto concentrate = pass->Concentrate_Stream();
    auto warnings = concentrate->Warnings();
    warnings->Clear();

    auto info = pass->DesignInfo();
    const WaterTypeGuidelines guidelines = guidelinesFor(pass->feed_stream()->Water_Type(), smallCommercial);

    for (const auto& stage : *pass->Stages()) {
        // The one vessel stands for all vessels of the stage, its first element for the
        // stage's product.
        auto elements = stage->PressureVessels()->PV()->Elements();
        if (elements->Count() == 0) continue;
        const std::string product = elements->Item(1)->ProdName();

        std::optional<StageLimits> limits;
        if (auto guideline = guidelineFor(guidelines.products, product)) limits = limitsOf(*guideline);

        bool first = true;
        for (const auto& element : *elements) {
            checkElement(*element, guidelines, limits, *info);
            if (!first) continue;
            first = false;
            // Once per stage, whether or not another stage had the same product.
            std::string obsolete = CheckElementObsolete(element->ProdName());
            if (!obsolete.empty()) info->Add(std::move(obsolete));
        }
    }

    addSolubilityWarnings(*concentrate, *warnings);
}

namespace {

// An element whose applied pressure does not overcome the osmotic pressure, or whose
// permeate comes out saltier than its feed, makes no real permeate, whatever flow the
// engine's flux search settled on.
bool givesNoRealPermeate(model::cElement& element) {
    auto feed = element.feed_stream();
    auto permeate = element.permeate_stream();
    auto concentrate = element.Concentrate_Stream();
    if (permeate->Flow()->Value() <= 0.0) return true;
    const double applied =
        (feed->Pressure()->Value() + concentrate->Pressure()->Value()) / 2.0 - permeate->Pressure()->Value();
    const double osmotic = (feed->OsmoticPressure()->Value() + concentrate->OsmoticPressure()->Value()) / 2.0;
    const double netDriving = chk::finite(applied - osmotic, "net driving pressure of an element");
    return netDriving <= 0.0 || permeate->TDS()->Value() > feed->TDS()->Value();
}

}  // namespace

void CheckZeroFlux(const std::shared_ptr<model::cSystemPass>& pass) {
    if (!pass) raise(err::ObjectNotSet, "There is no pass to check for elements without permeate.", "CheckZeroFlux");
    auto info = pass->DesignInfo();
    for (const auto& stage : *pass->Stages()) {
        for (const auto& element : *stage->PressureVessels()->PV()->Elements()) {
            if (!givesNoRealPermeate(*element)) continue;
            info->Add(DesignWarning(DesignWarningCode::ZeroFlux, {std::to_string(stage->ID())}));
            break;
        }
    }
}

std::string CheckElementObsolete(const std::string& product) {
    // Nine fields; the ninth is the obsolete flag ("0" when the catalogue gives none).
    const auto fields = splitAt(drevMain().getProdSpec(product), ';');
    if (fields.size() < 9) return {};
    const std::string flag = trim(fields.back());
    if (flag.empty()) return {};
    const auto value = storage::ReadNumber(flag, storage::StoredNumberLocale());   // configuration data
    // Its whole number, rounded half to even, is not 0: beyond one half either way.
    if (!value || !(std::fabs(*value) > 0.5)) return {};
    return trim(DesignWarning(DesignWarningCode::ElementObsolete, {product}));
}

bool CollectionContains(const model::TextCollection& collection, std::string_view value) {
    for (const std::string& item : collection)
        if (item == value) return true;
    return false;
}

}  // namespace drev::rules
