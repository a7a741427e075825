// The element product of the stages, the product pick list of the design guideline, and
// the fouling factor of a pass's membranes.
#include "drev/base/plant_limits.h"
#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/deep_copy.h"

namespace drev::rules {
namespace {

// The fouling factors a membrane can be given: the plant's range, above 0 and at most 2.
bool foulingInRange(double factor) { return plant_limits::FoulingFactor.holds(factor); }

// The elements of a stage are those of its one PV object, counted from 1. The functions below read
// and change a stage's product through this list.
std::shared_ptr<model::colElements> elementsOf(const std::shared_ptr<model::cStage>& stage) {
    return stage->PressureVessels()->PV()->Elements();
}

}  // namespace

// Gives every element of the stage the product. The data is assigned once, to element 1, and the
// others are copied from it, so element 1 must come first. A stage without elements is left
// unchanged.
void SystemTabRules::SetStageElementProduct(const std::shared_ptr<model::cStage>& stage, const std::string& product,
                                       double foulingFactor) {
    auto elements = elementsOf(stage);
    const auto count = elements->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        auto element = elements->Item(i);
        // The name is set first because AssignElementData is handed nothing but the element.
        element->ProdName(product);
        if (i == 1) {
            storage::AssignElementData(element);
        } else {
            storage::CopyElement(elements->Item(1), element, false);
        }
        // Comes after the assigning or copying, so that the given factor is the one that stays. A
        // factor out of range, such as 0 or 2.5, is passed over and the membrane keeps what that
        // step left.
        if (foulingInRange(foulingFactor)) element->Membrane()->fouling_factor(foulingFactor);
    }
}

// Compares each element of the pass with the first element of stage 1, by exact name. Stages
// holding A, A and A, B give false; a pass without stages gives true.
bool SystemTabRules::AllStagesSameElement(const std::shared_ptr<model::cSystemPass>& pass) {
    auto stages = pass->Stages();
    if (stages->Count() == 0) return true;
    auto first = elementsOf(stages->Item(1));
    // If stage 1 has no elements the reference is empty, so a named element in a later stage makes
    // the answer false.
    const std::string reference = first->Count() >= 1 ? first->Item(1)->ProdName() : std::string();
    for (std::int32_t s = 1, stageCount = stages->Count(); s <= stageCount; ++s) {
        auto elements = elementsOf(stages->Item(s));
        for (std::int32_t i = 1, count = elements->Count(); i <= count; ++i) {
            if (s == 1 && i == 1) continue;
            if (elements->Item(i)->ProdName() != reference) return false;
        }
    }
    return true;
}

// Brings the pick list and the stage's product into line, and expects the list to be filled
// already. An offered product is selected in the list; one no longer offered is replaced in the
// stage.
void SystemTabRules::CheckElementProductForWaterType(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t s) {
    auto stage = pass->Stages()->Item(s);
    auto elements = elementsOf(stage);
    storage::PickList& list = view_.ProductList();
    // With no elements to compare, the product of the collection's own Element is shown and the
    // stage is not changed.
    if (elements->Count() == 0) {
        const std::string name = elements->Element()->ProdName();
        if (!name.empty()) SetPickListText(list, name);
        return;
    }
    const std::string product = elements->Item(1)->ProdName();
    // A stage without a product has none to replace: the engineer chooses one (the
    // calculation asks for it).
    if (trim(product).empty()) return;
    bool offered = false;
    for (int i = 0; i < list.count() && !offered; ++i) offered = list.text(i) == product;
    if (offered) {
        // The selection is left alone when it differs from the product only in case or outer
        // blanks.
        if (!equalsIgnoreCase(trim(PickListText(list)), trim(product))) SetPickListText(list, product);
        return;
    }
    // The guideline no longer offers the stage's product: its first product takes over.
    if (list.count() == 0) return;
    const std::string replacement = list.text(0);
    // With the same-element box ticked the whole pass changes, so its stages stay alike; otherwise
    // only stage s does. Both ways hand on the pass's fouling factor.
    if (view_.UseSameElementChecked()) {
        auto stages = pass->Stages();
        for (std::int32_t i = 1, count = stages->Count(); i <= count; ++i)
            SetStageElementProduct(stages->Item(i), replacement, pass->fouling_factor());
    } else {
        SetStageElementProduct(stage, replacement, pass->fouling_factor());
    }
    SetPickListText(list, replacement);
}

// Keeps the pass and its membranes on one factor. The value is stored as given, so the caller
// checks it first, as passFieldLeft does.
void SystemTabRules::SetPassFoulingFactor(const std::shared_ptr<model::cSystemPass>& pass, double foulingFactor) {
    pass->fouling_factor(foulingFactor);
    for (const auto& stage : *pass->Stages())
        for (const auto& element : *elementsOf(stage)) element->Membrane()->fouling_factor(foulingFactor);
}

void SystemTabRules::LookupElementGuideline(std::int16_t waterType) {
    storage::PickList& list = view_.ProductList();
    // A water type above 0 lists the guideline's products for it, and 0 or less lists all
    // products. Only the first case replaces the guide list held in the rules state.
    if (waterType > 0) {
        // Raised before the guide list or the pick list is touched, so both keep their contents.
        if (!storage::state().CfgDoc)
            raise(err::ObjectNotSet, "The configuration document is not loaded.", "LookupElementGuideline");
        rules::state().ProdGuideList =
            storage::cDREVMain().GetProdGuideXML(waterType, CurrentCase()->SmallCommercial(), *storage::state().CfgDoc);
        storage::FillComboFromDescs(list, rules::state().ProdGuideList, nullptr);
    } else {
        list.clear();
        storage::FillComboFromDescs(list, storage::state().ProductList, nullptr);
    }
}

// Ticking gives the product chosen in the list to all stages of the pass shown. Unticking, or
// having no current case, only clears the flag and leaves the stages' products as they are.
void SystemTabRules::UseSameElementClicked(bool ticked) {
    if (!ticked || rules::state().CurCase <= 0) {
        SameElementInPass = false;
        return;
    }
    const std::string product = trim(PickListText(view_.ProductList()));
    const std::int16_t current = view_.GetCurrentPassIndex();
    // With no product chosen or no pass shown, no stage changes, but the flag is still set below.
    if (!product.empty() && current >= 1) {
        auto pass = CurrentSystem()->Passes()->Item(current);
        auto stages = pass->Stages();
        for (std::int32_t i = 1, count = stages->Count(); i <= count; ++i)
            SetStageElementProduct(stages->Item(i), product, pass->fouling_factor());
    }
    SameElementInPass = true;
}

}  // namespace drev::rules
