#pragma once
// LegacyImport's shared helpers and its command-line conversion.
//
//   LegacyImport                              the conversion form
//   LegacyImport TEST                         the developer's test form
//   LegacyImport UPGRADE database folder      converts every project of the database into
//                                             the folder, with no window
//
// The first word is compared in capitals; the arguments are taken as the shell gives them,
// so paths with blanks work when quoted. An empty folder argument ("") takes the user's
// project folder from DREV's settings. The command-line conversion writes its messages to
// the standard error stream and ends with one of the statuses below.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace drev::storage {
class LegacyDatabase;
}

namespace drev::converter {

class ProjectFileWriter;
struct ProjectConversion;
struct DamagedPart;
struct DatabaseDamage;

// The exit status of LegacyImport: every project converted whole, and DREV opens each
// without a word; a project not converted or changed, anything left behind, or a failure
// that stopped the conversion; a command line that asks for nothing LegacyImport does;
// every project converted whole, but DREV warns when it opens some of them.
inline constexpr int kConvertedWhole = 0;
inline constexpr int kConversionNotWhole = 1;
inline constexpr int kCommandLineUnknown = 2;
inline constexpr int kConvertedWithWarnings = 3;

// The program's title, for its message boxes.
inline constexpr const char* kProgramTitle = "DREV Project Conversion Utility";

// One value of DREV's settings (section "Main", …), or the default when it is missing,
// unreadable or longer than 254 characters. The converter never writes a setting.
std::string RegGetString(const std::string& Section, const std::string& ValueName, const std::string& Default);
// The user's project folder: DREV's setting "ProjectFileDirectory", else the user's
// documents folder.
std::string ProjectFolderSetting();
// The password of the legacy databases: the converter's setting "DatabasePassword" of the
// section "LegacyImport" (empty when not set). Never logged or shown.
std::string LegacyDatabasePassword();

// The part of a path after its last separator ("\" or "/"): the whole path when it has
// none, the empty text when it ends with one.
std::string FileNameOfPath(const std::string& Path);
// The part before the last separator, without it; the empty text when there is none
// (C:\x\y.mdb gives C:\x, C:\y.mdb gives C:).
std::string FolderOfPath(const std::string& Path);
// The name made fit for a file name: \ becomes (, / < > become ), a double quote ', ?
// and : and | become !, * becomes +; control characters are left out, and so are the dots
// the name would begin with (which would hide the file); a name that keeps nothing but
// blanks becomes "Unnamed project". Every other character stays.
std::string SafeFileName(const std::string& Name);

// A project file name not yet used in the folder: FileName itself, else "name (2).DREV",
// "name (3).DREV" …; a name is used when a file of that name (any letter case) lay in the
// folder when it was listed, at the first name asked for, when a file of exactly that name
// lies there now, or when an earlier name returned was that one. The folder is listed once,
// so that the names of a conversion cost no more than the files it makes. A folder that
// does not exist (or is no folder) raises err::FileAccess "The output folder FOLDER does
// not exist: create it, or name a folder that exists."; it is never made.
class ProjectFileNames {
public:
    explicit ProjectFileNames(std::filesystem::path folder);
    std::filesystem::path Next(const std::string& FileName);

private:
    bool used(const std::string& name) const;
    std::filesystem::path folder_;
    bool listed_ = false;
    std::set<std::string> taken_;   // folded names: the folder's when listed, and those returned
};

// The lines of one project's conversion. A project that was not written: one line,
// "Plant.DREV not converted: " and why. A project written: "Plant.DREV created" ("Plant.DREV
// created with warnings" when DREV's open tells something of the file), then each warning
// of the open ("Plant.DREV: DREV warns when it opens the file: Case 1, pass 1, stage 1: the
// configuration data do not describe the element product …"), the changes that made it one
// DREV holds ("Plant.DREV: pass 1 of case 1 holds no stage 1 in
// the database …"), its cases left out ("Plant.DREV lacks 2 of the project's 3 cases: …"),
// each part that rows of the database which cannot be read took from it (DamageOf:
// "Plant.DREV lacks case 2: its row of tblDREVCases cannot be read (damaged); the rows that
// belong to it were left out too: …", "Plant.DREV may lack stages: rows of
// tblDREVSysStages stored next to its own cannot be read (damaged)"), and per table its
// other rows that belong to none of its cases, feed waters or passes ("Plant.DREV lacks 1
// row of tblDREVCaseFeedConc: …"). The project was converted whole when the "created"
// line and the open's warnings are its only lines.
std::vector<std::string> ProjectConversionLines(const std::string& FileName, const ProjectConversion& Converted,
                                                const std::vector<DamagedPart>& Damage);

// What the database holds of the projects that no converted project carries, each in a
// line of `messages`: every column of a field list that its table lacks, once ("The
// table … has no column …: that field is empty in every project converted"; for the
// stages' names "…: every stage converted is named as DREV names a new stage"), when
// `AnyConverted` (with no project converted there is no
// field to be empty: the line of each project says why it was not); each row of the project table that the list leaves out (a
// name or key it lacks: "The project Plant was not converted: …"); rows of the project
// tables that cannot be read (a damaged page): a row of the project table is a project
// that was not converted ("An unreadable project (a damaged row of tblDREVProject) was
// not converted"), one per row, the rows of another table are counted in one line, which
// says that the projects converted may lack some of their data unless the lines of the
// projects name all of them; pages of a table that cannot be read, and damage the reading
// library noticed in a table; rows of the other tables whose project is not in the
// project table, per table (unless projects could not be read: those are their rows).
// True when there was any. `Damage` is the database's (DamageOf), which the lines of the
// projects converted name.
bool ReportLosses(storage::LegacyDatabase& Database, const DatabaseDamage& Damage, bool AnyConverted,
                  std::ostream& messages);

// Converts every project of the database into the folder (empty: the project folder
// setting). Writes "Writing to <folder>:" and the lines of each project
// (ProjectConversionLines: "<file> created" only of a file DREV opens, or "<file> not
// converted: …") to `messages`, then what no project carries (ReportLosses); a failure
// ends the conversion with "Error <number in hexadecimal>" and the error's description,
// the projects converted before it staying written. No control character reaches
// `messages`. Returns kConvertedWhole when every project was converted whole and DREV's open
// tells nothing of any, kConvertedWithWarnings when every project was converted whole and
// the open warns of some, kConversionNotWhole otherwise (a project not written, a change, a
// case or row left out, a missing column, an unreadable row or page, a damaged table, a
// failure included).
int BatchConvert(const std::string& DatabasePath, const std::string& OutputFolder, const ProjectFileWriter& Writer,
                 std::ostream& messages);
// The same of a database already open, into an output folder named (not empty).
int BatchConvert(storage::LegacyDatabase& Database, const std::string& OutputFolder, const ProjectFileWriter& Writer,
                 std::ostream& messages);

// What the command line asks for.
enum class LaunchMode { ConversionForm, TestForm, Upgrade, Usage };
struct Launch {
    LaunchMode Mode = LaunchMode::ConversionForm;
    std::string DatabasePath;
    std::string OutputFolder;
};
// The arguments after the program name.
Launch ParseCommandLine(const std::vector<std::string>& Arguments);
// The text shown for a command line that asks for nothing this program does.
std::string UsageText();

// "Error 80040E37" and a line break, then the description: how a failed conversion is
// reported.
std::string ErrorReport(long Number, const std::string& Description, const std::string& LineBreak);

}  // namespace drev::converter
