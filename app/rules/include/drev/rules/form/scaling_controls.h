#pragma once
// The controls of the entry form's "Scaling" tab by what they are: the one place where the
// tab's control arrays and indexes (kept by the form state and stored files) meet their
// names. Code, tests and widgets name a control from here.
#include "drev/rules/form/named_control.h"

namespace drev::rules::form::scaling_tab {

// ---- the text fields txtScale
inline constexpr NamedControl AdjustedPH{"txtScale", 0, "txtScale_0"};           // the adjusted feed's (target) pH
inline constexpr NamedControl ScalingTemperature{"txtScale", 1, "txtScale_1"};   // in the project's temperature unit
inline constexpr NamedControl AntiscalantNote{"txtScale", 2, "txtScale_2"};      // the red note, not for typing
inline constexpr NamedControl ScalingRecovery{"txtScale", 3, "txtScale_3"};      // %
inline constexpr NamedControl TargetIndex{"txtScale", 4, "txtScale_4"};          // concentrate LSI or S&DSI (target)
inline constexpr NamedControl MagnesiumLeakage{"txtScale", 5, "txtScale_5"};     // of the softener, mg/L
inline constexpr NamedControl CalciumLeakage{"txtScale", 6, "txtScale_6"};       // of the softener, mg/L
// the fields the user types into (all but the note)
inline constexpr NamedControl TypedFields[] = {AdjustedPH,  ScalingTemperature, ScalingRecovery,
                                               TargetIndex, MagnesiumLeakage,   CalciumLeakage};

// ---- the captions lblScale
inline constexpr NamedControl RecoveryLabel{"lblScale", 0, "lblScale_0"};
inline constexpr NamedControl TemperatureLabel{"lblScale", 1, "lblScale_1"};
inline constexpr NamedControl DosingChemicalLabel{"lblScale", 2, "lblScale_2"};
inline constexpr NamedControl WaterUsedLabel{"lblScale", 3, "lblScale_3"};       // "Used In Calculation:"
inline constexpr NamedControl MessagesLabel{"lblScale", 4, "lblScale_4"};        // beside the antiscalant note
inline constexpr NamedControl TargetPHLabel{"lblScale", 5, "lblScale_5"};
inline constexpr NamedControl ConcentrateIndexLabel{"lblScale", 6, "lblScale_6"};   // "Concentrate LSI:" or "… S&&DSI:"
inline constexpr NamedControl MagnesiumLeakageLabel{"lblScale", 7, "lblScale_7"};
inline constexpr NamedControl CalciumLeakageLabel{"lblScale", 8, "lblScale_8"};

// ---- the units lblConcUnit of the softener's leakages
inline constexpr NamedControl CalciumLeakageUnit{"lblConcUnit", 0, "lblConcUnit_0"};
inline constexpr NamedControl MagnesiumLeakageUnit{"lblConcUnit", 1, "lblConcUnit_1"};

// ---- the calculation commands cmdCalScale
inline constexpr NamedControl DoseToPHButton{"cmdCalScale", 0, "cmdCalScale_0"};      // "GO": dose to the target pH
inline constexpr NamedControl DoseToIndexButton{"cmdCalScale", 1, "cmdCalScale_1"};   // "GO": to the target index
inline constexpr NamedControl ScaleCalculationButton{"cmdCalScale", 2, "cmdCalScale_2"};   // for the scaling option
inline constexpr NamedControl CalculationButtons[] = {DoseToPHButton, DoseToIndexButton, ScaleCalculationButton};

// ---- the scaling options optScaleCal; the case's scaling type is the option's index
inline constexpr NamedControl NoChemicalsOption{"optScaleCal", 0, "optScaleCal_0"};   // "No Chemicals Added"
inline constexpr NamedControl AdjustedPHOption{"optScaleCal", 1, "optScaleCal_1"};    // "User Adjusted pH Values"
inline constexpr NamedControl SofteningOption{"optScaleCal", 2, "optScaleCal_2"};     // "Ion Exchange Softening"
inline constexpr NamedControl ScalingOptions[] = {NoChemicalsOption, AdjustedPHOption, SofteningOption};

// ---- the water used in the calculation, optScalFeedCal
inline constexpr NamedControl OriginalFeedOption{"optScalFeedCal", 0, "optScalFeedCal_0"};
inline constexpr NamedControl AdjustedFeedOption{"optScalFeedCal", 1, "optScalFeedCal_1"};   // dosed or softened
inline constexpr NamedControl WaterUsedOptions[] = {OriginalFeedOption, AdjustedFeedOption};

// ---- the membrane kind optMembrane; the case's scaling membrane is the option's index
inline constexpr NamedControl ReverseOsmosisOption{"optMembrane", 0, "optMembrane_0"};
inline constexpr NamedControl NanofiltrationOption{"optMembrane", 1, "optMembrane_1"};
inline constexpr NamedControl MembraneOptions[] = {ReverseOsmosisOption, NanofiltrationOption};

// ---- the dosing frame: the dosing chemical, the target pH and index and their buttons
inline constexpr NamedControl DosingFrame{"fraUserAdj", -1, "fraUserAdj"};

// ---- pick lists of the form's array cboPick
inline constexpr NamedControl ScalingChemical{"cboPick", 9, "cboPick_9"};   // the dosing chemical for scaling

// ---- the temperature unit caption beside the scaling temperature (array lblTempUnit, shared
// with the "Configuration" and "Feed" tabs)
inline constexpr NamedControl ScalingTemperatureUnit{"lblTempUnit", 0, "lblTempUnit_0"};

// ---- the "%" after the recovery (array lblRecovery, shared with the "Configuration" tab)
inline constexpr NamedControl RecoveryUnit{"lblRecovery", 2, "lblRecovery_2"};

}  // namespace drev::rules::form::scaling_tab
