// Whose reports a run writes, replaces and removes, and which reports Results shows: a
// report names its project file from its own folder, so that a project folder moved,
// renamed, copied or reached by another path keeps its reports; a case's reports follow it
// when another case is removed; they show only the design they were calculated from; and a
// run writes through a link only into its own report.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "drev/rules/settings/report_identity.h"
#include "drev/storage/deep_copy.h"
#include "drev/test/left_temporaries.h"
#include "drev/test/report_pages.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;

class ReportOwners : public CalculationRunTest {
protected:
    // Project "Plant" of the brackish case, saved as the file `file` (and opened from it),
    // with the project folder where the program keeps projects and reports.
    std::shared_ptr<cDREVProject> plantSavedAs(const fs::path& file) {
        auto p = projectOf(brackishDesign());
        p->Proj_Name("Plant");
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(storage::cDREVMain().SaveProject(p, file.string()));
        rules::state().UnsavedReports.clear();
        return openProject(file.string());
    }
    // The project saved again to its file, opened from `file` (the same or a moved one) with
    // the project folder where a file dialog leaves it: the file's folder.
    std::shared_ptr<cDREVProject> saveThenOpen(const std::shared_ptr<cDREVProject>& p, const fs::path& file) {
        EXPECT_TRUE(storage::cDREVMain().SaveProject(p, storage::state().ProjectFile));
        ClaimUnsavedReports(storage::state().ProjectFile);
        return openFrom(file);
    }
    std::shared_ptr<cDREVProject> openFrom(const fs::path& file) {
        rules::state().UnsavedReports.clear();
        rules::state().ProjectDir = file.parent_path().string();
        return openProject(file.string());
    }
    static CaseReports reportsOf(const std::shared_ptr<cDREVProject>& p, std::int16_t position = 1) {
        return FindCaseReports(p, position);
    }
    static void calculate(const std::shared_ptr<cDREVProject>& p, std::int16_t position = 1) {
        CalculationRequest r = request(p);
        r.caseNumber = position;
        ASSERT_TRUE(CalculateCase(r)) << "case " << position;
    }
    // A second case, a copy of the first, numbered 2.
    static void addSecondCase(const std::shared_ptr<cDREVProject>& p) {
        auto copy = std::make_shared<model::cDREVProjItem>();
        storage::CopyCase(p->Proj_Cases()->Item(1), copy);
        copy->ItemNum(2);
        p->Proj_Cases()->Add(copy);
    }
    // Project "Plant" of two cases saved as `plant`/P.drev, each calculated, saved and opened
    // again; `plant` is the project folder.
    std::shared_ptr<cDREVProject> twoCasesCalculatedIn(const fs::path& plant) {
        auto p = plantSavedAs(plant / "P.drev");
        rules::state().ProjectDir = plant.string();
        addSecondCase(p);
        calculate(p, 1);
        calculate(p, 2);
        return saveThenOpen(p, plant / "P.drev");
    }
};

// A folder moved or renamed together with the project file keeps its reports: Results shows
// them from their new place, and the next run replaces them under their names.
TEST_F(ReportOwners, AProjectFolderMovedWholeKeepsShowingAndReplacingItsReports) {
    const fs::path plant = folder() / "Documents" / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    const std::string first = ReadReportIdentity(plant / "Plant01.html")->calculation;
    p = saveThenOpen(p, plant / "P.drev");
    ASSERT_EQ(reportsOf(p).state, CaseReportsState::Current);

    fs::path current = plant;
    for (const fs::path& moved : {folder() / "Documents" / "Plant 2024", folder() / "media" / "USB STICK" / "Kläranlage Ü"}) {
        fs::create_directories(moved.parent_path());
        fs::rename(current, moved);
        current = moved;
        p = openFrom(moved / "P.drev");
        const CaseReports shown = reportsOf(p);
        EXPECT_EQ(shown.state, CaseReportsState::Current) << moved;
        EXPECT_EQ(shown.detailed, (moved / "Plant01.html").string());
        EXPECT_EQ(shown.overview, (moved / "Plant01Overview.html").string());

        calculate(p);
        EXPECT_EQ(filesIn(moved), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}))
            << "replaced under their names, no _02";
        EXPECT_NE(ReadReportIdentity(moved / "Plant01.html")->calculation, first);
        EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (moved / "Plant01").string());
        p = saveThenOpen(p, moved / "P.drev");
        EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
    }
}

// A folder copied whole: the copy's reports are the copy's, the original's the original's;
// a run of the copy leaves the original's as they are.
TEST_F(ReportOwners, ACopiedFoldersReportsAreTheCopysAndTheOriginalKeepsItsOwn) {
    const fs::path plant = folder() / "Plant", copy = folder() / "Copy of Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    p = saveThenOpen(p, plant / "P.drev");
    fs::copy(plant, copy, fs::copy_options::recursive);
    const std::string original = contents(plant / "Plant01.html");

    p = openFrom(copy / "P.drev");
    EXPECT_EQ(reportsOf(p).detailed, (copy / "Plant01.html").string());
    calculate(p);
    EXPECT_EQ(contents(plant / "Plant01.html"), original);
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}));
    EXPECT_EQ(filesIn(copy), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}));

    p = openFrom(plant / "P.drev");
    EXPECT_EQ(reportsOf(p).detailed, (plant / "Plant01.html").string()) << "the original still shows its own";
}

// The same folder reached through a link: the reports are the project's either way.
TEST_F(ReportOwners, AFolderReachedThroughALinkKeepsItsReports) {
    const fs::path plant = folder() / "Plant", link = folder() / "Shared plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    p = saveThenOpen(p, plant / "P.drev");
    fs::create_directory_symlink(plant, link);

    p = openFrom(link / "P.drev");
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
    calculate(p);
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}));
}

