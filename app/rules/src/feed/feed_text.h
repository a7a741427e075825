#pragma once
// The number fields of the "Feed" tab, txtFeed(n): how each shows its value and which
// numbers it takes (read and shown through drev/storage/numbers.h), and the constants of
// its ion table.
#include <string>

#include "drev/storage/numbers.h"

namespace drev::entry::form::feed_text {

// The feed panel's fields by their index.
enum FeedField : int {
    SystemTemperature = 0,
    Tds = 1,
    FeedTemperature = 2,
    FeedFlow = 3,
    FeedPercent = 4,
    FeedPH = 5,
    BlendedPH = 8,
};

// One row per field. A text that is no number is left as typed and nothing is stored;
// the temperature's range is the unit's (CheckFeedTemperature), the share's message and
// the pH's restored value are the tab's own.
inline constexpr storage::NumberField<FeedField> kFeedFields[] = {
    {SystemTemperature, "0.0"},
    {Tds, storage::NumberForm::magnitude()},
    {FeedTemperature, "0.0"},
    {FeedFlow, storage::NumberForm::magnitude()},
    {FeedPercent, "#0.0#", storage::NumberRange::between(0.0, 100.0)},
    {FeedPH, "#0.0#", storage::NumberRange::above(0.0).below(14.0)},
    {BlendedPH, "#0.0#"},
};

// The value as the field's row shows it.
inline std::string shownIn(FeedField field, double value) { return storage::ShowField(kFeedFields, field, value); }

}  // namespace drev::entry::form::feed_text
