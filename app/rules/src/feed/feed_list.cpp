// The feed list and the water-type list of the "Feed" tab, new feeds, and the switch
// between an ion analysis and a TDS given as sodium chloride.
#include <string>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/case/case_controls.h"
#include "drev/rules/configuration/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/feed/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/water_lists.h"
#include "feed_text.h"
#include "run/design_checks_support.h"

namespace drev::entry::form {

using namespace feed_text;
using storage::ReadNumber;

namespace {

// Each tip describes what a click would do next, so ChkEnterSolutes_Click sets this one while the
// box is clear and the other while it is checked.
constexpr const char* kCheckTip = "Check this box to allow the concentrations of individual solutes to be specified.";
constexpr const char* kUncheckTip = "Uncheck this box to specify the feed as Total Disolved Solids, TDS.";

// Guideline sets of a water type: in both, the standard only, the small-commercial only.
constexpr int kBothGuidelines = 0;
constexpr int kStandardGuidelines = 1;
constexpr int kSmallCommercialGuidelines = 2;

// Unit indices of a temperature. They are written together with the texts "C" and "F", so that
// index and text name the same unit.
constexpr std::int16_t kCelsius = 1;
constexpr std::int16_t kFahrenheit = 2;

}  // namespace

// ---------------------------------------------------------------- feed list

void FeedTab::FillFeedList(const std::shared_ptr<model::colStream>& feeds) {
    const ControlId list = feed_tab::FeedWater;
    form_.state.clearItems(list);
    // A case without feeds still lists "1", so the box has a number to show. SelectFeed finds no
    // feed of that number and adds one, which is then numbered 1 (largest number 0, plus 1).
    if (!feeds || feeds->Count() == 0) {
        form_.state.addItem(list, "1");
        return;
    }
    for (const auto& feed : *feeds) form_.state.addItem(list, std::to_string(feed->FeedNum()));
}

// Turns the feed number in the box into a position in the feed collection. CurrentFeedNum holds
// that 1-based position, not the feed's own number: with feeds numbered 1 and 3, choosing "3"
// makes it 2.
void FeedTab::SelectFeed() {
    auto caseItem = item();
    auto feeds = caseItem->WaterFeeds();
    const auto wanted = ReadNumber(text(feed_tab::FeedWater));
    int position = 0;
    // Text that is not a number stops the loop before wanted is dereferenced; the position stays
    // 0, as it does for a number no feed has.
    for (int k = 1; k <= feeds->Count() && wanted; ++k) {
        if (feeds->Item(k)->FeedNum() == *wanted) {
            position = k;
            break;
        }
    }
    // The added feed takes the next free number, not the one in the box, and a share of 1.0, the
    // whole blend.
    if (position == 0) position = AddWaterFeed(text(feed_tab::WaterType), 1.0);
    // Stored before the box is set, because the entry-mode switch reads CurrentFeedNum when no
    // feed matches the number in the list.
    form_.CurrentFeedNum = position;
    // Setting the box to a new state runs the entry-mode switch.
    form_.state.setValue({"ChkEnterSolutes"}, caseItem->EnterIons() ? 1 : 0);
    // Called in either case, since a box that already has this state runs no switch and would
    // leave the former feed on show.
    ShowFeedWater(caseItem->EnterIons());
}

// The identifier is that of the feed's water type, not the feed number. Types 2, 5 and 3 give 5;
// without feeds, or with no identifier above 0, the result is 1.
std::int16_t FeedTab::GetMaxFeedID() {
    std::int16_t largest = 0;
    for (const auto& feed : *item()->WaterFeeds())
        if (feed->ID() > largest) largest = feed->ID();
    return largest < 1 ? std::int16_t{1} : largest;
}

// Adds a feed numbered one above the largest number in use and returns the new count, which
// callers use as its position: feeds 1, 2 and 5 give a new feed 6 at position 4. The shares of the
// other feeds and CurrentFeedNum are left to the caller.
int FeedTab::AddWaterFeed(const std::string& waterType, double share) {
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
    water->Water_Type(waterType);
    if (const auto temperature = ReadNumber(text("txtFeed", FeedTemperature)))
        water->Temperature()->Value(*temperature);
    // The temperature unit chosen on the form (the project's, when the form has no choice).
    const ControlId celsiusOption = project_info_tab::CelsiusOption;
    // The temperature is stored as typed, with no conversion here; the unit set below tells which
    // scale it is in.
    const bool celsius = form_.state.has(celsiusOption) ? form_.state.at(celsiusOption).value != 0
                                                        : form_.CurrentProject->Temperature_Unit() != kFahrenheit;
    water->Temperature()->Unit_Index(celsius ? kCelsius : kFahrenheit);
    water->Temperature()->Unit(celsius ? "C" : "F");
    feeds->Add(water);
    return feeds->Count();
}

// Copies the tab's fields into the given water. A field without a readable number leaves the
// stored value alone, except the feed number, which then becomes 1.
void FeedTab::SaveFeedSettings(const std::shared_ptr<model::cWater>& water) {
    if (!water) return;
    // Each value on its own: one that cannot be taken leaves the others.
    if (const auto flow = ReadNumber(text("txtFeed", FeedFlow))) water->Flow()->Value(*flow);
    const auto number = ReadNumber(text(feed_tab::FeedWater));
    try {
        // The conversion runs before the setter, so when it throws the water keeps its former
        // number.
        water->FeedNum(number && *number > 0 ? ToInteger16(*number) : std::int16_t{1});
    } catch (const Error&) {
    }
    water->Water_Type(trim(RightOfDelimiter(text(feed_tab::WaterType), ":")));
    if (const auto temperature = ReadNumber(text("txtFeed", FeedTemperature))) {
        water->Temperature()->Value(*temperature);
        const ControlId celsiusOption = project_info_tab::CelsiusOption;
        const bool celsius = form_.state.has(celsiusOption) ? form_.state.at(celsiusOption).value != 0
                                                            : form_.CurrentProject->Temperature_Unit() != kFahrenheit;
        water->Temperature()->Unit_Index(celsius ? kCelsius : kFahrenheit);
        water->Temperature()->Unit(celsius ? "C" : "F");
    }
    if (const auto percent = ReadNumber(text("txtFeed", FeedPercent))) {
        try {
            // The field shows a percentage and the model holds a fraction: 25 is stored as 0.25.
            water->Feeding_Fraction(ToSingle(*percent / 100.0));
        } catch (const Error&) {
        }
    }
    // This updates the cell array only; showing it takes a refreshIonGrid, which is not called
    // here.
    ComputeIonTableValues(water);
}

// ---------------------------------------------------------------- water types

void FeedTab::FillWaterTypeList() {
    auto caseItem = item();
    const bool smallCommercial = caseItem->SmallCommercial() != 0;
    // The offered types are new entries with identifier and name only, so the shared configuration
    // list stays as it is.
    auto offered = std::make_shared<model::colDesc>();
    if (storage::state().WaterTypeList) {
        for (const auto& type : *storage::state().WaterTypeList) {
            auto descriptions = type->Descs();
            // The first description holds the guideline code; a type without one, or with text
            // that is not a number, is not offered.
            if (!descriptions || descriptions->Count() < 1) continue;
            // Configuration data, written in no region's style.
            const auto code = ReadNumber(descriptions->Item(1), storage::StoredNumberLocale());
            if (!code) continue;
            const int set = static_cast<int>(*code);
            // A small-commercial case is offered codes 0 and 2, any other case codes 0 and 1.
            const bool taken = set == kBothGuidelines ||
                               (smallCommercial ? set == kSmallCommercialGuidelines : set == kStandardGuidelines);
            if (!taken) continue;
            auto entry = std::make_shared<model::cDesc>();
            entry->ID(type->ID());
            entry->RName(type->RName());
            offered->Add(entry);
        }
    }
    auto feeds = caseItem->WaterFeeds();
    // Without a feed the list on the form keeps its present entries.
    if (feeds->Count() == 0) return;

    // The first feed keeps its type when the set offers it, else takes the first offered.
    auto first = feeds->Item(1);
    // Types are matched by identifier, so a feed whose type name is worded differently still keeps
    // it.
    bool offeredType = false;
    for (const auto& entry : *offered)
        if (entry->ID() == first->ID()) offeredType = true;
    // Identifier and name change together. When nothing is offered the feed keeps both.
    if (!offeredType && offered->Count() >= 1) {
        first->ID(static_cast<std::int16_t>(offered->Item(1)->ID()));
        first->Water_Type(offered->Item(1)->RName());
    }
    FormPickList list(form_.state, feed_tab::WaterType);
    storage::FillComboFromDescs(list, offered, nullptr);
}

// ---------------------------------------------------------------- entry mode

void FeedTab::ChkEnterSolutes_Click() {
    FormState& s = form_.state;
    auto caseItem = item();
    auto blend = caseItem->WaterFed();

    if (s.at("ChkEnterSolutes").value == 0) {
        // A TDS only: the blend becomes sodium chloride of its TDS; the feeds keep theirs.
        caseItem->EnterIons(false);
        ShowFeedFields(false);
        s.setEnabled(feed_tab::FeedCountArrows, false);
        form_.ScalingFeedOK = false;
        // The field must hold the blend's TDS before the next line, which reads it back from
        // there; text that cannot be read counts as 0. The usual display format follows at the end
        // of this branch.
        setText("txtFeed", Tds, storage::ShowPlainNumber(blend->TDS()->Value()));
        ResetFeedToNaCl(ReadNumber(text("txtFeed", Tds)).value_or(0.0));
        // The order matters: the cells are computed from the sodium chloride just set, the totals
        // column is filled next, and only then is the grid refreshed.
        ComputeIonTableValues(blend);
        SumFeedIonConcentrations();
        refreshIonGrid();
        s.setToolTip({"TDBGridIons"}, "");
        s.setToolTip({"ChkEnterSolutes"}, kCheckTip);
        ComputeIonTableValues(blend);
        s.setVisible({"lblFeed", 7}, false);
        s.setVisible(feed_tab::FeedPH, false);
        setText("txtFeed", Tds, shownIn(Tds, blend->TDS()->Value()));
        LayoutFeedTab(false);
        return;
    }

    auto feeds = caseItem->WaterFeeds();
    ShowFeedFields(feeds->Count() > 1);
    s.setVisible({"lblFeed", 7}, true);
    s.setEnabled(feed_tab::FeedCountArrows, true);
    s.setVisible(feed_tab::FeedPH, true);
    caseItem->EnterIons(true);

    int number = 1;
    // Without a readable number the search below looks for feed 1, and the list is made to show
    // it.
    if (const auto listed = ReadNumber(text(feed_tab::FeedWater))) number = static_cast<int>(*listed);
    else selectPickText(feed_tab::FeedWater, "1");
    // There is no break, unlike in SelectFeed, which stops at the first match: for feeds numbered
    // 1, 2 and 2, the number 2 gives position 3 here.
    for (int k = 1; k <= feeds->Count(); ++k)
        if (feeds->Item(k)->FeedNum() == number) form_.CurrentFeedNum = k;   // the last such feed
    // Ion entry needs a feed to show: a case without one gets it.
    if (feeds->Count() == 0) form_.CurrentFeedNum = AddWaterFeed(text(feed_tab::WaterType), 1.0);
    // The position can still be out of range when no feed has the number and the old position came
    // from a longer list. Item counts from 1, so the first feed is the fallback.
    if (form_.CurrentFeedNum < 1 || form_.CurrentFeedNum > feeds->Count()) form_.CurrentFeedNum = 1;

    auto feed = feeds->Item(form_.CurrentFeedNum);
    feed->TDS()->Value(0.0);   // recomputed from the feed's solutes
    setText("txtFeed", FeedPH, shownIn(FeedPH, feed->pH()));
    s.setCaption({"lblTDSUnit"}, feed->TDS()->Unit());
    setText("txtFeed", FeedTemperature, shownIn(FeedTemperature, feed->Temperature()->Value()));
    setText("txtFeed", FeedFlow, shownIn(FeedFlow, feed->Flow()->Value()));
    s.setCaption({"lblFlowUnit", 2}, feed->Flow()->Unit());
    setText("txtFeed", FeedPercent, shownIn(FeedPercent, feed->Feeding_Fraction() * 100.0));
    setText("txtFeed", Tds, shownIn(Tds, feed->TDS()->Value()));

    form_.ScalingFeedOK = CheckFeedCarbonate();
    // A lone feed makes up the whole blend, so after a failed check its share is set to 1, the
    // blend takes its type and the check runs again.
    if (feeds->Count() == 1 && !form_.ScalingFeedOK) {
        blend->Water_Type(feeds->Item(1)->Water_Type());
        feeds->Item(1)->Feeding_Fraction(1.0F);
        form_.ScalingFeedOK = CheckFeedCarbonate();
    }
    ComputeIonTableValues(feed);
    // The mixture comes before the sum, because SumFeedIonConcentrations reads the blend's solutes
    // and would otherwise total the old blend. The other concentration columns come from the feed
    // itself.
    caseItem->CalWaterMixture();
    SumFeedIonConcentrations();
    refreshIonGrid();
    s.setToolTip({"ChkEnterSolutes"}, kUncheckTip);
    form_.ScalingFeedOK = CheckFeedCarbonate();
    ShowChargeBalance();
    LayoutFeedTab(true);
}

// ---------------------------------------------------------------- the water type

// Choosing the water type of the feed shown: the feed takes it, the blend and the system's
// feed the highest among the feeds; then the element guideline of the water type (with a
// pass shown) or the first pass is shown.
void FeedTab::WaterTypeChosen(const PickedEntry& chosen) {
    auto item = form_.currentCase();
    SystemTab& system = form_.system();
    // A number below 1 means the entry brought no identifier, so it is looked up by name.
    const std::int32_t waterType =
        chosen.number < 1 ? entry::detail::drevMain().GetDescID(storage::state().WaterTypeList, chosen.name) : chosen.number;
    const std::int16_t p = system.GetCurrentPassIndex();
    if (form_.CurrentFeedNum == 0) form_.CurrentFeedNum = 1;
    auto feeds = item->WaterFeeds();
    if (feeds->Count() >= 1 && form_.CurrentFeedNum <= feeds->Count()) {
        auto feed = feeds->Item(form_.CurrentFeedNum);
        feed->Water_Type(chosen.name);
        feed->ID(static_cast<std::int16_t>(waterType));
    }
    // The blend takes the water type with the highest identifier among its feeds.
    auto blend = item->WaterFed();
    // This has to follow the change to the feed, so that the new type counts. With feeds of types
    // 2 and 4, changing the second to 1 gives the blend type 2. The name is looked up from that
    // identifier, as it may belong to another feed than the one shown.
    blend->ID(GetMaxFeedID());
    blend->Water_Type(entry::detail::drevMain().GetDescName(storage::state().WaterTypeList, blend->ID()));
    auto systemFeed = item->System()->feed_stream();
    systemFeed->Water_Type(blend->Water_Type());
    systemFeed->ID(blend->ID());
    if (p > 0) {
        // The guideline is that of the type just chosen, even when the blend has taken a higher
        // one. The product check below is made on the first pass, whichever pass is shown.
        system.rules().LookupElementGuideline(static_cast<std::int16_t>(waterType));
        system.rules().CheckElementProductForWaterType(item->System()->Passes()->Item(1), 1);
        return;
    }
    system.chooseFirstEntry(configuration_tab::PassList);
}

}  // namespace drev::entry::form