// A report tells nothing of the disk beyond its own folder: the project file seen from the
// report's folder, or a digest of the way to it.
TEST_F(ReportOwners, AReportNamesItsProjectFileOnlyFromItsOwnFolder) {
    struct Case {
        fs::path projectFile;
        std::string reference;   // "" for a digest
    };
    const fs::path reports = folder() / "Documents";
    for (const Case& c : {Case{reports / "P.drev", "P.drev"}, Case{reports / "A" / "P.drev", "A/P.drev"},
                          Case{reports / "#1.drev", "./#1.drev"}, Case{folder() / "P.drev", ""},
                          Case{folder() / "Clients" / "Ana" / "P.drev", ""}}) {
        const std::string reference = ProjectReference(reports, c.projectFile.string());
        if (!c.reference.empty()) {
            EXPECT_EQ(reference, c.reference);
        } else {
            EXPECT_EQ(reference.size(), 65U) << reference;
            EXPECT_EQ(reference.find_first_not_of("0123456789abcdef", 1), std::string::npos) << reference;
        }
        EXPECT_TRUE(NamesProjectFile({reference, 1, "x"}, reports / "Plant01.html", c.projectFile.string()));
        EXPECT_FALSE(NamesProjectFile({reference, 1, "x"}, reports / "Plant01.html", (folder() / "Other.drev").string()));
    }

    // What a run writes into the report's head.
    const fs::path clients = folder() / "home" / "ana" / "Clients" / "Stadtwerke";
    auto p = plantSavedAs(clients / "P.drev");
    fs::create_directories(reports);
    rules::state().ProjectDir = reports.string();
    calculate(p);
    for (const char* name : {"Plant01.html", "Plant01Overview.html"}) {
        const std::string page = contents(reports / name);
        EXPECT_EQ(page.find(folder().string()), std::string::npos) << name;
        EXPECT_EQ(page.find("Clients"), std::string::npos) << name;
        EXPECT_EQ(page.find("Stadtwerke"), std::string::npos) << name;
    }
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
}

// A report written through a link names its project file from the folder where its file
// lies: the reports of T/P.drev kept in T/other and reached through links under their
// names in T are T/P.drev's, and a second project file T/other/P.drev of the same project
// does not take them (its run takes free names beside them).
TEST_F(ReportOwners, AReportWrittenThroughALinkNamesItsProjectFileFromWhereItLies) {
    const fs::path t = folder() / "T", other = t / "other";
    fs::create_directories(other);
    const auto linkReports = [&] {
        for (const char* name : {"Plant01.html", "Plant01Overview.html"})
            fs::create_symlink(fs::path("other") / name, t / name);
    };
    const auto calculateThroughTheLinks = [&](std::shared_ptr<cDREVProject>& p) {
        rules::state().ProjectDir = other.string();
        calculate(p);
        linkReports();
        rules::state().ProjectDir = t.string();
        calculate(p);
        EXPECT_TRUE(fs::is_symlink(t / "Plant01.html"));
        EXPECT_EQ(filesIn(other), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}))
            << "the second run wrote through the links";
        EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (t / "Plant01").string());
    };
    // Both ways to a report of the project: saved before the runs, and saved after them (its
    // reports claimed at the save).
    for (const bool savedFirst : {true, false}) {
        fs::remove_all(t);
        fs::create_directories(other);
        std::shared_ptr<cDREVProject> p;
        if (savedFirst) {
            p = plantSavedAs(t / "P.drev");
            calculateThroughTheLinks(p);
            p = saveThenOpen(p, t / "P.drev");
        } else {
            storage::state().ProjectFile.clear();
            rules::state().UnsavedReports.clear();
            p = projectOf(brackishDesign());
            p->Proj_Name("Plant");
            calculateThroughTheLinks(p);
            storage::state().ProjectFile = (t / "P.drev").string();
            p = saveThenOpen(p, t / "P.drev");
        }
        for (const char* name : {"Plant01.html", "Plant01Overview.html"}) {
            const std::optional<ReportIdentity> written = ReadReportIdentity(other / name);
            ASSERT_TRUE(written) << name;
            EXPECT_EQ(written->projectFile, ProjectReference(other, (t / "P.drev").string())) << "../P.drev as a digest";
            EXPECT_TRUE(written->projectFile.starts_with('#')) << written->projectFile;
        }
        ASSERT_EQ(reportsOf(p).state, CaseReportsState::Current) << savedFirst;
        const std::string kept = contents(other / "Plant01.html");

        fs::copy_file(t / "P.drev", other / "P.drev");
        p = openFrom(other / "P.drev");
        EXPECT_NE(reportsOf(p).state, CaseReportsState::Current) << "T/P.drev's reports are not the copy's";
        EXPECT_EQ(OwnReportFile(p, 1, false), "");
        calculate(p);
        EXPECT_EQ(contents(other / "Plant01.html"), kept);
        EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (other / "Plant01_02").string());

        p = openFrom(t / "P.drev");
        const CaseReports shown = reportsOf(p);
        EXPECT_EQ(shown.state, CaseReportsState::Current) << savedFirst;
        EXPECT_TRUE(fs::equivalent(shown.detailed, other / "Plant01.html")) << shown.detailed;
    }
}

