#include "drev/rules/settings/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/numbers.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/report/report.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"

namespace drev::rules {
namespace {

// Empty: the user's settings; otherwise the INI file of that folder.
// Where the settings are kept, for the process: like the user's home it names the store
// that the program state's settings are read from and written to, and is not part of that
// state. A program state's reset leaves it, so that a test's settings folder (set before
// and cleared after the test) holds through the resets the test makes; a portable
// installation sets it once.
std::filesystem::path& settingsFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Settings written in this run that the settings file did not take ("Section/Name" →
// value): they hold until the program ends.
std::map<std::string, std::string>& keptForTheRun() {
    static std::map<std::string, std::string> kept;
    return kept;
}
// The log has said once in this run that settings are kept only for it.
bool& keepingLogged() {
    static bool logged = false;
    return logged;
}

// The unit sets 1 to 4, and the most copies a print may ask for.
constexpr std::int16_t kLargestUnitSet = 4;
constexpr int kMostCopies = 999;

// What stands at the settings file's place.
enum class SettingsPlace {
    Missing,     // nothing: no setting stored yet
    PlainFile,   // a plain file, or a link to one
    Other,       // anything else: a folder, a device, a pipe, a socket, a link to nothing
};

SettingsPlace settingsPlace(const std::filesystem::path& file) {
    struct stat link {};
    if (::lstat(file.c_str(), &link) != 0) return errno == ENOENT ? SettingsPlace::Missing : SettingsPlace::Other;
    struct stat target {};
    if (::stat(file.c_str(), &target) != 0) return SettingsPlace::Other;
    return S_ISREG(target.st_mode) ? SettingsPlace::PlainFile : SettingsPlace::Other;
}

// Why the settings file cannot take a setting; empty when it can. A plain file without any
// write permission counts as read-only even where the system would let this user write it
// (the administrator, for one).
std::string whyNotWritable(const std::filesystem::path& file) {
    switch (settingsPlace(file)) {
    case SettingsPlace::Other: return "it is not a plain file";
    case SettingsPlace::Missing: return {};
    case SettingsPlace::PlainFile: break;
    }
    struct stat target {};
    if (::stat(file.c_str(), &target) != 0) return std::strerror(errno);
    if ((target.st_mode & 0222) == 0) return "the file is read-only";
    if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
}

// The settings, or nothing when the settings file's place holds something other than a
// plain file: such a thing is never opened (reading a pipe or a device would wait for
// ever).
std::unique_ptr<QSettings> openSettings() {
    const std::filesystem::path file = SettingsFile();
    if (settingsPlace(file) == SettingsPlace::Other) return nullptr;
    return std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
}

QString keyOf(const std::string& section, const std::string& name) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(name);
}

// A number written as text, the whole text (blanks around it allowed), as the program
// writes its settings; nothing otherwise, a number that is not finite included.
std::optional<double> strictNumber(const std::string& text) {
    return storage::ReadNumber(text, storage::StoredNumberLocale());
}

// A whole number from its text, rounded halves to even; nothing when it does not convert.
template <class Int>
std::optional<Int> wholeNumber(const std::string& text) {
    auto value = strictNumber(text);
    if (!value) return std::nullopt;
    double rounded = std::nearbyint(*value);
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

// A truth value from its text; nothing when it is neither a truth word nor a number.
std::optional<bool> truthValue(const std::string& text) {
    std::string t = trim(text);
    if (equalsIgnoreCase(t, "True")) return true;
    if (equalsIgnoreCase(t, "False")) return false;
    if (auto n = strictNumber(t)) return *n != 0;
    return std::nullopt;
}

}  // namespace

void UseSettingsFolder(const std::filesystem::path& folder) {
    settingsFolder() = folder;
    keptForTheRun().clear();
    keepingLogged() = false;
}

std::filesystem::path SettingsFile() {
    if (!settingsFolder().empty()) return settingsFolder() / "DREV.ini";
    // Where the settings of the organisation "Marsk" and the application "DREV" are kept
    // in INI form: the user's configuration folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(folder.toStdString()) / "Marsk" / "DREV.ini";
}

std::string GetRegistryValue(const std::string& section, const std::string& name, const std::string& defaultText) {
    const QString key = keyOf(section, name);
    std::string text;
    if (auto kept = keptForTheRun().find(key.toStdString()); kept != keptForTheRun().end()) {
        text = kept->second;
    } else {
        auto settings = openSettings();
        if (!settings) return defaultText;
        QVariant stored = settings->value(key);
        if (!stored.isValid()) return defaultText;
        text = stored.toString().toStdString();
    }
    if (text.size() > kMaxSettingLength) return defaultText;
    return text;
}

bool SetRegistryValue(const std::string& section, const std::string& name, const std::string& value) {
    const QString key = keyOf(section, name);
    const std::filesystem::path file = SettingsFile();
    std::string problem = whyNotWritable(file);
    if (problem.empty()) {
        if (auto settings = openSettings(); settings && settings->isWritable()) {
            settings->setValue(key, QString::fromStdString(value));
            settings->sync();
            if (settings->status() == QSettings::NoError) {
                keptForTheRun().erase(key.toStdString());
                return true;
            }
        }
        problem = "the file cannot be written";
    }
    // Not stored: the value holds for the rest of the run, and the log says so once.
    keptForTheRun()[key.toStdString()] = value;
    if (!keepingLogged() && !rules::state().LogFile.empty()) {
        keepingLogged() = true;
        try {
            WriteLogEntry("The settings cannot be stored in " + file.string() + " (" + problem +
                                     "): those changed in this run hold until the program ends.",
                                 rules::state().LogFile);
        } catch (const std::exception&) {
            // A log that cannot be written changes nothing more.
        }
    }
    return false;
}

bool OpenRegistryKey() {
    const std::filesystem::path file = SettingsFile();
    return settingsPlace(file) == SettingsPlace::PlainFile && ::access(file.c_str(), R_OK) == 0;
}

bool CreateRegistryKey() {
    if (!whyNotWritable(SettingsFile()).empty()) return false;
    auto settings = openSettings();
    if (!settings || !settings->isWritable()) return false;
    settings->sync();
    return settings->status() == QSettings::NoError;
}

std::optional<double> SettingToNumber(const std::string& text) { return strictNumber(text); }

std::string BoolToSetting(bool value) { return value ? "True" : "False"; }

namespace {

// A stored setting outside its range: a line in the log, and the setting reads as absent.
void logOutOfRange(const std::string& section, const char* name, const std::string& stored, const std::string& range,
                   const std::string& taken) {
    if (rules::state().LogFile.empty()) return;
    try {
        WriteLogEntry("The setting " + section + " \"" + name + "\" = " + QuotedValue(stored) + " lies outside " + range +
                                 "; " + taken + ".",
                             rules::state().LogFile);
    } catch (const std::exception&) {
        // A log that cannot be written does not stop the start-up.
    }
}

bool isReportLanguage(const std::string& code) {
    for (const report::ReportLanguage& language : report::ReportLanguages())
        if (equalsIgnoreCase(code, language.code)) return true;
    return false;
}

}  // namespace

StoredConfiguration ConfigurationSetting(const std::string& shipped) {
    StoredConfiguration configuration{GetRegistryValue(kMainSection, "CFGDBName", shipped), storage::DefaultConfigKey()};
    if (const std::string key = GetRegistryValue(kMainSection, "CFGKey", ""); !key.empty()) {
        try {
            configuration.Key = storage::KeyTableFromText(key);
        } catch (const Error& e) {
            logOutOfRange(kMainSection, "CFGKey", key, "the configuration keys (" + e.Description + ")",
                          "the key of the shipped configuration archive is used");
        }
    }
    return configuration;
}

void LoadSettings() {
    auto& s = rules::state();
    auto text = [](const char* name, const std::string& def) { return GetRegistryValue(kMainSection, name, def); };
    // A whole number of a range: outside it, the default (the global as it is) and a line
    // in the log; a text that is no number is skipped.
    auto whole = [&](const char* name, auto& target, long lowest, long highest) {
        using T = std::remove_reference_t<decltype(target)>;
        const std::string stored = text(name, std::to_string(target));
        const auto v = wholeNumber<T>(stored);
        if (!v) return;
        if (*v < lowest || *v > highest) {
            logOutOfRange(kMainSection, name, stored, std::to_string(lowest) + " to " + std::to_string(highest),
                          "the default " + std::to_string(target) + " is used");
            return;
        }
        target = *v;
    };
    auto truth = [&](const char* name, bool& target) {
        if (auto v = truthValue(text(name, BoolToSetting(target)))) target = *v;
    };

    s.UserName = text("User Name", "");
    s.CompanyName = text("Company Name", "");
    if (std::string file = text("DREVDBName", ""); !file.empty()) storage::state().ProjectFile = file;
    const StoredConfiguration configuration = ConfigurationSetting(s.CfgDBFile);
    s.CfgDBFile = configuration.File;
    s.CfgKey = configuration.Key;

    // The preferred unit set (1 to 4) and the balance chemical: 0 (never chosen) becomes 1
    // and is stored. A unit set out of range reads as 0.
    for (auto [name, target] : {std::pair{"UnitIndex", &s.UnitIndex}, std::pair{"BalanceChem", &s.BalanceChem}}) {
        const std::string stored = text(name, "0");
        if (auto v = wholeNumber<long long>(stored)) {
            const bool unitSet = target == &s.UnitIndex;
            const long long highest = unitSet ? kLargestUnitSet : std::numeric_limits<std::int16_t>::max();
            if (*v < 0 || *v > highest) {
                logOutOfRange(kMainSection, name, stored, unitSet ? "1 to 4" : "the chemicals' identifiers",
                              "it reads as 0: 1 is used and stored");
                *target = 0;
            } else {
                *target = static_cast<std::int16_t>(*v);
            }
            if (*target == 0) {
                *target = 1;
                SetRegistryValue(kMainSection, name, "1");
            }
        }
    }
    // Flags stored as whole numbers: 0 or 1 (-1, the old truth value, counts as a number).
    whole("IncludeIon", s.IncludeIon, -1, 1);
    whole("IncludeScaling", s.IncludeScaling, -1, 1);
    whole("MaximizeText", s.MaximizeText, -1, 1);
    truth("Use Same Element", s.UseSameElement);
    truth("Verbose Flag", s.VerboseFlag);
    if (auto v = truthValue(text("Show Welcome", "0"))) s.ShowWelcome = *v;
    truth("Guideline Detail", s.GuidelineDetail);
    whole("Language Index", s.LanguageIndex, 0, static_cast<long>(report::ReportLanguages().size()) - 1);
    // A report language: "1" (EN), "2" (ZH) or the code of a report language; any other
    // text would name no stylesheet.
    const std::string language = text("Language", "");
    s.ReportLanguage = language;
    if (s.ReportLanguage == "1") s.ReportLanguage = "EN";
    else if (s.ReportLanguage == "2") s.ReportLanguage = "ZH";
    else if (!s.ReportLanguage.empty() && !isReportLanguage(s.ReportLanguage)) {
        logOutOfRange(kMainSection, "Language", language, "the report languages", "English is used");
        s.ReportLanguage.clear();
    }
    truth("UPW Unit", s.UPWUnit);

    s.PrinterName = GetRegistryValue(kPrinterSection, "DeviceName", s.PrinterName);
    ReadPrinterSettings(s.PrinterOrientation, s.PrinterCopies);
}

void ReadPrinterSettings(int& orientation, int& copies) {
    const std::string storedOrientation = GetRegistryValue(kPrinterSection, "Orientation", std::to_string(orientation));
    if (auto v = wholeNumber<int>(storedOrientation)) {
        if (*v == 1 || *v == 2) orientation = *v;
        else logOutOfRange(kPrinterSection, "Orientation", storedOrientation, "1 (portrait) and 2 (landscape)",
                           "the printer's own is used");
    }
    const std::string storedCopies = GetRegistryValue(kPrinterSection, "Copies", std::to_string(copies));
    if (auto v = wholeNumber<int>(storedCopies)) {
        if (*v >= 1 && *v <= kMostCopies) copies = *v;
        else logOutOfRange(kPrinterSection, "Copies", storedCopies, "1 to " + std::to_string(kMostCopies),
                           "the printer's own number is used");
    }
}

void CheckSettingsAgainstConfiguration() {
    // The balance chemical must be one of the configuration's; another reads as absent.
    if (!storage::state().BalanceChemList) return;
    auto& s = rules::state();
    for (const auto& chemical : *storage::state().BalanceChemList)
        if (chemical->ID() == s.BalanceChem) return;
    logOutOfRange(kMainSection, "BalanceChem", std::to_string(s.BalanceChem), "the chemicals' identifiers",
                  "it reads as 0: 1 is used and stored");
    s.BalanceChem = 1;
    SetRegistryValue(kMainSection, "BalanceChem", "1");
}

std::string FindProjectFileDirectory() {
    std::string folder = GetRegistryValue(kMainSection, "ProjectFileDirectory", "");
    if (!folder.empty()) return folder;
    QString documentsText = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentsText.isEmpty()) documentsText = QDir::homePath() + "/Documents";
    // The folder proposed is a folder that exists: the documents folder, made when it is
    // missing, else a "Data" folder in the application's own data folder, with a word.
    const std::filesystem::path documents = documentsText.toStdString();
    std::error_code error;
    std::filesystem::create_directories(documents, error);
    if (std::filesystem::is_directory(documents)) return documents.string();
    const std::filesystem::path fallback =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()) / "Data";
    std::error_code ignored;
    std::filesystem::create_directories(fallback, ignored);
    prompts().message("The documents folder " + documents.string() + " does not exist and cannot be created (" +
                          error.message() + ")." + "\r\n" + "Projects are kept in " + fallback.string() + ".",
                      MsgButtons::OK, MsgIcon::Information, storage::state().AppTitle);
    return fallback.string();
}

std::string LeftOfDelimiter(const std::string& text, const std::string& delimiter) {
    if (text.empty()) return {};
    auto p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    return trim(p == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, p));
}

std::string RightOfDelimiter(const std::string& text, const std::string& delimiter) {
    if (text.empty()) return {};
    auto p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    if (p == std::string::npos) return text;
    return trim(std::string_view(text).substr(p + 1));
}

bool IsInvalidNumberKey(int keyCode) { return keyCode >= 64 || keyCode == 47 || (keyCode >= 32 && keyCode <= 45); }

}  // namespace drev::rules
