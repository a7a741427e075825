#pragma once
// A new case built from default values alone, from its header down to the last membrane
// element: the case of a new project, and a case added to an open project when the user
// declines to carry over the water data of the current case.
//
// The defaults come from the user's settings (rules::state().UnitIndex, rules::state().BalanceChem, rules::state().UserName,
// rules::state().CompanyName), the legacy default data (rules::state().Defaults, reloaded by InitProgramData before
// every call), the look-up lists of start-up and the fixed values of the routine. The
// default figures are in the units of the default data (flows in gpm, temperature in °C,
// plumbing pressure drop 5 psig) and are stored in the project's units.
#include <cstdint>
#include <memory>

#include "drev/model/types.h"

namespace drev::rules {

// What the user is told when an element product of the defaults is missing from the
// configuration (its element type is unknown).
inline constexpr const char* kDefaultElementMissingText =
    "The element in this DREV KVX file is not found in DREV 5.  Therefore the KVX file cannot be opened.";
// The notice when the default data hold more than one feed water; only the first is built.
inline constexpr const char* kMultipleFeedsTitle = "Multiple Feeds in Files Are Not Imported";
inline constexpr const char* kMultipleFeedsText =
    "The file contains multiple feeds. This program only reads the first feed and you need to add additional "
    "feeds after loading the data.";

// The temperature that marks the adjusted feed and the concentrate of a case whose scaling
// calculation has not run yet: a mark, not a temperature.
inline constexpr double kScalingNotRunMark = -50;

// Builds one complete case from the defaults and appends it to Project.Proj_Cases.
//   NewProject  true: the project takes the unit set of the settings (rules::state().UnitIndex, 0 made
//               1); false: a case for an open project, whose unit set is kept.
//   FromSettings  must be true (the analyst from the settings); the legacy mode that took
//               the analyst from the default data is not offered and fails like any error.
// On success the project holds the new case as its last case, numbered by NewCaseNumber
// (drev/storage/case_numbers.h; a project with every number taken fails), and the
// project's unit set name, flow, pressure and temperature units and analyst are those of
// the settings; the result is true. On any failure (an element product the configuration
// lacks, a species the component table lacks, a carbonate equilibrium that fails, a
// default beyond three passes or six stages) the user is told why (an OK box titled
// storage::state().AppTitle), the result is false, and the project is left exactly as it was: no case is
// added and its header is unchanged. Of the globals only rules::state().UnitIndex (0 becomes 1) and
// rules::state().Defaults.DefPH (0 or below becomes 7.6) may change.
bool InitProjectFromDefaults(const std::shared_ptr<model::cDREVProject>& Project, bool FromSettings, bool NewProject);

// System recovery in percent: 100 × the last pass's permeate flow / the first pass's feed
// flow; 0 without passes or when that feed flow is not above 0.
double CalcSystemRecovery(const std::shared_ptr<model::colSysPasses>& Passes);

// The small-commercial flag (0 or 1) of a water type of storage::state().WaterTypeList: 1 when the first
// entry with that ID has a first description that is a whole number other than 0 and 1
// (its design-guideline set is the small-commercial one); 0 otherwise, also when no
// entry has the ID or the description is not a number.
std::int16_t FindWaterTypeId(std::int16_t Code);

// The configuration's water-type identifier of a water-type code of the legacy default
// data: 1→1, 2→1, 3→2, 4→3, 5→4, 6→6, 7→8; any other code gives 0.
std::int32_t MapDefaultUnitCode(std::int16_t Code);

}  // namespace drev::rules