// A report the engineer moved into a shared folder and linked back under its name was
// written as seen from the link's folder: it stays the project's, and its next run writes
// it through the link as seen from the shared folder, where it lies.
TEST_F(ReportOwners, AReportMovedAwayAndLinkedBackStaysTheProjectsAndIsWrittenFromWhereItLies) {
    const fs::path plant = folder() / "Plant", shared = folder() / "shared";
    fs::create_directories(shared);
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    p = saveThenOpen(p, plant / "P.drev");
    fs::rename(plant / "Plant01Overview.html", shared / "Plant01Overview.html");
    fs::create_symlink(shared / "Plant01Overview.html", plant / "Plant01Overview.html");
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);

    calculate(p);
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}));
    EXPECT_TRUE(fs::is_symlink(plant / "Plant01Overview.html"));
    const ReportIdentity detailed = *ReadReportIdentity(plant / "Plant01.html");
    const ReportIdentity overview = *ReadReportIdentity(shared / "Plant01Overview.html");
    EXPECT_EQ(detailed.projectFile, "P.drev");
    EXPECT_EQ(overview.projectFile, ProjectReference(shared, (plant / "P.drev").string()));
    EXPECT_EQ(overview.calculation, detailed.calculation);
    p = saveThenOpen(p, plant / "P.drev");
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
    EXPECT_EQ(reportsOf(p).overview, (plant / "Plant01Overview.html").string());
}

// Only the forms the program writes name a project file: the file seen from the report's
// folder going down ("P.drev", "A/P.drev", "./#1.drev"), "#" and a digest of the way up, the
// previous version's absolute path. Every other way to the same file names none.
TEST_F(ReportOwners, OnlyTheFormsTheProgramWritesNameAProjectFile) {
    const fs::path t = folder() / "T", sub = t / "sub";
    const fs::path p = t / "P.drev", a = t / "A" / "P.drev", ab = t / "A" / "B" / "P.drev", hash = t / "#1.drev";
    fs::create_directories(sub);
    fs::create_directories(ab.parent_path());
    for (const fs::path& file : {p, a, ab, hash}) write(file, "project");
    const std::string digest = ProjectReference(sub, p.string());
    std::string upper = digest;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string absolute = ResolvedPath(p).string();

    struct Form {
        fs::path reportFolder, projectFile;
        std::string reference;
        bool names;
    };
    std::vector<Form> forms = {
        {t, p, "P.drev", true},
        {t, a, "A/P.drev", true},
        {t, ab, "A/B/P.drev", true},
        {t, hash, "./#1.drev", true},
        {sub, p, digest, true},
        {t, p, absolute, true},
        {sub, p, "../P.drev", false},
        {sub, p, "../sub/../P.drev", false},
        {t, p, "./P.drev", false},
        {t, p, "A/../P.drev", false},
        {t, a, "A/./P.drev", false},
        {t, a, "A//P.drev", false},
        {t, a, "A\\P.drev", false},
        {t, p, "P.drev/", false},
        {t, hash, "#1.drev", false},
        {sub, p, upper, false},
        {sub, p, "#" + digest.substr(2), false},
        {t, p, (t / "sub" / ".." / "P.drev").string(), false},
        {t, p, t.string() + "//P.drev", false},
        {t, p, "", false},
    };
    // Every way down that the program writes, varied into a way it never writes that leads
    // to the same file.
    for (const fs::path& file : {p, a, ab, hash}) {
        const std::string written = ProjectReference(t, file.string());
        const std::string plain = written.starts_with("./") ? written.substr(2) : written;
        const std::size_t slash = plain.find('/');
        for (const std::string& varied :
             {"./" + plain, "././" + plain, "sub/../" + plain, "A/../" + plain, "../T/" + plain, ".//" + plain,
              slash == std::string::npos ? "./" + plain : plain.substr(0, slash) + "/./" + plain.substr(slash + 1),
              slash == std::string::npos ? "sub/../" + plain : plain.substr(0, slash) + "//" + plain.substr(slash + 1)}) {
            if (varied == written) continue;
            std::error_code error;
            ASSERT_TRUE(fs::equivalent(t / varied, file, error)) << varied << " leads to " << file;
            forms.push_back({t, file, varied, false});
        }
    }
    for (const Form& form : forms) {
        const fs::path report = form.reportFolder / "Plant01.html";
        EXPECT_EQ(NamesProjectFile({form.reference, 1, "x"}, report, form.projectFile.string()), form.names)
            << form.reference << " from " << form.reportFolder << " for " << form.projectFile;
        // The program writes only forms that name its file.
        if (form.names && !IsAbsoluteReference(form.reference))
            EXPECT_EQ(ProjectReference(form.reportFolder, form.projectFile.string()), form.reference);
    }

    // A name with a backslash is written as a digest: no form the program writes is refused.
    const fs::path backslash = t / "A\\B.drev";
    write(backslash, "project");
    const std::string reference = ProjectReference(t, backslash.string());
    EXPECT_EQ(reference.size(), 65U) << reference;
    EXPECT_EQ(reference.front(), '#') << reference;
    EXPECT_TRUE(NamesProjectFile({reference, 1, "x"}, t / "Plant01.html", backslash.string()));
}

