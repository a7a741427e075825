// LegacyImport's helpers, the command line and the conversion of a whole database.
#include "drev/converter/proj_convert.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <ostream>
#include <string_view>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/legacy_database.h"

namespace drev::converter {

std::string RegGetString(const std::string& Section, const std::string& ValueName, const std::string& Default) {
    return rules::GetRegistryValue(Section, ValueName, Default);
}

std::string ProjectFolderSetting() {
    // The user's documents folder stands for "\My Documents".
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return RegGetString(rules::kMainSection, "ProjectFileDirectory", documents.toStdString());
}

std::string LegacyDatabasePassword() { return RegGetString("LegacyImport", "DatabasePassword", ""); }

std::string FileNameOfPath(const std::string& Path) {
    const std::size_t slash = Path.find_last_of("\\/");
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& Path) {
    const std::size_t slash = Path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : Path.substr(0, slash);
}

std::string SafeFileName(const std::string& Name) {
    std::string safe = Name;
    for (char& c : safe) {
        switch (c) {
        case '\\': c = '('; break;
        case '/':
        case '<':
        case '>': c = ')'; break;
        case '"': c = '\''; break;
        case '?':
        case ':':
        case '|': c = '!'; break;
        case '*': c = '+'; break;
        default: break;
        }
    }
    return safe;
}

ProjectFileNames::ProjectFileNames(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool ProjectFileNames::used(const std::string& name) const {
    if (taken_.count(foldCase(name))) return true;
    std::error_code ec;
    if (std::filesystem::exists(folder_ / name, ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (equalsIgnoreCase(entry.path().filename().string(), name)) return true;
    return false;
}

std::filesystem::path ProjectFileNames::Next(const std::string& FileName) {
    const std::filesystem::path given(FileName);
    const std::string stem = given.stem().string(), extension = given.extension().string();
    std::string name = FileName;
    for (int k = 2; used(name); ++k) name = stem + " (" + std::to_string(k) + ")" + extension;
    taken_.insert(foldCase(name));
    return folder_ / name;
}

std::string ErrorReport(long Number, const std::string& Description, const std::string& LineBreak) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%lX", static_cast<unsigned long>(Number) & 0xFFFFFFFFul);
    return "Error " + std::string(hex) + LineBreak + Description;
}

bool ReportUnreadableRows(storage::LegacyDatabase& Database, std::ostream& messages) {
    bool any = false;
    for (const char* name : kProjectTables) {
        std::uint32_t unreadable = 0;
        try {
            unreadable = Database.Table(name).UnreadableRows;
        } catch (const Error& e) {
            // A table the projects converted did not need.
            if (e.Number != err::LegacyTableMissing) throw;
        }
        if (unreadable == 0) continue;
        any = true;
        if (std::string_view(name) == kProjectTables.front()) {
            // A project's own row: its name is part of what cannot be read.
            for (std::uint32_t k = 0; k < unreadable; ++k)
                messages << "An unreadable project (a damaged row of " << name << ") was not converted\n";
        } else {
            messages << unreadable << (unreadable == 1 ? " row" : " rows") << " of " << name
                     << " cannot be read (damaged): the projects converted may lack some of their data\n";
        }
    }
    return any;
}

int BatchConvert(const std::string& DatabasePath, const std::string& OutputFolder, const ProjectFileWriter& Writer,
                 std::ostream& messages) {
    std::string folder = OutputFolder.empty() ? ProjectFolderSetting() : OutputFolder;
    if (trim(folder).empty()) {
        messages << "No folder to write the project files into: name one on the command line, or set the "
                    "project folder in DREV's preferences.\n";
        return 1;
    }
    try {
        messages << "Writing to " << folder << ":\n";
        auto database = storage::OpenLegacyDatabase(DatabasePath, LegacyDatabasePassword());
        ProjectFileNames names(folder);
        for (const LegacyProject& project : ListProjects(*database)) {
            const std::filesystem::path file = names.Next(SafeFileName(project.Name) + ".DREV");
            ConvertProject(*database, project.DREV_ID, file, Writer);
            messages << file.filename().string() << " created\n";
        }
        return ReportUnreadableRows(*database, messages) ? 1 : 0;
    } catch (const Error& e) {
        messages << ErrorReport(e.Number, e.Description, "\n") << "\n";
        return 1;
    }
}

Launch ParseCommandLine(const std::vector<std::string>& Arguments) {
    Launch launch;
    if (Arguments.empty() || Arguments.front().empty()) return launch;
    const std::string first = foldCase(Arguments.front());
    if (first == "test") {
        launch.Mode = LaunchMode::TestForm;
    } else if (first == "upgrade" && Arguments.size() >= 3) {
        launch.Mode = LaunchMode::Upgrade;
        launch.DatabasePath = Arguments[1];
        launch.OutputFolder = Arguments[2];
    } else {
        launch.Mode = LaunchMode::Usage;
    }
    return launch;
}

std::string UsageText() {
    return "Usage: LegacyImport                          the conversion window\n"
           "       LegacyImport UPGRADE database folder  converts every project of the database\n"
           "                                             (an empty folder \"\" is the project folder)\n"
           "       LegacyImport TEST                     the test window\n";
}

}  // namespace drev::converter
