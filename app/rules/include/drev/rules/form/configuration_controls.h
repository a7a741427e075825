#pragma once
// The controls of the entry form's "Configuration" tab by what they are: the one place
// where the tab's control arrays and indexes (kept by the form state and stored files)
// meet their names. Code, tests and widgets name a control from here.
#include "drev/rules/form/named_control.h"

namespace drev::rules {

// The text fields of the "Configuration" tab, txtSysCfg(index), by the numbers its rules
// use.
enum SysCfgField : int {
    fldMaxPasses = 0,           // largest number of passes (display)
    fldPermeateFlow = 1,        // permeate flow of the pass shown
    fldFeedFlow = 2,            // feed flow of the pass shown
    fldRecovery = 3,            // recovery of the pass shown, %
    fldPassCount = 4,           // number of passes (display)
    fldFoulingFactor = 5,
    fldFeedPressure = 6,
    fldPassRecycle = 7,         // recycle from pass 2 concentrate to pass 1 feed
    fldConcRatio = 8,
    fldBackPressure = 9,
    fldVessels = 10,            // pressure vessels of the stage shown
    fldStageElements = 11,      // elements of the stage shown: vessels × elements per vessel (display)
    fldStageNumber = 12,
    fldSystemRecovery = 13,     // % (display)
    fldSystemFeedFlow = 14,     // (display)
    fldSystemPermeateFlow = 15, // (display)
    fldElementsPerVessel = 16,
    fldStageCount = 20,         // stages of the pass shown (display)
    fldStageRecycleFlow = 21,
    fldRecycleRatio = 22,       // recycle ratio of the stage shown
    fldRecycleFrom = 23,
    fldTemperature = 24,
    fldAdjustedPH = 25,
    fldAverageFlux = 26,        // average permeate flux of the pass shown
    fldDegasification = 27,
    fldBlendFlow = 28,          // permeate blend flow of the system
    fldPumpEfficiency = 29,
};

}  // namespace drev::rules