// A report whose reference is no form the program writes is not the project's: Results does
// not show it, and the project's next run neither replaces nor removes it.
TEST_F(ReportOwners, AReportOfAReferenceTheProgramNeverWritesIsNeitherShownNorRemoved) {
    const fs::path t = folder() / "T", sub = t / "sub";
    fs::create_directories(sub);
    auto p = plantSavedAs(t / "P.drev");
    rules::state().ProjectDir = sub.string();
    calculate(p);
    p = saveThenOpen(p, t / "P.drev");
    rules::state().ProjectDir = sub.string();
    ASSERT_EQ(reportsOf(p).state, CaseReportsState::Current);
    // The reports made to name "../P.drev", which leads to the project file.
    std::vector<std::string> before;
    for (const char* name : {"Plant01.html", "Plant01Overview.html"}) {
        ReportIdentity identity = *ReadReportIdentity(sub / name);
        identity.projectFile = "../P.drev";
        write(sub / name, WithReportIdentity(contents(sub / name), identity));
        before.push_back(contents(sub / name));
    }
    EXPECT_NE(reportsOf(p).state, CaseReportsState::Current);
    EXPECT_EQ(OwnReportFile(p, 1, false), "");

    // A run into the same folder takes a free name; one into another leaves them too.
    calculate(p);
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (sub / "Plant01_02").string());
    rules::state().ProjectDir = t.string();
    calculate(p);
    EXPECT_EQ(filesIn(sub), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}))
        << "the pair _02 went as the case's own, the other pair stays";
    EXPECT_EQ(contents(sub / "Plant01.html"), before[0]);
    EXPECT_EQ(contents(sub / "Plant01Overview.html"), before[1]);
}

// Removing a case renumbers the cases after it; their reports stay theirs, and the next run
// of a renumbered case writes the names of its new number.
TEST_F(ReportOwners, ACaseRenumberedByARemovalKeepsItsReports) {
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    addSecondCase(p);
    calculate(p, 1);
    calculate(p, 2);
    p = saveThenOpen(p, plant / "P.drev");
    // Case 1 goes, case 2 becomes case 1 (as the entry form's delete leaves them).
    p->Proj_Cases()->Remove(1);
    p->Proj_Cases()->Item(1)->ItemNum(1);
    const CaseReports renumbered = reportsOf(p);
    EXPECT_EQ(renumbered.state, CaseReportsState::Current);
    EXPECT_EQ(renumbered.detailed, (plant / "Plant02.html").string());
    p = saveThenOpen(p, plant / "P.drev");
    EXPECT_EQ(reportsOf(p).detailed, (plant / "Plant02.html").string()) << "saved and opened again";

    calculate(p);
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}))
        << "the removed case's reports replaced under the case's new number, its old ones gone";
    EXPECT_EQ(reportsOf(p).detailed, (plant / "Plant01.html").string());
}

// A report of the project that another case records is that case's: a run of a case whose
// names it holds takes a free name beside it.
TEST_F(ReportOwners, AnotherCasesReportsKeepTheirNames) {
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    addSecondCase(p);
    calculate(p, 2);
    // Case 2 is now number 1 (the first removed), and a new case 2 is added and calculated.
    p->Proj_Cases()->Remove(1);
    p->Proj_Cases()->Item(1)->ItemNum(1);
    addSecondCase(p);
    const std::string before = contents(plant / "Plant02.html");
    calculate(p, 2);
    EXPECT_EQ(contents(plant / "Plant02.html"), before);
    EXPECT_EQ(p->Proj_Cases()->Item(2)->ResultFileName(), (plant / "Plant02_02").string());
    EXPECT_EQ(reportsOf(p, 1).detailed, (plant / "Plant02.html").string());
    EXPECT_EQ(reportsOf(p, 2).detailed, (plant / "Plant02_02.html").string());
}

// Results shows a case's reports only while they show its design: a change of the design
// takes the case's mark, a file holds the mark of the calculation it was saved with, and
// a calculation not saved leaves reports that the file's case does not stand on.
TEST_F(ReportOwners, ReportsShowOnlyTheDesignTheyWereCalculatedFrom) {
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    p = saveThenOpen(p, plant / "P.drev");
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current) << "saved and opened " << again + 1 << " times";
        p = saveThenOpen(p, plant / "P.drev");
    }

    // Another design calculated, then left without saving: the file's case was not
    // calculated as the reports on disk show.
    auto item = p->Proj_Cases()->Item(1);
    passOf(p)->Recovery(0.70);
    DesignChanged(*item);
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::OtherDesign) << "the design changed since";
    calculate(p);
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
    p = openFrom(plant / "P.drev");
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::OtherDesign);
    EXPECT_EQ(std::string(NoResultsText(CaseReportsState::OtherDesign)),
              "Results are not available. The reports on disk were calculated from another design of this case; "
              "calculating the case again makes its reports.");
    calculate(p);
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
}

