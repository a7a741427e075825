#pragma once
// The controls of the entry form's "Feed" tab by what they are: the one place where the
// tab's control arrays and indexes (kept by the form state and stored files) meet their
// names. Code, tests and widgets name a control from here.
#include "drev/rules/form/named_control.h"

namespace drev::rules::form::feed_tab {

// ---- the fields txtFeed
inline constexpr NamedControl SystemTemperature{"txtFeed", 0, "txtFeed_0"};   // "System Temp:", the feed waters' share-weighted mean
inline constexpr NamedControl Tds{"txtFeed", 1, "txtFeed_1"};
inline constexpr NamedControl FeedTemperature{"txtFeed", 2, "txtFeed_2"};
inline constexpr NamedControl FeedFlow{"txtFeed", 3, "txtFeed_3"};
inline constexpr NamedControl FeedPercent{"txtFeed", 4, "txtFeed_4"};   // the share of the feed shown, %
inline constexpr NamedControl FeedPH{"txtFeed", 5, "txtFeed_5"};
inline constexpr NamedControl FeedCount{"txtFeed", 6, "txtFeed_6"};
inline constexpr NamedControl ScalingNote{"txtFeed", 7, "txtFeed_7"};
inline constexpr NamedControl BlendedPH{"txtFeed", 8, "txtFeed_8"};

// ---- the captions lblFeed of the fields and pick lists
inline constexpr NamedControl WaterTypeLabel{"lblFeed", 0, "lblFeed_0"};          // "Water Type:"
inline constexpr NamedControl IonUnitLabel{"lblFeed", 1, "lblFeed_1"};            // "Conc. Unit:"
inline constexpr NamedControl FeedWaterLabel{"lblFeed", 2, "lblFeed_2"};          // "Feed Number:"
inline constexpr NamedControl TdsLabel{"lblFeed", 3, "lblFeed_3"};                // "TDS:"
inline constexpr NamedControl FeedTemperatureLabel{"lblFeed", 4, "lblFeed_4"};    // "Feed Temp.:"
inline constexpr NamedControl FeedFlowLabel{"lblFeed", 5, "lblFeed_5"};           // "Feed:"
inline constexpr NamedControl FeedPercentUnit{"lblFeed", 6, "lblFeed_6"};         // "%" after the share
inline constexpr NamedControl FeedPHLabel{"lblFeed", 7, "lblFeed_7"};             // "Feed pH:"
inline constexpr NamedControl FeedPercentLabel{"lblFeed", 8, "lblFeed_8"};        // "Feed Pct:"
inline constexpr NamedControl FeedCountLabel{"lblFeed", 9, "lblFeed_9"};          // "Total Number of Feed Streams:"
inline constexpr NamedControl SystemTemperatureLabel{"lblFeed", 10, "lblFeed_10"};   // "System Temp:"
inline constexpr NamedControl BlendedPHLabel{"lblFeed", 11, "lblFeed_11"};        // "System pH:"
// In the order of their indexes, as the tab declares and captions them.
inline constexpr NamedControl FeedLabels[] = {WaterTypeLabel,   IonUnitLabel,    FeedWaterLabel, TdsLabel,
                                              FeedTemperatureLabel, FeedFlowLabel, FeedPercentUnit, FeedPHLabel,
                                              FeedPercentLabel, FeedCountLabel, SystemTemperatureLabel,
                                              BlendedPHLabel};

// ---- the charge balance of the feed shown: its fields txtBalance [meq/L] and their
// captions lblBalance
inline constexpr NamedControl TotalCations{"txtBalance", 0, "txtBalance_0"};
inline constexpr NamedControl TotalAnions{"txtBalance", 1, "txtBalance_1"};
inline constexpr NamedControl ChargeDifference{"txtBalance", 2, "txtBalance_2"};   // cations − anions
inline constexpr NamedControl BalanceFields[] = {TotalCations, TotalAnions, ChargeDifference};
inline constexpr NamedControl TotalCationsLabel{"lblBalance", 0, "lblBalance_0"};       // "Cations:"
inline constexpr NamedControl TotalAnionsLabel{"lblBalance", 1, "lblBalance_1"};        // "Anions:"
inline constexpr NamedControl ChargeDifferenceLabel{"lblBalance", 2, "lblBalance_2"};   // "Balance:"
inline constexpr NamedControl BalanceLabels[] = {TotalCationsLabel, TotalAnionsLabel, ChargeDifferenceLabel};

// ---- the buttons CommandAdjustConc that close the charge balance
// One ion takes the whole difference: sodium or chloride, calcium or sulfate (the caption
// names the ion that the side in deficit gains).
inline constexpr NamedControl AddSodiumOrChloride{"CommandAdjustConc", 0, "CommandAdjustConc_0"};
inline constexpr NamedControl AddCalciumOrSulfate{"CommandAdjustConc", 1, "CommandAdjustConc_1"};
// The cations, the anions, or all ions scaled to close it.
inline constexpr NamedControl AdjustCations{"CommandAdjustConc", 2, "CommandAdjustConc_2"};
inline constexpr NamedControl AdjustAnions{"CommandAdjustConc", 3, "CommandAdjustConc_3"};
inline constexpr NamedControl AdjustAllIons{"CommandAdjustConc", 4, "CommandAdjustConc_4"};
inline constexpr NamedControl BalanceButtons[] = {AddSodiumOrChloride, AddCalciumOrSulfate, AdjustCations,
                                                  AdjustAnions, AdjustAllIons};
inline constexpr NamedControl BalanceScalingButtons[] = {AdjustCations, AdjustAnions, AdjustAllIons};

// ---- pick lists of the form's array cboPick
inline constexpr NamedControl IonUnit{"cboPick", 3, "cboPick_3"};       // the unit of the ion table
inline constexpr NamedControl WaterType{"cboPick", 4, "cboPick_4"};
inline constexpr NamedControl FeedWater{"cboPick", 8, "cboPick_8"};     // the feed shown, by number

// ---- single controls (no members of an array)
inline constexpr NamedControl EnterSolutesBox{"ChkEnterSolutes", -1, "ChkEnterSolutes"};   // ticked: ion by ion; cleared: a TDS only
inline constexpr NamedControl TdsUnit{"lblTDSUnit", -1, "lblTDSUnit"};   // the unit after the TDS field

// ---- the unit captions of the feed's fields (arrays lblTempUnit and lblFlowUnit, shared
// with the "Configuration" and "Scaling" tabs)
inline constexpr NamedControl FeedTemperatureUnit{"lblTempUnit", 1, "lblTempUnit_1"};
inline constexpr NamedControl SystemTemperatureUnit{"lblTempUnit", 2, "lblTempUnit_2"};   // of the blend
inline constexpr NamedControl FeedFlowUnit{"lblFlowUnit", 2, "lblFlowUnit_2"};
// The ion grid as a control (its tool tip); its cells are the form state's grid of that name.
inline constexpr NamedControl IonGrid{"TDBGridIons", -1, "TDBGridIons"};
inline constexpr NamedControl IonAnalysisFrame{"fraIonAnalysis", -1, "fraIonAnalysis"};
inline constexpr NamedControl FeedWaterFrame{"FraFeedWaterChoice", -1, "FraFeedWaterChoice"};
inline constexpr NamedControl ChargeBalanceFrame{"fraChargeBal", -1, "fraChargeBal"};

// ---- the up-down arrows of the feed count (array UpDown1, shared with the
// "Configuration" tab's count arrows)
inline constexpr NamedControl FeedCountArrows{"UpDown1", 0, "UpDown1_0"};

}  // namespace drev::rules::form::feed_tab
