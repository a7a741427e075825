// Routines of the feed tab, the system tab and the flow diagram that the "Scaling" tab
// calls, in their smallest working form until those parts provide them.
#include <memory>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/entry/form/feed_tab.h"
#include "drev/entry/form/flow_diagram.h"
#include "drev/entry/form/system_tab.h"
#include "drev/entry/prompts.h"
#include "drev/entry/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/pick_list.h"
#include "scaling_support.h"

namespace drev::entry::form {

std::int16_t SystemTab::GetCurrentPassIndex() {
    if (!form_.state.has(ControlId{"cboPick", 6})) return 0;
    const std::string shown = trim(form_.state.text("cboPick", 6));
    auto passes = form_.currentCase()->System()->Passes();
    for (std::int32_t p = 1, count = passes->Count(); p <= count; ++p) {
        const model::Variant name = passes->Item(p)->Pass_Name();
        const std::string text = name.isText() ? name.text() : name.isNumber() ? WriteNumberBare(name.number()) : "";
        if (equalsIgnoreCase(trim(text), shown)) return static_cast<std::int16_t>(p);
    }
    return 0;
}

namespace {

// The system tab's rules over the form, with the pass the pass list names.
class PendingSystemView : public SystemTabView {
public:
    explicit PendingSystemView(form::SystemTab& tab) : tab_(tab) {}
    std::int16_t GetCurrentPassIndex() override { return tab_.GetCurrentPassIndex(); }
    std::int16_t GetCurrentStageIndex() override { return 0; }
    storage::PickList& PassList() override { return passes_; }
    storage::PickList& StageList() override { return stages_; }
    storage::PickList& ProductList() override { return products_; }

private:
    form::SystemTab& tab_;
    storage::VectorPickList passes_, stages_, products_;
};

}  // namespace

bool SystemTab::SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity) {
    PendingSystemView view(*this);
    entry::SystemTab rules(form_.CurrentProject, view);
    return rules.SetPassFlowSpec(passNumber, value, quantity);
}


}  // namespace drev::entry::form