// The reports of Plant01 in `plant` as an earlier version wrote them: without an identity,
// or (the previous version) naming the project file by its absolute path; the file's case
// records no calculation.
enum class EarlierReports { WithoutIdentity, AbsolutePath };
std::shared_ptr<cDREVProject> asEarlierVersion(const std::shared_ptr<cDREVProject>& p, const fs::path& plant,
                                               EarlierReports kind) {
    static const std::regex meta(R"(<meta name="drev-report" content="[^"]*"/>)");
    const fs::path file = plant / "P.drev";
    for (const char* name : {"Plant01.html", "Plant01Overview.html"}) {
        const std::string page = contents(plant / name);
        const std::optional<ReportIdentity> identity = ReadReportIdentity(plant / name);
        EXPECT_TRUE(identity) << name;
        write(plant / name, kind == EarlierReports::WithoutIdentity
                                ? std::regex_replace(page, meta, "")
                                : WithReportIdentity(page, {ProjectFileIdentity(file.string()), 1, identity->calculation}));
    }
    EXPECT_EQ(ReadReportIdentity(plant / "Plant01.html").has_value(), kind == EarlierReports::AbsolutePath);
    p->Proj_Cases()->Item(1)->ResultCalculation("");
    EXPECT_TRUE(storage::cDREVMain().SaveProject(p, file.string()));
    rules::state().UnsavedReports.clear();
    return openProject(file.string());
}

// Reports of an earlier version carry no mark of their case's: they show the case until its
// design changes, and once it has, no longer, also after the project is saved and opened
// again; a case left unchanged keeps showing them across saves. A run shows the case again.
TEST_F(ReportOwners, ReportsOfAnEarlierVersionShowTheCaseOnlyUntilItsDesignChanges) {
    for (EarlierReports kind : {EarlierReports::WithoutIdentity, EarlierReports::AbsolutePath}) {
        for (bool changed : {false, true}) {
            const std::string what = std::string(kind == EarlierReports::WithoutIdentity ? "without identity" : "absolute path") +
                                     (changed ? ", design changed" : ", unchanged");
            const fs::path plant = folder() / ("Plant " + std::to_string(static_cast<int>(kind)) + (changed ? " changed" : ""));
            auto p = plantSavedAs(plant / "P.drev");
            rules::state().ProjectDir = plant.string();
            calculate(p);
            p = asEarlierVersion(p, plant, kind);
            ASSERT_EQ(reportsOf(p).state, CaseReportsState::Current) << what;
            EXPECT_EQ(reportsOf(p).detailed, (plant / "Plant01.html").string()) << what;
            if (changed) {
                passOf(p)->Recovery(0.70);
                DesignChanged(*p->Proj_Cases()->Item(1));
            }
            for (int opened = 0; opened < 3; ++opened) {
                const CaseReports shown = reportsOf(p);
                EXPECT_EQ(shown.state, changed ? CaseReportsState::ChangedSince : CaseReportsState::Current)
                    << what << ", saved and opened " << opened << " times";
                EXPECT_EQ(shown.detailed.empty(), changed) << what;
                EXPECT_EQ(shown.overview.empty(), changed) << what;
                EXPECT_EQ(OwnReportFile(p, 1, false).empty(), changed) << what;
                EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultCalculation(), changed ? kDesignChangedMark : "") << what;
                p = saveThenOpen(p, plant / "P.drev");
            }
            calculate(p);
            EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current) << what << ", calculated again";
            EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"})) << what;
        }
    }
    EXPECT_EQ(std::string(NoResultsText(CaseReportsState::ChangedSince)),
              "Results are not available. The reports on disk were calculated before the design of this case was "
              "changed; calculating the case again makes its reports.");
}

// A project folder of an earlier version moved whole, its reports without identity with it:
// Results shows the reports beside the project file, although the case records them in the
// folder it came from; and once a copy of the project with reports of its own stands in that
// folder again, still the ones beside the project file.
TEST_F(ReportOwners, AnEarlierVersionsFolderMovedWholeShowsTheReportsBesideItsProjectFile) {
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    p = asEarlierVersion(p, plant, EarlierReports::WithoutIdentity);
    const std::string recorded = p->Proj_Cases()->Item(1)->ResultFileName();
    ASSERT_EQ(recorded, (plant / "Plant01").string());

    const fs::path moved = folder() / "Plant 2024";
    fs::rename(plant, moved);
    p = openFrom(moved / "P.drev");
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), recorded);
    for (const char* when : {"moved", "a copy back in the old folder"}) {
        const CaseReports shown = reportsOf(p);
        EXPECT_EQ(shown.state, CaseReportsState::Current) << when;
        EXPECT_EQ(shown.detailed, (moved / "Plant01.html").string()) << when;
        EXPECT_EQ(shown.overview, (moved / "Plant01Overview.html").string()) << when;
        if (std::string(when) == "moved") fs::copy(moved, plant, fs::copy_options::recursive);
    }
    // A report of this version beside the project file stands for the case's reports as well.
    calculate(p);
    EXPECT_EQ(reportsOf(p).detailed, (moved / "Plant01.html").string());
    EXPECT_TRUE(ReadReportIdentity(moved / "Plant01.html"));
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}))
        << "the copy's reports are not this project's to remove";
    EXPECT_FALSE(ReadReportIdentity(plant / "Plant01.html")) << "the copy's reports are not this project's to replace";
}

