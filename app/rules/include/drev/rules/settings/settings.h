#pragma once
// The user's settings: a key per section ("Main", "MDIWindow", "Printer") under the
// organisation "Marsk" and the application "DREV", every value stored as text. Reading
// never fails visibly: a value that cannot be read gives the default.
#include <filesystem>
#include <optional>
#include <string>

#include "drev/storage/zip_file.h"

namespace drev::rules {

// Sections of the settings.
inline constexpr const char* kMainSection = "Main";
inline constexpr const char* kWindowSection = "MDIWindow";
inline constexpr const char* kPrinterSection = "Printer";

// The longest text a setting may hold; a longer stored text reads as the default.
inline constexpr std::size_t kMaxSettingLength = 254;

// Keeps the settings in an INI file in `folder` instead of the user's settings (tests,
// and a portable installation). An empty path returns to the user's settings. Either
// way a new run begins: values held for the run (SetRegistryValue) are forgotten.
void UseSettingsFolder(const std::filesystem::path& folder);

// The settings file: DREV.ini in the user's configuration folder ("Marsk/DREV.ini"), or
// in the folder UseSettingsFolder gave. Only a plain file (or a link to one) there is ever
// read or written.
std::filesystem::path SettingsFile();

// One value of a section, or the default when it is missing, unreadable or too long. A
// value that this run could not store reads as it was written.
std::string GetRegistryValue(const std::string& section, const std::string& name, const std::string& defaultText);
// Writes one value (creating the section); true when it was stored. A value the settings
// file does not take (read-only, or no plain file) holds until the program ends, and the
// log file says so once per run.
bool SetRegistryValue(const std::string& section, const std::string& name, const std::string& value);
// True when stored settings can be read: the settings file is a readable plain file.
bool OpenRegistryKey();
// Makes sure the settings can be written; true when they can (a plain file that is not
// read-only, or none yet where one can be made).
bool CreateRegistryKey();

// Mirrors the stored settings into the program's globals (drev/rules/settings/program_state.h):
// "User Name", "Company Name", "DREVDBName", "CFGDBName", "CFGKey" (the configuration
// archive's key), "UnitIndex" (0 → 1, written back), "BalanceChem" (0 → 1, written back),
// "IncludeIon", "IncludeScaling", "MaximizeText", "Use Same Element", "Verbose Flag",
// "Show Welcome", "Guideline Detail", "Language Index", "Language" ("1" → "EN", "2" →
// "ZH"), "UPW Unit", then the printer's "DeviceName", "Orientation", "Copies". A value that
// does not convert is skipped. A value outside its range adds a line to the log file and
// reads as absent: a unit set outside 1 to 4 or a negative balance chemical as 0 (so 1,
// written back); IncludeIon, IncludeScaling and MaximizeText outside -1 to 1, a Language
// Index beyond the report languages, a Language that is no report language's code, an
// Orientation other than 1 or 2, Copies outside 1 to 999 and a CFGKey that is not 84
// whole numbers 0 to 255 as their defaults.
void LoadSettings();
// The configuration archive the settings name, as LoadSettings reads it: "CFGDBName", else
// `shipped`; its key "CFGKey", else the shipped archive's (a text that is no key is
// logged and reads as absent). Writes no setting.
struct StoredConfiguration {
    std::string File;
    storage::KeyTable Key;
};
StoredConfiguration ConfigurationSetting(const std::string& shipped);
// The printer's stored "Orientation" (1 or 2) and "Copies" (1 to 999) into the two values,
// which hold the defaults: a missing value or one that is no number leaves its default,
// one out of range too, with a line in the log.
void ReadPrinterSettings(int& orientation, int& copies);
// Once the configuration is loaded: a balance chemical that is none of the configuration's
// is logged and reads as absent (1, written back).
void CheckSettingsAgainstConfiguration();

// The project folder: the setting "ProjectFileDirectory", else the user's documents
// folder, made when it is missing; when it cannot be made, a message says so and the
// folder "Data" in the application's data folder (made) is the project folder. Never
// writes a setting.
std::string FindProjectFileDirectory();

// A stored number: the whole text one number with a point, no grouping, whatever the
// region (as the program writes its settings); nothing when the text is no finite number.
std::optional<double> SettingToNumber(const std::string& text);
// A truth value as stored: "True" or "False".
std::string BoolToSetting(bool value);

// The trimmed text before the first delimiter (the whole text trimmed when there is none).
std::string LeftOfDelimiter(const std::string& text, const std::string& delimiter);
// The trimmed text after the first delimiter, skipping exactly one character; the text
// unchanged when there is no delimiter.
std::string RightOfDelimiter(const std::string& text, const std::string& delimiter);
// True when a typed character must be refused in a numeric grid cell: codes 32–45
// (space to "-"), 47 ("/") and 64 and above.
bool IsInvalidNumberKey(int keyCode);

}  // namespace drev::rules
