// The feed list and the water-type list of the "Feed" tab, the feed shown by its number,
// new feeds, and the tab's values stored into a feed.
#include "drev/rules/feed/feed_list_panel.h"

#include <QScopedValueRollback>

#include <string>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/units.h"
#include "drev/storage/water_lists.h"
#include "drev/rules/checks/design_checks_support.h"

namespace drev::rules::form {

using storage::ReadNumber;

namespace {

// Guideline sets of a water type: in both, the standard only, the small-commercial only.
constexpr int kBothGuidelines = 0;
constexpr int kStandardGuidelines = 1;
constexpr int kSmallCommercialGuidelines = 2;

// The temperature unit chosen on the form (the project's, when the form has no choice).
std::int16_t chosenTemperatureUnit(const frmEntry& form) {
    const ControlId celsiusOption = project_info_tab::CelsiusOption;
    const bool celsius = form.state.has(celsiusOption)
                             ? form.state.at(celsiusOption).value != 0
                             : form.CurrentProject->Temperature_Unit() != storage::tuFahrenheit;
    return celsius ? storage::tuCelsius : storage::tuFahrenheit;
}

}  // namespace

FeedListPanel::FeedListPanel(FeedTab& tab, frmEntry& form) : FeedTabPanel(tab, form) {}

void FeedListPanel::routeEvents() {
    onPick(form_, feed_tab::WaterType, PickEffect::Edit, [this](const PickedEntry& entry) { WaterTypeChosen(entry); });
    // Choosing a feed by its number shows it: what the display writes on the way (its
    // fields' texts, the feed's balanced ions, the blend's total) changes no design.
    onPick(form_, feed_tab::FeedWater, PickEffect::Navigation, [this](const PickedEntry& entry) {
        const OnlyShowing showing(form_.CurrentProject);
        ShowFeedByNum(entry.number);
    });
}

// ---------------------------------------------------------------- feed list

void FeedListPanel::FillFeedList(const std::shared_ptr<model::colStream>& feeds) {
    const ControlId list = feed_tab::FeedWater;
    form_.state.clearItems(list);
    if (!feeds || feeds->Count() == 0) {
        form_.state.addItem(list, "1");
        return;
    }
    for (const auto& feed : *feeds) form_.state.addItem(list, std::to_string(feed->FeedNum()));
}

void FeedListPanel::SelectFeed() {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    const auto wanted = ReadNumber(text(feed_tab::FeedWater));
    int position = 0;
    for (int k = 1; k <= feeds->Count() && wanted; ++k) {
        if (feeds->Item(k)->FeedNum() == *wanted) {
            position = k;
            break;
        }
    }
    if (position == 0) position = AddFeedOfTheCase();
    form_.CurrentFeedNum = position;
    // Setting the box to a new state runs the entry-mode switch.
    form_.state.setValue(feed_tab::EnterSolutesBox, caseItem->EnterIons() ? 1 : 0);
    tab_.feedWater().ShowFeedWater(caseItem->EnterIons());
}

void FeedListPanel::ShowFeedByNum(int feedNum) {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    int position = 0;
    for (int k = 1; k <= feeds->Count(); ++k) {
        if (feeds->Item(k)->FeedNum() == feedNum) {
            position = k;
            break;
        }
    }
    if (position == 0) return;
    form_.CurrentFeedNum = position;
    auto feed = feeds->Item(position);
    show(feed_tab::FeedPercent, feed->Feeding_Fraction() * 100.0);
    tab_.feedWater().ShowFeedWater(caseItem->EnterIons());
    tab_.ionGrid().refreshIonGrid();
    if (feed->Water_Type().empty())
        feed->Water_Type(storage::cDREVMain().GetDescName(storage::state().WaterTypeList, feed->ID()));
    ShowWaterType();
}

std::int16_t FeedListPanel::GetMaxFeedID() {
    std::int16_t largest = 0;
    for (const auto& feed : *item()->WaterFeeds())
        if (feed->ID() > largest) largest = feed->ID();
    return largest < 1 ? std::int16_t{1} : largest;
}

int FeedListPanel::AddWaterFeed(const std::string& waterType, double share) {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    int largest = 0;
    for (const auto& feed : *feeds)
        if (feed->FeedNum() > largest) largest = feed->FeedNum();

    feeds->Stream(nullptr);
    auto water = feeds->Stream();
    storage::LoadWaterComponents(water);
    water->Feeding_Fraction(ToSingle(share));
    water->FeedNum(ToInteger16(largest + 1));
    // The type named, by its number in the configuration's list: a feed is saved with the
    // number (the case's own type where the name names none).
    water->Water_Type(waterType);
    const std::int32_t type = rules::detail::drevMain().FindDescID(storage::state().WaterTypeList, trim(waterType));
    water->ID(type >= 1 ? static_cast<std::int16_t>(type) : caseItem->WaterFed()->ID());
    // The case's water is at one temperature: the new feed takes the case's, in its unit
    // (a field that shows nothing yet, or another feed's, would give it another).
    auto temperature = caseItem->WaterFed()->Temperature();
    rules::SetWaterTemperature(water, temperature->Value(), temperature->Unit_Index());
    feeds->Add(water);
    return feeds->Count();
}

int FeedListPanel::AddFeedOfTheCase() {
    const int position = AddWaterFeed(item()->WaterFed()->Water_Type(), 1.0);
    // With the chemistry's minimum concentrations the case's feed waters hold once it is
    // shown, so that the next open, which gives them to a feed water it reads, changes
    // nothing of it.
    if (CarriesSolutes(item())) SetMinimumIonConcentrations(item());
    return position;
}

void FeedListPanel::SaveFeedSettings(const std::shared_ptr<model::cWater>& water) {
    if (!water) return;
    // Each value on its own: one that cannot be taken leaves the others.
    if (const auto flow = ReadNumber(text(feed_tab::FeedFlow))) water->Flow()->Value(*flow);
    const auto number = ReadNumber(text(feed_tab::FeedWater));
    try {
        water->FeedNum(number && *number > 0 ? ToInteger16(*number) : std::int16_t{1});
    } catch (const Error&) {
    }
    water->Water_Type(trim(RightOfDelimiter(text(feed_tab::WaterType), ":")));
    if (const auto temperature = ReadNumber(text(feed_tab::FeedTemperature)))
        rules::SetWaterTemperature(water, *temperature, chosenTemperatureUnit(form_));
    if (const auto percent = ReadNumber(text(feed_tab::FeedPercent))) {
        try {
            water->Feeding_Fraction(ToSingle(*percent / 100.0));
        } catch (const Error&) {
        }
    }
    tab_.ionGrid().ComputeIonTableValues(water);
}

// ---------------------------------------------------------------- water types

std::shared_ptr<model::colDesc> FeedListPanel::offeredWaterTypes() {
    const bool smallCommercial = item()->SmallCommercial() != 0;
    auto offered = std::make_shared<model::colDesc>();
    if (!storage::state().WaterTypeList) return offered;
    for (const auto& type : *storage::state().WaterTypeList) {
        auto descriptions = type->Descs();
        if (!descriptions || descriptions->Count() < 1) continue;
        // Configuration data, written in no region's style.
        const auto code = ReadNumber(descriptions->Item(1), storage::StoredNumberLocale());
        if (!code) continue;
        const int set = static_cast<int>(*code);
        const bool taken =
            set == kBothGuidelines || (smallCommercial ? set == kSmallCommercialGuidelines : set == kStandardGuidelines);
        if (!taken) continue;
        auto entry = std::make_shared<model::cDesc>();
        entry->ID(type->ID());
        entry->RName(type->RName());
        offered->Add(entry);
    }
    return offered;
}

void FeedListPanel::FillWaterTypeList() {
    auto offered = offeredWaterTypes();
    auto feeds = item()->WaterFeeds();
    if (feeds->Count() == 0) return;

    // The first feed keeps its type when the set offers it, else takes the first offered.
    auto first = feeds->Item(1);
    bool offeredType = false;
    for (const auto& entry : *offered)
        if (entry->ID() == first->ID()) offeredType = true;
    if (!offeredType && offered->Count() >= 1) {
        first->ID(static_cast<std::int16_t>(offered->Item(1)->ID()));
        first->Water_Type(offered->Item(1)->RName());
    }
    FormPickList list(form_.state, feed_tab::WaterType);
    storage::FillComboFromDescs(list, offered, nullptr);
}

void FeedListPanel::ShowWaterType() {
    auto caseItem = item();
    auto shown = currentFeed();
    auto water = shown ? shown : caseItem->WaterFed();
    auto offered = offeredWaterTypes();
    // A type the set does not offer (a project converted, or written before the set
    // changed) is shown as the case holds it, after the offered ones.
    std::string name = trim(rules::detail::drevMain().GetDescName(storage::state().WaterTypeList, water->ID()));
    if (name.empty()) name = trim(water->Water_Type());
    auto held = std::make_shared<model::colDesc>();
    if (!name.empty()) {
        auto type = std::make_shared<model::cDesc>();
        type->ID(water->ID());
        type->RName(name);
        held->Add(type);
    }
    FormPickList list(form_.state, feed_tab::WaterType);
    storage::FillComboFromDescs(list, offered, held);
    const QScopedValueRollback showing(showingWaterType_, true);
    storage::SelectComboItemByIndex(list, 0, name);
}

// ---------------------------------------------------------------- the water type

// Choosing the water type of the feed shown: the feed takes it, the blend, the system's
// feed and the first pass's feed the highest among the feeds; then the element guideline
// of the water type (with a pass shown; a type new to the feed replaces the products it
// does not offer) or the first pass is shown.
void FeedListPanel::WaterTypeChosen(const PickedEntry& chosen) {
    if (showingWaterType_) return;   // the list shows the feed's own type
    auto item = form_.currentCase();
    const std::int32_t waterType =
        chosen.number < 1 ? rules::detail::drevMain().GetDescID(storage::state().WaterTypeList, chosen.name) : chosen.number;
    const std::int16_t p = form_.links().currentPassIndex();
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feeds = item->WaterFeeds();
    bool newType = true;
    if (feeds->Count() >= 1 && form_.CurrentFeedNum <= feeds->Count()) {
        auto feed = feeds->Item(form_.CurrentFeedNum);
        newType = feed->ID() != waterType;
        feed->Water_Type(chosen.name);
        feed->ID(static_cast<std::int16_t>(waterType));
    }
    // The blend takes the water type with the highest identifier among its feeds.
    auto blend = item->WaterFed();
    blend->ID(GetMaxFeedID());
    blend->Water_Type(rules::detail::drevMain().GetDescName(storage::state().WaterTypeList, blend->ID()));
    auto systemFeed = item->System()->feed_stream();
    systemFeed->Water_Type(blend->Water_Type());
    systemFeed->ID(blend->ID());
    // The project file keeps the blend's water type with the first pass, whose feed it is,
    // and opening the file gives the blend and the feeds that type again: the first pass's
    // feed takes the name too (its identifier is the run's stream number, left alone).
    if (auto passes = item->System()->Passes(); passes->Count() >= 1)
        passes->Item(1)->feed_stream()->Water_Type(blend->Water_Type());
    form_.links().waterTypeChosen(waterType, p > 0, newType);
}

}  // namespace drev::rules::form