// Reports under the case's names that name another project file (a copy saved under another
// name, a project received, the previous version's path of another file) are not the case's,
// and Results says so; a file of an earlier version under a name that is not the case's own,
// and reports that are gone, give no reason.
TEST_F(ReportOwners, ReportsOfAnotherProjectFileAreToldAsSuch) {
    const fs::path plant = folder() / "Plant";
    auto a = plantSavedAs(plant / "A.drev");
    rules::state().ProjectDir = plant.string();
    calculate(a);
    const std::string page = contents(plant / "Plant01.html");
    static const std::regex meta(R"(<meta name="drev-report" content="[^"]*"/>)");
    struct Case {
        const char* what;
        std::optional<std::string> reference;   // none: no identity
        const char* name;                       // the report names the case records
        bool onDisk;
        CaseReportsState state;
    };
    const std::string otherFile = (folder() / "elsewhere" / "A.drev").string();
    for (const Case& c : {Case{"a copy saved as B.drev", "A.drev", "Plant01", true, CaseReportsState::OtherProject},
                          Case{"a project received", "P.drev", "Plant01", true, CaseReportsState::OtherProject},
                          Case{"another file's absolute path", otherFile, "Plant01", true, CaseReportsState::OtherProject},
                          Case{"a digest of another way", "#0123", "Plant01", true, CaseReportsState::OtherProject},
                          Case{"this file's", "B.drev", "Plant01", true, CaseReportsState::Current},
                          Case{"no identity, not the case's name", std::nullopt, "Budget01", true, CaseReportsState::None},
                          Case{"gone", "A.drev", "Gone01", false, CaseReportsState::None}}) {
        if (c.onDisk)
            for (const std::string& name : {std::string(c.name) + ".html", std::string(c.name) + "Overview.html"})
                write(plant / name, c.reference ? WithReportIdentity(page, {*c.reference, 1, "run"}) : std::regex_replace(page, meta, ""));
        auto b = plantSavedAs(plant / "B.drev");
        auto item = b->Proj_Cases()->Item(1);
        item->ResultFileName((plant / c.name).string());
        item->ResultOverviewFileName((plant / c.name).string() + "Overview");
        item->ResultCalculation("run");
        EXPECT_EQ(reportsOf(b).state, c.state) << c.what;
        EXPECT_EQ(OwnReportFile(b, 1, false).empty(), c.state != CaseReportsState::Current) << c.what;
    }
    EXPECT_EQ(std::string(NoResultsText(CaseReportsState::OtherProject)),
              "Results are not available. The reports on disk under this case's names were written for another "
              "project file; calculating the case again makes this project's own reports.");
}

// What stands under the names a case records, by its content: a run replaces or removes
// only a report of this program that is the project's (of this version, or of an earlier
// version whose header shows the project's name), and Results shows only such a one. The
// user's notes or page (also with a report's title), another project's report, a folder
// and a link to any of them stay as they are, the run takes a free name beside them, and
// Results says why it shows none: under the run's own names, and recorded in another folder
// (a project received, or of an earlier version).
TEST_F(ReportOwners, ARunReplacesAndResultsShowsOnlyTheProjectsOwnReports) {
    enum class Kind { ThisVersion, EarlierVersion, EarlierOfAnotherName, AnotherProjects, UsersText, UsersPage, Folder, Link };
    struct Case {
        const char* what;
        Kind kind;
        CaseReportsState state;   // what Results finds
        bool replaced;            // the run writes over it (under the run's own names) or takes it away (elsewhere)
    };
    const std::vector<Case> cases = {
        {"a report of this version", Kind::ThisVersion, CaseReportsState::Current, true},
        {"a report of an earlier version", Kind::EarlierVersion, CaseReportsState::Current, true},
        {"an earlier version's report of another project name", Kind::EarlierOfAnotherName, CaseReportsState::None, false},
        {"another project file's report", Kind::AnotherProjects, CaseReportsState::OtherProject, false},
        {"the user's text", Kind::UsersText, CaseReportsState::NotReport, false},
        {"the user's page", Kind::UsersPage, CaseReportsState::NotReport, false},
        {"a folder", Kind::Folder, CaseReportsState::NotReport, false},
        {"a link to the user's text", Kind::Link, CaseReportsState::NotReport, false},
    };
    const std::string usersPage =
        "<!DOCTYPE html>\n<html><head><title>Detailed design report – Plant, case 1</title></head>\n"
        "<body><h1>My plant page</h1><p>Visit of the well field, 3 March.</p></body></html>\n";
    // What stands under `file` (a detailed or an overview report's name) for the case.
    const auto make = [&](Kind kind, const fs::path& file, const fs::path& projectFile) {
        switch (kind) {
        case Kind::ThisVersion:
            drev::test::writeStylesheetPage(file, "Plant");
            write(file, WithReportIdentity(contents(file), {ReportReference(file, projectFile.string()), 1, "run"}));
            break;
        case Kind::EarlierVersion: drev::test::writeStylesheetPage(file, " Plant "); break;
        case Kind::EarlierOfAnotherName: drev::test::writeStylesheetPage(file, "Another plant"); break;
        case Kind::AnotherProjects:
            drev::test::writeStylesheetPage(file, "Plant");
            write(file, WithReportIdentity(contents(file), {"Other.drev", 1, "run"}));
            break;
        case Kind::UsersText: write(file, "Plant: pretreatment with 3 mg/l antiscalant.\n"); break;
        case Kind::UsersPage: write(file, usersPage); break;
        case Kind::Folder:
            fs::create_directories(file);
            write(file / "kept.txt", "in the way");
            break;
        case Kind::Link:
            write(file.string() + ".txt", "my notes");
            fs::create_symlink(file.filename().string() + ".txt", file);
            break;
        }
    };
    // What stands under a name, to compare before and after: the bytes of a file (through a
    // link), what a link names, a folder's file.
    const auto standing = [](const fs::path& file) -> std::string {
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(file, error))) return "link to " + fs::read_symlink(file).string() + ": " + contents(file);
        if (fs::is_directory(file, error)) return "folder holding " + contents(file / "kept.txt");
        return fs::exists(file, error) ? contents(file) : std::string("nothing");
    };
    for (const Case& c : cases) {
        for (const bool elsewhere : {false, true}) {
            const std::string what = std::string(c.what) + (elsewhere ? ", recorded in another folder" : ", under the run's names");
            const fs::path plant = folder() / (std::string("Plant ") + std::to_string(&c - cases.data()) + (elsewhere ? " elsewhere" : ""));
            const fs::path other = elsewhere ? fs::path(plant.string() + " received") : plant;
            fs::create_directories(other);
            auto p = plantSavedAs(plant / "P.drev");
            rules::state().ProjectDir = plant.string();
            auto item = p->Proj_Cases()->Item(1);
            for (const char* name : {"Plant01.html", "Plant01Overview.html"}) make(c.kind, other / name, plant / "P.drev");
            item->ResultFileName((other / "Plant01").string());
            item->ResultOverviewFileName((other / "Plant01Overview").string());
            item->ResultCalculation(c.kind == Kind::ThisVersion ? "run" : "");
            const std::string before = standing(other / "Plant01.html"), overviewBefore = standing(other / "Plant01Overview.html");

            const CaseReports shown = reportsOf(p);
            EXPECT_EQ(shown.state, c.state) << what;
            EXPECT_EQ(shown.detailed, c.state == CaseReportsState::Current ? (other / "Plant01.html").string() : "") << what;
            EXPECT_EQ(shown.overview, c.state == CaseReportsState::Current ? (other / "Plant01Overview.html").string() : "") << what;

            calculate(p);
            const bool ownName = elsewhere || c.replaced;
            EXPECT_EQ(item->ResultFileName(), (plant / (ownName ? "Plant01" : "Plant01_02")).string()) << what;
            EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current) << what;
            if (c.replaced && !elsewhere) continue;   // the run's reports now
            if (c.replaced && c.kind == Kind::ThisVersion) {
                EXPECT_FALSE(fs::exists(other / "Plant01.html")) << what << ": the case's own earlier report goes";
                continue;
            }
            EXPECT_EQ(standing(other / "Plant01.html"), before) << what;
            EXPECT_EQ(standing(other / "Plant01Overview.html"), overviewBefore) << what;
        }
    }
    EXPECT_EQ(std::string(NoResultsText(CaseReportsState::NotReport)),
              "Results are not available. The file under this case's report name is not a report of this program (a "
              "file of your own, or of another program's); calculating the case makes its own reports and leaves that "
              "file as it is.");
}

