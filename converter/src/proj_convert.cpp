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
    // A file that the user can see, and whose name steers no terminal that lists it.
    safe = visibleFileName(safe);
    if (safe.find_first_not_of(' ') == std::string::npos) return "Unnamed project";
    return safe;
}

ProjectFileNames::ProjectFileNames(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool ProjectFileNames::used(const std::string& name) const {
    if (taken_.count(foldCase(name))) return true;
    // A file made since the folder was listed, under this very name.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(folder_ / name, ec));
}

std::filesystem::path ProjectFileNames::Next(const std::string& FileName) {
    if (!listed_) {
        // The folder is not made: a mistyped name would otherwise become a folder unseen.
        std::error_code ec;
        if (!std::filesystem::is_directory(folder_, ec)) {
            if (std::filesystem::exists(folder_, ec))
                raise(err::FileAccess, "The output folder " + folder_.string() + " is not a folder: name a folder to write "
                                       "the project files into.");
            raise(err::FileAccess,
                  "The output folder " + folder_.string() + " does not exist: create it, or name a folder that exists.");
        }
        // Listed once for the whole conversion: the names of the files there, in any letter
        // case, are used.
        for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
            taken_.insert(foldCase(it->path().filename().string()));
        listed_ = true;
    }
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

namespace {

// "1 row", "3 rows".
std::string counted(std::uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the rows of a child table belong to.
const char* parentsOf(std::string_view table) {
    if (table == "tblDREVCaseFeedConc") return "feed waters";
    if (table == "tblDREVSysStages") return "passes";
    return "cases";
}

}  // namespace

namespace {

// "case 2", "feed water 1 of case 2", "stage 3 of pass 1 of case 2": where a part stands.
std::string caseOf(const DamagedPart& part) { return "case " + std::to_string(part.Case); }
std::string passOf(const DamagedPart& part) { return "pass " + std::to_string(part.Pass) + " of " + caseOf(part); }

// What a part names, and whether it is one row ("its row") or several ("their rows").
std::pair<std::string, bool> partNamed(const DamagedPart& part) {
    const bool one = part.Number != 0;
    switch (part.Part) {
    case DamagedPart::Kind::Cases:
        if (one) return {"case " + std::to_string(part.Number), true};
        return {counted(static_cast<std::uint32_t>(part.Count), "case", "cases"), part.Count == 1};
    case DamagedPart::Kind::FeedWaters:
        return {one ? "feed water " + std::to_string(part.Number) + " of " + caseOf(part) : "the feed waters of " + caseOf(part),
                one};
    case DamagedPart::Kind::Concentrations:
        return {"the solute concentrations of feed water " + std::to_string(part.Number) + " of " + caseOf(part), false};
    case DamagedPart::Kind::Passes:
        return {one ? "pass " + std::to_string(part.Number) + " of " + caseOf(part) : "the passes of " + caseOf(part), one};
    case DamagedPart::Kind::Stages:
        return {one ? "stage " + std::to_string(part.Number) + " of " + passOf(part) : "the stages of " + passOf(part), one};
    case DamagedPart::Kind::Values: break;
    }
    return {"", true};
}

// What parts of that kind are called where it is not known which were lost.
const char* partsOfKind(DamagedPart::Kind kind) {
    switch (kind) {
    case DamagedPart::Kind::Cases: return "cases";
    case DamagedPart::Kind::FeedWaters: return "feed waters";
    case DamagedPart::Kind::Concentrations: return "solute concentrations";
    case DamagedPart::Kind::Passes: return "passes";
    case DamagedPart::Kind::Stages: return "stages";
    case DamagedPart::Kind::Values: break;
    }
    return "values";
}

// "1 row of tblDREVCaseFeed and 23 rows of tblDREVCaseFeedConc".
std::string rowsListed(const std::vector<RowsLeft>& rows) {
    std::string text;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) text += k + 1 == rows.size() ? " and " : ", ";
        text += counted(rows[k].Count, "row", "rows") + " of " + rows[k].Table;
    }
    return text;
}

std::string damageLine(const std::string& file, const DamagedPart& part) {
    if (part.Part == DamagedPart::Kind::Values)
        return file + " may lack values or hold wrong ones: a row of " + part.Table +
               " it was converted from is damaged";
    if (!part.Certain)
        return file + " may lack " + partsOfKind(part.Part) + ": rows of " + part.Table +
               " stored next to its own cannot be read (damaged)";
    const auto [named, one] = partNamed(part);
    std::string line = file + " lacks " + named + ": " + (one ? "its row" : "their rows") + " of " + part.Table +
                       " cannot be read (damaged)";
    if (!part.Along.empty()) line += "; the rows that belong to it were left out too: " + rowsListed(part.Along);
    return line;
}

}  // namespace

std::vector<std::string> ProjectConversionLines(const std::string& FileName, const ProjectConversion& Converted,
                                                const std::vector<DamagedPart>& Damage) {
    if (!Converted.Written()) return {FileName + " not converted: " + Converted.NotWritten};
    std::vector<std::string> lines{FileName + (Converted.OpenWarnings.empty() ? " created" : " created with warnings")};
    for (const std::string& warning : Converted.OpenWarnings)
        lines.push_back(FileName + ": DREV warns when it opens the file: " + warning);
    for (const std::string& change : Converted.Changes) lines.push_back(FileName + ": " + change);
    const std::int32_t stored = Converted.StoredCases, lost = stored - Converted.KeptCases;
    if (lost > 0) {
        const std::string which = stored == 1      ? "the project's only case"
                                  : lost == stored ? "all " + std::to_string(stored) + " of the project's cases"
                                                   : std::to_string(lost) + " of the project's " + std::to_string(stored) + " cases";
        lines.push_back(FileName + " lacks " + which + ": a case without feed water or without passes cannot be converted");
    }
    // The rows that went with a part lost to damage are named with it.
    std::map<std::string, std::uint32_t> along;
    for (const DamagedPart& part : Damage) {
        lines.push_back(damageLine(FileName, part));
        for (const RowsLeft& rows : part.Along) along[rows.Table] += rows.Count;
    }
    for (const RowsLeft& stray : Converted.StrayRows) {
        const std::uint32_t named = std::min(along[stray.Table], stray.Count), count = stray.Count - named;
        if (count == 0) continue;
        lines.push_back(FileName + " lacks " + counted(count, "row", "rows") + " of " + stray.Table + ": " +
                        (count == 1 ? "its" : "their") + " keys match none of the project's " + parentsOf(stray.Table));
    }
    return lines;
}

bool ReportLosses(storage::LegacyDatabase& Database, const DatabaseDamage& Damage, bool AnyConverted,
                  std::ostream& messages) {
    bool any = false;
    for (const MissingColumn& missing : MissingColumns(Database)) {
        any = true;
        if (!AnyConverted) continue;
        // The stages' names are given as DREV names a new stage.
        const bool stageNames = missing.Table == "tblDREVSysStages" && equalsIgnoreCase(missing.Column, "SName");
        messages << "The table " << missing.Table << " has no column " << missing.Column << ": "
                 << (stageNames ? "every stage converted is named as DREV names a new stage"
                                : "that field is empty in every project converted")
                 << "\n";
    }
    // Rows of the project table that the list leaves out.
    for (const UnlistedProject& project : UnlistedProjects(Database)) {
        if (project.Name)
            messages << "The project " << *project.Name << " was not converted: its DREV_ID is not a whole number\n";
        else if (project.DREV_ID)
            messages << "The project with DREV_ID " << *project.DREV_ID << " was not converted: it has no name\n";
        else
            messages << "A project without a name or DREV_ID (a row of tblDREVProject) was not converted\n";
        any = true;
    }
    for (const char* name : kProjectTables) {
        const storage::LegacyTable* table = nullptr;
        try {
            table = &Database.Table(name);
        } catch (const Error& e) {
            // A table the projects converted did not need.
            if (e.Number != err::LegacyTableMissing) throw;
            continue;
        }
        const bool projectTable = std::string_view(name) == kProjectTables.front();
        if (const std::uint32_t rows = table->UnreadableRows; rows > 0) {
            if (projectTable) {
                // A project's own row: its name is part of what cannot be read.
                for (std::uint32_t k = 0; k < rows; ++k)
                    messages << "An unreadable project (a damaged row of " << name << ") was not converted\n";
            } else {
                // The projects that lack them are named with their files.
                messages << counted(rows, "row", "rows") << " of " << name << " cannot be read (damaged)";
                if (!Damage.Accounted.count(name)) messages << ": the projects converted may lack some of their data";
                messages << "\n";
            }
        }
        if (const std::uint32_t pages = table->UnreadablePages; pages > 0) {
            messages << counted(pages, "page", "pages") << " of " << name << " cannot be read (damaged): ";
            if (projectTable)
                messages << "the projects on " << (pages == 1 ? "it" : "them") << " were not converted\n";
            else
                messages << "the projects converted may lack the rows " << (pages == 1 ? "it holds" : "they hold") << "\n";
        }
        if (table->Damaged)
            messages << "The table " << name << " is damaged: values of the projects converted may be missing or wrong\n";
        any = any || table->UnreadableRows > 0 || table->UnreadablePages > 0 || table->Damaged || !table->DamagedRows.empty();
    }
    // Rows whose project is not in the project table; where projects could not be read,
    // those are their rows, which the lines above already tell.
    const storage::LegacyTable& projects = Database.Table(kProjectTables.front());
    if (projects.UnreadableRows == 0 && projects.UnreadablePages == 0) {
        for (const RowsLeft& left : RowsOfNoProject(Database)) {
            messages << counted(left.Count, "row", "rows") << " of " << left.Table << " belong"
                     << (left.Count == 1 ? "s" : "") << " to no project: " << (left.Count == 1 ? "it was" : "they were")
                     << " not converted\n";
            any = true;
        }
    }
    return any;
}

namespace {

// What a failure that ends a conversion says.
void tellFailure(const Error& e, std::ostream& messages) {
    messages << ErrorReport(e.Number, withoutControlCharacters(e.Description), "\n") << "\n";
}

// The projects of an open database converted into an existing folder, each with its lines;
// then what no project carries. The exit status: every project converted whole, with or
// without warnings of DREV's open, or not.
int convertAll(storage::LegacyDatabase& Database, const std::string& Folder, const ProjectFileWriter& Writer,
               std::ostream& messages) {
    // Names and texts from the database steer no terminal.
    auto say = [&](const std::string& line) { messages << withoutControlCharacters(line) << "\n"; };
    ProjectFileNames names(Folder);
    bool whole = true, anyConverted = false, warned = false;
    const std::vector<LegacyProject> projects = ListProjects(Database);
    const DatabaseDamage damage = DamageOf(Database);
    for (const LegacyProject& project : projects) {
        const std::filesystem::path file = names.Next(SafeFileName(project.Name) + ".DREV");
        const ProjectConversion converted = ConvertProject(Database, project.DREV_ID, file, Writer, OutputFile::New);
        const std::vector<std::string> lines =
            ProjectConversionLines(file.filename().string(), converted, damage.Of(project.DREV_ID));
        for (const std::string& line : lines) say(line);
        // Converted whole: the file created and nothing more to say but what DREV's open
        // tells of it.
        whole = whole && converted.Written() && lines.size() == 1 + converted.OpenWarnings.size();
        warned = warned || !converted.OpenWarnings.empty();
        anyConverted = anyConverted || converted.Written();
    }
    if (ReportLosses(Database, damage, anyConverted, messages)) whole = false;   // lines of the converter's own words only
    if (!whole) return kConversionNotWhole;
    return warned ? kConvertedWithWarnings : kConvertedWhole;
}

}  // namespace

int BatchConvert(const std::string& DatabasePath, const std::string& OutputFolder, const ProjectFileWriter& Writer,
                 std::ostream& messages) {
    // Names and texts from the command line steer no terminal.
    auto say = [&](const std::string& line) { messages << withoutControlCharacters(line) << "\n"; };
    std::string folder = OutputFolder.empty() ? ProjectFolderSetting() : OutputFolder;
    if (trim(folder).empty()) {
        say("No folder to write the project files into: name one on the command line, or set the project folder in "
            "DREV's preferences.");
        return kConversionNotWhole;
    }
    try {
        say("Writing to " + folder + ":");
        auto database = storage::OpenLegacyDatabase(DatabasePath, LegacyDatabasePassword());
        return convertAll(*database, folder, Writer, messages);
    } catch (const Error& e) {
        tellFailure(e, messages);
        return kConversionNotWhole;
    }
}

int BatchConvert(storage::LegacyDatabase& Database, const std::string& OutputFolder, const ProjectFileWriter& Writer,
                 std::ostream& messages) {
    messages << "Writing to " << withoutControlCharacters(OutputFolder) << ":\n";
    try {
        return convertAll(Database, OutputFolder, Writer, messages);
    } catch (const Error& e) {
        tellFailure(e, messages);
        return kConversionNotWhole;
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