namespace drev::rules::form::configuration_tab {

// ---- the number fields txtSysCfg, by the tab rules' field numbers
inline constexpr NamedControl MaxPasses{"txtSysCfg", fldMaxPasses, "txtSysCfg_0"};
inline constexpr NamedControl PermeateFlow{"txtSysCfg", fldPermeateFlow, "txtSysCfg_1"};
inline constexpr NamedControl FeedFlow{"txtSysCfg", fldFeedFlow, "txtSysCfg_2"};
inline constexpr NamedControl Recovery{"txtSysCfg", fldRecovery, "txtSysCfg_3"};
inline constexpr NamedControl PassCount{"txtSysCfg", fldPassCount, "txtSysCfg_4"};
inline constexpr NamedControl FoulingFactor{"txtSysCfg", fldFoulingFactor, "txtSysCfg_5"};
inline constexpr NamedControl FeedPressure{"txtSysCfg", fldFeedPressure, "txtSysCfg_6"};
inline constexpr NamedControl PassRecycle{"txtSysCfg", fldPassRecycle, "txtSysCfg_7"};
inline constexpr NamedControl ConcRatio{"txtSysCfg", fldConcRatio, "txtSysCfg_8"};
inline constexpr NamedControl BackPressure{"txtSysCfg", fldBackPressure, "txtSysCfg_9"};
inline constexpr NamedControl Vessels{"txtSysCfg", fldVessels, "txtSysCfg_10"};
inline constexpr NamedControl StageElements{"txtSysCfg", fldStageElements, "txtSysCfg_11"};
inline constexpr NamedControl StageNumber{"txtSysCfg", fldStageNumber, "txtSysCfg_12"};
inline constexpr NamedControl SystemRecovery{"txtSysCfg", fldSystemRecovery, "txtSysCfg_13"};
inline constexpr NamedControl SystemFeedFlow{"txtSysCfg", fldSystemFeedFlow, "txtSysCfg_14"};
inline constexpr NamedControl SystemPermeateFlow{"txtSysCfg", fldSystemPermeateFlow, "txtSysCfg_15"};
inline constexpr NamedControl ElementsPerVessel{"txtSysCfg", fldElementsPerVessel, "txtSysCfg_16"};
inline constexpr NamedControl StageCount{"txtSysCfg", fldStageCount, "txtSysCfg_20"};
inline constexpr NamedControl StageRecycleFlow{"txtSysCfg", fldStageRecycleFlow, "txtSysCfg_21"};
inline constexpr NamedControl RecycleRatio{"txtSysCfg", fldRecycleRatio, "txtSysCfg_22"};
inline constexpr NamedControl RecycleFrom{"txtSysCfg", fldRecycleFrom, "txtSysCfg_23"};
inline constexpr NamedControl OperatingTemperature{"txtSysCfg", fldTemperature, "txtSysCfg_24"};
inline constexpr NamedControl AdjustedPH{"txtSysCfg", fldAdjustedPH, "txtSysCfg_25"};
inline constexpr NamedControl AverageFlux{"txtSysCfg", fldAverageFlux, "txtSysCfg_26"};
inline constexpr NamedControl Degasification{"txtSysCfg", fldDegasification, "txtSysCfg_27"};
inline constexpr NamedControl BlendFlow{"txtSysCfg", fldBlendFlow, "txtSysCfg_28"};
inline constexpr NamedControl PumpEfficiency{"txtSysCfg", fldPumpEfficiency, "txtSysCfg_29"};

// ---- the captions lblSysCfg of the fields (no caption 0, 1, 10, 19, 21 … 23, 31)
inline constexpr NamedControl PermeateFlowCaption{"lblSysCfg", 2, "lblSysCfg_2"};             // "Perm Flow:"
inline constexpr NamedControl FeedFlowCaption{"lblSysCfg", 3, "lblSysCfg_3"};                 // "Feed Flow:"
inline constexpr NamedControl RecoveryCaption{"lblSysCfg", 4, "lblSysCfg_4"};                 // "Recovery:"
inline constexpr NamedControl PassCountCaption{"lblSysCfg", 5, "lblSysCfg_5"};                // "# of Pass(es):"
inline constexpr NamedControl FoulingFactorCaption{"lblSysCfg", 6, "lblSysCfg_6"};            // "Fouling Factor:"
inline constexpr NamedControl FeedPressureCaption{"lblSysCfg", 7, "lblSysCfg_7"};             // "Feed Pressure:" (stage 1 of pass 1), else "Boost Pressure:"
inline constexpr NamedControl PassRecycleCaption{"lblSysCfg", 8, "lblSysCfg_8"};              // "Recycle Flow:" of the pass recycle
inline constexpr NamedControl ConcRatioCaption{"lblSysCfg", 9, "lblSysCfg_9"};                // "Conc. TDS Ratio:"
inline constexpr NamedControl StageNumberCaption{"lblSysCfg", 11, "lblSysCfg_11"};            // "Stage Number:"
inline constexpr NamedControl BackPressureCaption{"lblSysCfg", 12, "lblSysCfg_12"};           // "Back Pressure:"
inline constexpr NamedControl VesselsCaption{"lblSysCfg", 13, "lblSysCfg_13"};                // "Number of Pressure Vessels in Stage:"
inline constexpr NamedControl StageElementsCaption{"lblSysCfg", 14, "lblSysCfg_14"};          // "Total Number of Elements in Stage:"
inline constexpr NamedControl ElementProductCaption{"lblSysCfg", 15, "lblSysCfg_15"};         // "Product Name:"
inline constexpr NamedControl SystemRecoveryCaption{"lblSysCfg", 16, "lblSysCfg_16"};         // "System Recovery:"
inline constexpr NamedControl SystemFeedFlowCaption{"lblSysCfg", 17, "lblSysCfg_17"};         // "System Feed Flow:"
inline constexpr NamedControl SystemPermeateFlowCaption{"lblSysCfg", 18, "lblSysCfg_18"};     // "System Perm Flow:"
inline constexpr NamedControl ElementsPerVesselCaption{"lblSysCfg", 20, "lblSysCfg_20"};      // "Number of Elements in Each Vessel:"
inline constexpr NamedControl StageCountCaption{"lblSysCfg", 24, "lblSysCfg_24"};             // "Number of Stages In Pass:"
inline constexpr NamedControl StageRecycleFlowCaption{"lblSysCfg", 25, "lblSysCfg_25"};       // "Recycle Flow:" of the stage recycle
inline constexpr NamedControl RecycleRatioCaption{"lblSysCfg", 26, "lblSysCfg_26"};           // "Recycle Ratio:"
inline constexpr NamedControl RecycleFromCaption{"lblSysCfg", 27, "lblSysCfg_27"};            // "Recycle From:"
inline constexpr NamedControl OperatingTemperatureCaption{"lblSysCfg", 28, "lblSysCfg_28"};   // "Operating Temp:"
inline constexpr NamedControl SideFeedChemicalCaption{"lblSysCfg", 29, "lblSysCfg_29"};       // "Dosing Chemical:" of the side feed
inline constexpr NamedControl AdjustedPHCaption{"lblSysCfg", 30, "lblSysCfg_30"};             // "Adjusted pH:" of the side feed
inline constexpr NamedControl AverageFluxCaption{"lblSysCfg", 32, "lblSysCfg_32"};            // "Perm Flux:"

// ---- the notes lblWarning that stand in place of a pass's flow field (hidden) when the
// calculation finds that flow
inline constexpr NamedControl FeedFlowNote{"lblWarning", 0, "lblWarning_0"};
inline constexpr NamedControl PermeateFlowNote{"lblWarning", 1, "lblWarning_1"};   // also of the average flux
inline constexpr NamedControl RecoveryNote{"lblWarning", 2, "lblWarning_2"};
inline constexpr NamedControl FlowNotes[] = {FeedFlowNote, PermeateFlowNote, RecoveryNote};

// ---- pick lists of the form's array cboPick
inline constexpr NamedControl PredefinedSystem{"cboPick", 10, "cboPick_10"};   // a stored system configuration
inline constexpr NamedControl PassList{"cboPick", 6, "cboPick_6"};
inline constexpr NamedControl SideFeedChemical{"cboPick", 11, "cboPick_11"};   // dosing before a later pass
inline constexpr NamedControl StageList{"cboPick", 12, "cboPick_12"};
inline constexpr NamedControl VesselList{"cboPick", 7, "cboPick_7"};
inline constexpr NamedControl ElementProduct{"cboPick", 14, "cboPick_14"};     // the element of the stage
inline constexpr NamedControl BoosterPumpOption{"cboPick", 13, "cboPick_13"};  // "None", "Spec", "Calc"

// ---- the recycle check boxes chkRecircle
inline constexpr NamedControl PassRecycleBox{"chkRecircle", 0, "chkRecircle_0"};    // pass recycle: pass 2 concentrate to pass 1 feed
inline constexpr NamedControl StageRecycleBox{"chkRecircle", 1, "chkRecircle_1"};   // stage recycle: concentrate to the pass's own feed

// ---- the degasification options OptDegas of the side feed
inline constexpr NamedControl NoDegasification{"OptDegas", 0, "OptDegas_0"};
inline constexpr NamedControl DegasByCarbonateRemoval{"OptDegas", 1, "OptDegas_1"};   // by the efficiency of total carbonate removal
inline constexpr NamedControl DegasByCO2Equilibrium{"OptDegas", 2, "OptDegas_2"};     // by equilibrium with the CO2 of air
inline constexpr NamedControl DegasOptions[] = {NoDegasification, DegasByCarbonateRemoval, DegasByCO2Equilibrium};

// ---- the up-down arrows of the counts (array UpDown1, shared with the "Feed" tab's)
inline constexpr NamedControl StageCountArrows{"UpDown1", 1, "UpDown1_1"};
inline constexpr NamedControl PassCountArrows{"UpDown1", 2, "UpDown1_2"};

// ---- the "Perform Calculations" buttons cmdCal: the tab shows the one of the feed that the
// next calculation uses
inline constexpr NamedControl CalculateWithRawFeed{"cmdCal", 0, "cmdCal_0"};
inline constexpr NamedControl CalculateWithAdjustedFeed{"cmdCal", 1, "cmdCal_1"};   // the feed after the scaling tab's dosing
inline constexpr NamedControl CalculateButtons[] = {CalculateWithRawFeed, CalculateWithAdjustedFeed};

// ---- the flow unit captions lblFlowUnit beside the flows (every one shows the project's flow unit)
inline constexpr NamedControl PermeateFlowUnit{"lblFlowUnit", 0, "lblFlowUnit_0"};
inline constexpr NamedControl FeedFlowUnit{"lblFlowUnit", 1, "lblFlowUnit_1"};
inline constexpr NamedControl SystemPermeateFlowUnit{"lblFlowUnit", 3, "lblFlowUnit_3"};   // with the system totals
inline constexpr NamedControl SystemFeedFlowUnit{"lblFlowUnit", 4, "lblFlowUnit_4"};       // with the system totals
inline constexpr NamedControl PassRecycleFlowUnit{"lblFlowUnit", 5, "lblFlowUnit_5"};
inline constexpr NamedControl StageRecycleFlowUnit{"lblFlowUnit", 6, "lblFlowUnit_6"};
inline constexpr NamedControl BlendFlowUnit{"lblFlowUnit", 7, "lblFlowUnit_7"};

// ---- the pressure unit captions lblPressureUnit of the stage shown
inline constexpr NamedControl BackPressureUnit{"lblPressureUnit", 0, "lblPressureUnit_0"};
inline constexpr NamedControl FeedPressureUnit{"lblPressureUnit", 1, "lblPressureUnit_1"};   // of the feed or booster pump

// ---- the temperature unit caption of the operating temperature (array lblTempUnit, shared with
// the "Feed" and "Scaling" tabs)
inline constexpr NamedControl OperatingTemperatureUnit{"lblTempUnit", 3, "lblTempUnit_3"};

// ---- the "%" after the recoveries (array lblRecovery, shared with the "Scaling" tab)
inline constexpr NamedControl RecoveryUnit{"lblRecovery", 0, "lblRecovery_0"};         // the pass's
inline constexpr NamedControl SystemRecoveryUnit{"lblRecovery", 1, "lblRecovery_1"};   // the system totals'

}  // namespace drev::rules::form::configuration_tab