// A report of this project file that another case wrote and records, recorded by this case
// too (by hand, or as the previous version's by that case's number), is told as another
// case's, not another project file's.
TEST_F(ReportOwners, AnotherCasesReportIsToldAsSuch) {
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    addSecondCase(p);
    calculate(p, 2);
    auto first = p->Proj_Cases()->Item(1);
    first->ResultFileName((plant / "Plant02").string());
    first->ResultOverviewFileName((plant / "Plant02Overview").string());
    EXPECT_EQ(reportsOf(p, 1).state, CaseReportsState::OtherCase) << "written for this file by case 2, which records it";
    EXPECT_EQ(reportsOf(p, 2).state, CaseReportsState::Current);

    // The previous version named the project file by its absolute path and the case by its
    // number.
    static const std::regex meta(R"(<meta name="drev-report" content="[^"]*"/>)");
    for (const char* name : {"Plant02.html", "Plant02Overview.html"})
        write(plant / name, WithReportIdentity(std::regex_replace(contents(plant / name), meta, ""),
                                               {ProjectFileIdentity((plant / "P.drev").string()), 2, "earlier"}));
    first->ResultCalculation("");
    p->Proj_Cases()->Item(2)->ResultFileName("");
    EXPECT_EQ(reportsOf(p, 1).state, CaseReportsState::OtherCase) << "the previous version's report of case 2";
    EXPECT_EQ(std::string(NoResultsText(CaseReportsState::OtherCase)),
              "Results are not available. The reports on disk under this case's names were written for another case of "
              "this project file; calculating this case again makes its own reports.");
}

// Links under case 1's report names that lead to case 2's reports (relative or absolute,
// under either name or both, to either of case 2's reports): case 1's run never writes
// through them, and case 2's reports keep their bytes; the links stay, and the run takes
// free names. Results shows case 2's reports as case 2's, and case 1's new ones as its own.
TEST_F(ReportOwners, ALinkToAnotherCasesReportIsNeverWrittenThrough) {
    struct Link {
        const char* name;     // case 1's
        const char* target;   // case 2's
    };
    const std::vector<std::vector<Link>> layouts = {
        {{"Plant01.html", "Plant02.html"}, {"Plant01Overview.html", "Plant02Overview.html"}},
        {{"Plant01.html", "Plant02.html"}},
        {{"Plant01Overview.html", "Plant02Overview.html"}},
        {{"Plant01.html", "Plant02Overview.html"}, {"Plant01Overview.html", "Plant02.html"}},
    };
    int layout = 0;
    for (const std::vector<Link>& links : layouts)
        for (const bool absolute : {false, true}) {
            SCOPED_TRACE("layout " + std::to_string(layout++) + (absolute ? ", absolute" : ", relative"));
            const fs::path plant = folder() / ("Plant" + std::to_string(layout) + (absolute ? "a" : "r"));
            auto p = twoCasesCalculatedIn(plant);
            const std::string detailed2 = contents(plant / "Plant02.html"), overview2 = contents(plant / "Plant02Overview.html");
            for (const Link& link : links) {
                fs::remove(plant / link.name);
                fs::create_symlink(absolute ? plant / link.target : fs::path(link.target), plant / link.name);
            }

            calculate(p, 1);
            EXPECT_EQ(contents(plant / "Plant02.html"), detailed2);
            EXPECT_EQ(contents(plant / "Plant02Overview.html"), overview2);
            for (const Link& link : links) EXPECT_TRUE(fs::is_symlink(plant / link.name)) << link.name;
            EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (plant / "Plant01_02").string());
            EXPECT_EQ(reportsOf(p, 1).detailed, (plant / "Plant01_02.html").string());
            EXPECT_EQ(reportsOf(p, 2).detailed, (plant / "Plant02.html").string());
        }
}

