#pragma once
// The number fields of the "Feed" tab, txtFeed(n): how each shows its value and which
// numbers it takes (read and shown through drev/storage/numbers.h), and the constants of
// its ion table.
#include <string>

#include "drev/base/plant_limits.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/storage/feed_shares.h"
#include "drev/storage/numbers.h"

namespace drev::rules::form::feed_text {

// The feed panel's number fields by their index in txtFeed, as the tab's control table
// gives it.
enum FeedField : int {
    SystemTemperature = feed_tab::SystemTemperature.index,
    Tds = feed_tab::Tds.index,
    FeedTemperature = feed_tab::FeedTemperature.index,
    FeedFlow = feed_tab::FeedFlow.index,
    FeedPercent = feed_tab::FeedPercent.index,
    FeedPH = feed_tab::FeedPH.index,
    BlendedPH = feed_tab::BlendedPH.index,
};

// One row per field. A text that is no number is left as typed and nothing is stored;
// the temperature's range is the unit's (CheckFeedTemperature), the share's message and
// the pH's restored value are the tab's own. The TDS takes what the dissolved solids of a
// water can be, as the open takes it, so that a saved TDS opens again, and above 0, so that
// it is saved as typed.
inline constexpr storage::NumberField<FeedField> kFeedFields[] = {
    {SystemTemperature, "0.0"},
    {Tds, storage::NumberForm::magnitude(), storage::NumberRange::of(plant_limits::EnteredTotalMgL)},
    {FeedTemperature, "0.0"},
    {FeedFlow, storage::NumberForm::magnitude()},
    {FeedPercent, storage::SharePercentForm, storage::SharePercentRange},
    {FeedPH, "#0.0#", storage::NumberRange::of(plant_limits::WaterPH)},
    {BlendedPH, "#0.0#"},
};

// The value as the field's row shows it.
inline std::string shownIn(FeedField field, double value) { return storage::ShowField(kFeedFields, field, value); }
// The same for the field named from the tab's control table; a control that is no number
// field of txtFeed has no row (error 5).
inline std::string shownIn(const NamedControl& field, double value) {
    if (field.array != feed_tab::Tds.array) storage::RaiseMissingNumberField();
    return shownIn(static_cast<FeedField>(field.index), value);
}

}  // namespace drev::rules::form::feed_text
