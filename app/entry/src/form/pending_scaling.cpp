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

bool FeedTab::CheckFeedCarbonate() {
    auto item = form_.currentCase();
    double carbonate = 0;
    for (const auto& feed : *item->WaterFeeds()) {
        for (const char* ion : {"HCO3", "CO3"}) {
            const std::int16_t position = feed->fdSoluteIndex(ion);
            if (position >= 1) carbonate += feed->Impurities()->Item(position)->Concentration()->Value();
        }
    }
    if (!(carbonate > 0) || !form_.state.has(ControlId{"txtFeed", 1})) return false;
    const auto tds = scaling_support::NumberIn(form_.state.text("txtFeed", 1));
    return tds && *tds > 0;
}

void FeedTab::WarnMultiFeedTemperature(double temperature, bool showWarning) {
    auto item = form_.currentCase();
    auto feeds = item->WaterFeeds();
    if (feeds->Count() == 1) {
        feeds->Item(1)->Temperature()->Value(temperature);
        if (form_.state.has(ControlId{"txtFeed", 2}))
            form_.state.setText("txtFeed", 2, scaling_support::Pattern(temperature, 1, 1));
        return;
    }
    if (showWarning)
        prompts().message(
            "Because you have used multiple feeds in this project the temperature of individual feed cannot be "
            "changed with this change. ",
            MsgButtons::OK, MsgIcon::None, "Warning");
    item->Fed_Adjusted()->Temperature()->Value(temperature);
}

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

void FlowDiagram::RefreshDiagram() {}

}  // namespace drev::entry::form