// Case 2's reports copied under case 1's names are this project's reports of case 2, and
// Results says so (not that they show another design of case 1); case 1's next run may
// replace the copies, and nothing of case 2's own files changes.
TEST_F(ReportOwners, ACopyOfAnotherCasesReportsIsToldAsThatCases) {
    const fs::path plant = folder() / "Plant";
    auto p = twoCasesCalculatedIn(plant);
    const std::string detailed2 = contents(plant / "Plant02.html"), overview2 = contents(plant / "Plant02Overview.html");
    for (const char* kind : {".html", "Overview.html"})
        fs::copy_file(plant / ("Plant02" + std::string(kind)), plant / ("Plant01" + std::string(kind)),
                      fs::copy_options::overwrite_existing);
    EXPECT_EQ(reportsOf(p, 1).state, CaseReportsState::OtherCase);
    EXPECT_EQ(reportsOf(p, 2).state, CaseReportsState::Current);

    calculate(p, 1);
    EXPECT_EQ(reportsOf(p, 1).state, CaseReportsState::Current);
    EXPECT_EQ(contents(plant / "Plant02.html"), detailed2);
    EXPECT_EQ(contents(plant / "Plant02Overview.html"), overview2);
    EXPECT_EQ(reportsOf(p, 2).detailed, (plant / "Plant02.html").string());
}

// A run ended between its two replacements leaves reports of two calculations: they show
// as no pair, and the next run puts them back in step.
TEST_F(ReportOwners, ReportsOfTwoCalculationsShowAsNoPairUntilTheNextRun) {
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    calculate(p);
    const std::string earlierOverview = contents(plant / "Plant01Overview.html");
    calculate(p);
    write(plant / "Plant01Overview.html", earlierOverview);
    for (bool reopened : {false, true}) {
        EXPECT_EQ(reportsOf(p).state, CaseReportsState::Mixed) << reopened;
        EXPECT_EQ(OwnReportFile(p, 1, false), "");
        p = saveThenOpen(p, plant / "P.drev");
    }
    calculate(p);
    EXPECT_EQ(reportsOf(p).state, CaseReportsState::Current);
    EXPECT_EQ(ReadReportIdentity(plant / "Plant01.html")->calculation,
              ReadReportIdentity(plant / "Plant01Overview.html")->calculation);
}

// A project opened where its file is not the project folder writes its reports to the
// project folder; once it is saved, its runs write beside the file and take the earlier
// pair away wherever the case recorded it.
TEST_F(ReportOwners, ARunRemovesTheCasesOwnReportsWhereverItRecordedThem) {
    const fs::path documents = folder() / "Documents";
    auto p = plantSavedAs(documents / "A" / "P.drev");
    rules::state().ProjectDir = documents.string();   // the settings' folder, as for a file of the command line
    calculate(p);
    EXPECT_EQ(ReadReportIdentity(documents / "Plant01.html")->projectFile, "A/P.drev");
    p = saveThenOpen(p, documents / "A" / "P.drev");
    calculate(p);
    EXPECT_EQ(filesIn(documents), std::vector<std::string>{"A"}) << "the first pair is gone";
    EXPECT_EQ(filesIn(documents / "A"), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html"}));
}

// A link under a report's name is written through only when it leads to this case's own
// report; a link to anything else, or to nothing, stays as it is, and so does the file it
// names, and the run takes a free name.
TEST_F(ReportOwners, ALinkUnderAReportsNameLeadsTheRunOnlyIntoTheCasesOwnReport) {
    const fs::path plant = folder() / "Plant", elsewhere = folder() / "elsewhere";
    fs::create_directories(elsewhere);
    write(elsewhere / "notes.txt", "my notes");
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    fs::create_symlink("../elsewhere/notes.txt", plant / "Plant01.html");
    fs::create_symlink("../elsewhere/cron_job", plant / "Plant01Overview.html");

    calculate(p);
    EXPECT_EQ(contents(elsewhere / "notes.txt"), "my notes");
    EXPECT_EQ(filesIn(elsewhere), std::vector<std::string>{"notes.txt"}) << "no file made through a link to nothing";
    EXPECT_TRUE(fs::is_symlink(plant / "Plant01.html"));
    EXPECT_TRUE(fs::is_symlink(plant / "Plant01Overview.html"));
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (plant / "Plant01_02").string());

    // Another run: the same free name, written as the case's own.
    calculate(p);
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01Overview.html", "Plant01_02.html",
                                                        "Plant01_02Overview.html"}));
}

// A run always finds a name: past "_99" as well.
TEST_F(ReportOwners, ARunFindsAFreeNamePastTheNinetyNinth) {
    const ReportIdentity other{"Other.drev", 1, "20260101T000000Z-1"};
    const std::string page = WithReportIdentity("<html><head/><body>other design</body></html>", other);
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    write(plant / "Plant01.html", page);
    for (int k = 2; k <= 99; ++k) write(plant / ("Plant01_" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".html"), page);

    calculate(p);
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (plant / "Plant01_100").string());
}

// What a run killed under a free name left there (the temporaries of its reports, proven
// its own) goes with the next run; the user's files of names alike stay.
TEST_F(ReportOwners, TheLeftoversOfAKilledRunUnderAFreeNameGoWithTheNextRun) {
    const ReportIdentity other{"Other.drev", 1, "20260101T000000Z-1"};
    const fs::path plant = folder() / "Plant";
    auto p = plantSavedAs(plant / "P.drev");
    rules::state().ProjectDir = plant.string();
    write(plant / "Plant01.html", WithReportIdentity("<html><head/></html>", other));
    const long ended = drev::test::endedProcess();
    drev::test::leaveTemporary(plant / "Plant01_02.html", ended, "half a report");
    drev::test::leaveTemporary(plant / "Plant01_02Overview.html", ended, "half an overview");
    write(plant / "Plant01_02.html.123456.part", "my own half a report");

    calculate(p);
    EXPECT_EQ(filesIn(plant), (std::vector<std::string>{"P.drev", "Plant01.html", "Plant01_02.html",
                                                        "Plant01_02.html.123456.part", "Plant01_02Overview.html"}));
}

}  // namespace
}  // namespace drev::rules::testing
