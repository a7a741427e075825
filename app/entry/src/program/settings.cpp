/*
 * Keeps the program's options as texts in an INI store and loads them into the program's global
 * state. Every read or write opens its own settings object through openSettings, so a folder given
 * to UseSettingsFolder counts from the next access on. LoadSettings fetches each text with
 * GetRegistryValue and converts numbers and truth values; a text that does not convert leaves its
 * global as it was. The remaining routines choose the project folder, split delimited texts and
 * filter typed keys.
 */
#include "drev/entry/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/entry/program_state.h"
#include "drev/storage/numbers.h"
#include "drev/storage/globals.h"
#include "drev/storage/project_files.h"

namespace drev::entry {
namespace {

// Empty: the user's settings; otherwise the INI file of that folder.
std::filesystem::path& settingsFolder() {
    static std::filesystem::path folder;
    return folder;
}

// The INI format is named in both cases, so the settings go to a file on Windows too and not to
// the registry.
std::unique_ptr<QSettings> openSettings() {
    if (settingsFolder().empty()) {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Marsk", "DREV");
    }
    auto file = settingsFolder() / "DREV.ini";
    return std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
}

// QSettings takes the slash as its group separator, so the section becomes a group of the INI file
// and the name a key in it.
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
    // The range is checked before the cast because converting a double outside the range of Int is
    // undefined. For a 16-bit target, "2.5" gives 2 and "40000" gives nothing.
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

// A truth value from its text; nothing when it is neither a truth word nor a number.
std::optional<bool> truthValue(const std::string& text) {
    std::string t = trim(text);
    if (equalsIgnoreCase(t, "True")) return true;
    if (equalsIgnoreCase(t, "False")) return false;
    // Any number other than zero is true, so "0" reads as false and both "1" and "-1" as true.
    if (auto n = strictNumber(t)) return *n != 0;
    return std::nullopt;
}

}  // namespace

void UseSettingsFolder(const std::filesystem::path& folder) { settingsFolder() = folder; }

// The default stands in for a missing key and for a text longer than kMaxSettingLength. A key
// stored with an empty text is not missing: the empty text is returned.
std::string GetRegistryValue(const std::string& section, const std::string& name, const std::string& defaultText) {
    auto settings = openSettings();
    QVariant stored = settings->value(keyOf(section, name));
    if (!stored.isValid()) return defaultText;
    std::string text = stored.toString().toStdString();
    if (text.size() > kMaxSettingLength) return defaultText;
    return text;
}

bool SetRegistryValue(const std::string& section, const std::string& name, const std::string& value) {
    auto settings = openSettings();
    if (!settings->isWritable()) return false;
    settings->setValue(keyOf(section, name), QString::fromStdString(value));
    // Writes the change out at once, so that the status returned covers the file access and not
    // just the value held in memory.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

// Stores no value: it reports whether the settings can be written and synchronised without an
// error.
bool CreateRegistryKey() {
    auto settings = openSettings();
    if (!settings->isWritable()) return false;
    settings->sync();
    return settings->status() == QSettings::NoError;
}

std::optional<double> SettingToNumber(const std::string& text) { return strictNumber(text); }

std::optional<int> SettingToInt(const std::string& text) { return wholeNumber<int>(text); }

bool SettingToBool(const std::string& text, bool fallback) { return truthValue(text).value_or(fallback); }

// Writes the two words that truthValue reads back.
std::string BoolToSetting(bool value) { return value ? "True" : "False"; }

// Many globals supply their own default, so they must hold their initial values before this runs.
void LoadSettings() {
    auto text = [](const char* name, const std::string& def) { return GetRegistryValue(kMainSection, name, def); };
    // The integer type comes from the target, so each global is checked against its own range. The
    // present value is passed as the default text, and a missing key therefore leaves it
    // unchanged.
    auto whole = [&](const char* name, auto& target) {
        using T = std::remove_reference_t<decltype(target)>;
        if (auto v = wholeNumber<T>(text(name, std::to_string(target)))) target = *v;
    };
    auto truth = [&](const char* name, bool& target) {
        if (auto v = truthValue(text(name, BoolToSetting(target)))) target = *v;
    };

    g_UserName = text("User Name", "");
    g_CompanyName = text("Company Name", "");
    // An empty or missing name keeps the project file already set.
    if (std::string file = text("DREVDBName", ""); !file.empty()) storage::g_ProjectFile = file;
    g_CfgDBFile = text("CFGDBName", g_CfgDBFile);

    // The preferred unit set and the balance chemical: 0 (never chosen) becomes 1 and is stored.
    for (auto [name, target] : {std::pair{"UnitIndex", &g_UnitIndex}, std::pair{"BalanceChem", &g_BalanceChem}}) {
        // A missing key reads as "0" and so takes the path to 1 below. A text that is no number,
        // or is too large for 16 bits, changes neither the global nor the store.
        if (auto v = wholeNumber<std::int16_t>(text(name, "0"))) {
            *target = *v;
            if (*target == 0) {
                *target = 1;
                SetRegistryValue(kMainSection, name, "1");
            }
        }
    }
    whole("IncludeIon", g_IncludeIon);
    whole("IncludeScaling", g_IncludeScaling);
    whole("MaximizeText", g_MaximizeText);
    truth("Use Same Element", g_UseSameElement);
    truth("Verbose Flag", g_VerboseFlag);
    // The default here is "0" and not the present value, so a missing key turns the flag off.
    if (auto v = truthValue(text("Show Welcome", "0"))) g_ShowWelcome = *v;
    truth("Guideline Detail", g_GuidelineDetail);
    whole("Language Index", g_LanguageIndex);
    g_ReportLanguage = text("Language", "");
    // The numbers "1" and "2" are turned into language codes; any other text is kept as it is
    // stored.
    if (g_ReportLanguage == "1") g_ReportLanguage = "EN";
    else if (g_ReportLanguage == "2") g_ReportLanguage = "ZH";
    truth("UPW Unit", g_UPWUnit);

    g_PrinterName = GetRegistryValue(kPrinterSection, "DeviceName", g_PrinterName);
    if (auto v = wholeNumber<int>(GetRegistryValue(kPrinterSection, "Orientation", std::to_string(g_PrinterOrientation))))
        g_PrinterOrientation = *v;
    if (auto v = wholeNumber<int>(GetRegistryValue(kPrinterSection, "Copies", std::to_string(g_PrinterCopies))))
        g_PrinterCopies = *v;
}

// A folder in the settings comes first and is returned as stored. After it come the documents
// folder and then the application's data folder; neither choice is written back to the settings.
std::string FindProjectFileDirectory() {
    std::string folder = GetRegistryValue(kMainSection, "ProjectFileDirectory", "");
    if (!folder.empty()) return folder;
    QString documentsText = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentsText.isEmpty()) documentsText = QDir::homePath() + "/Documents";
    // The folder proposed is a folder that exists: the documents folder, made when it is
    // missing, else a "Data" folder in the application's own data folder, with a word.
    const std::filesystem::path documents = documentsText.toStdString();
    std::error_code error;
    // The error_code form reports a failure without throwing, and its text is used in the message
    // below. Whether the folder can be used is decided by the directory test, not by this code.
    std::filesystem::create_directories(documents, error);
    if (std::filesystem::is_directory(documents)) return documents.string();
    const std::filesystem::path fallback =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString()) / "Data";
    std::error_code ignored;
    // A failure here is not reported; the fallback path is returned either way.
    std::filesystem::create_directories(fallback, ignored);
    prompts().message("The documents folder " + documents.string() + " does not exist and cannot be created (" +
                          error.message() + ")." + "\r\n" + "Projects are kept in " + fallback.string() + ".",
                      MsgButtons::OK, MsgIcon::Information, storage::g_AppTitle);
    return fallback.string();
}

std::string LeftOfDelimiter(const std::string& text, const std::string& delimiter) {
    if (text.empty()) return {};
    // An empty delimiter counts as not found, since find would otherwise match it at position 0
    // and give an empty result. With ":" the text "12 : abc" gives "12"; without a match the whole
    // text is returned, trimmed.
    auto p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    return trim(p == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, p));
}

std::string RightOfDelimiter(const std::string& text, const std::string& delimiter) {
    if (text.empty()) return {};
    auto p = delimiter.empty() ? std::string::npos : text.find(delimiter);
    // Without a match the text comes back whole and untrimmed, whereas LeftOfDelimiter trims in
    // that case too.
    if (p == std::string::npos) return text;
    return trim(std::string_view(text).substr(p + 1));
}

// True means the key is to be refused. The digits (48 to 57) and the period (46) pass, as do
// control codes below 32 such as backspace (8).
bool IsInvalidNumberKey(int keyCode) { return keyCode >= 64 || keyCode == 47 || (keyCode >= 32 && keyCode <= 45); }

}  // namespace drev::entry
