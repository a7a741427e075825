#pragma once
// The controls of the entry form's "Feed" tab by what they are: the one place where the
// tab's control arrays and indexes (kept by the form state and stored files) meet their
// names. Code, tests and widgets name a control from here.
#include "drev/rules/form/named_control.h"

namespace drev::entry::form::feed_tab {

// ---- the fields txtFeed
inline constexpr NamedControl SystemTemperature{"txtFeed", 0, "txtFeed_0"};   // the operating temperature
inline constexpr NamedControl Tds{"txtFeed", 1, "txtFeed_1"};
inline constexpr NamedControl FeedTemperature{"txtFeed", 2, "txtFeed_2"};
inline constexpr NamedControl FeedFlow{"txtFeed", 3, "txtFeed_3"};
inline constexpr NamedControl FeedPercent{"txtFeed", 4, "txtFeed_4"};   // the share of the feed shown, %
inline constexpr NamedControl FeedPH{"txtFeed", 5, "txtFeed_5"};
inline constexpr NamedControl FeedCount{"txtFeed", 6, "txtFeed_6"};
inline constexpr NamedControl ScalingNote{"txtFeed", 7, "txtFeed_7"};
inline constexpr NamedControl BlendedPH{"txtFeed", 8, "txtFeed_8"};

// ---- pick lists of the form's array cboPick
inline constexpr NamedControl IonUnit{"cboPick", 3, "cboPick_3"};       // the unit of the ion table
inline constexpr NamedControl WaterType{"cboPick", 4, "cboPick_4"};
inline constexpr NamedControl FeedWater{"cboPick", 8, "cboPick_8"};     // the feed shown, by number

// ---- the up-down arrows of the feed count (array UpDown1, shared with the
// "Configuration" tab's count arrows)
inline constexpr NamedControl FeedCountArrows{"UpDown1", 0, "UpDown1_0"};

}  // namespace drev::entry::form::feed_tab
