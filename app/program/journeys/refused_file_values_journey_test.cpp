// Values of a project file that the program cannot take as they are, told in words the
// engineer can act on: values the program cannot hold or show, named as the project is
// refused whole (a count of pressure vessels below none opened without a word and a save
// dropped the stage's vessel and product; nine passes showed two and a save wrote two),
// also when the command line names it, the open project staying as it was; a project
// without a case, which opens with the case of a new project and says so; and a project
// name too long for a file name, told with the limit when Save As proposes it (the dialog
// kept its Save button disabled without a word); feed shares that the calculation takes,
// opened, calculated and saved as they were. The reproducers of fixtures/README.md.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "drev/test/project_rows.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// A project that the open refuses, named on the command line as a double-click names it:
// the message that File > Open gives, and the program goes on with a new project (a unit
// index the project cannot be converted from ended the start-up with "Program Load Error"
// and status 1).
TEST(Journey, AProjectThatCannotBeOpenedAtStartUpIsToldAndTheProgramGoesOnWithANewProject) {
    const struct {
        const char* name;
        const char* told;   // the value named, after the opening words and the path
    } files[] = {
        {"flow_unit_index_negative.drev",
         "The project: the file gives the flow unit of the project (Flow_Unit_Idx) the value \"-3\"; the flow unit is "
         "one of 1 (gpm), 2 (gpd), 3 (m3/h), 4 (m3/d)."},
        {"pressure_unit_index_negative.drev",
         "The project: the file gives the pressure unit of the project (Press_Unit_Idx) the value \"-3\"; the pressure "
         "unit is one of 1 (psig), 2 (bar)."},
        {"numpv_neg.drev",
         "Case 1, pass 1, stage 1: the file gives \"Number of Pressure Vessels in Stage\" (Configuration tab) the value "
         "\"-4\"; a stage has at least one pressure vessel (0 is read as 1)."},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Home home;
        earlierStart(home);
        const fs::path project = home.projects() / file.name;
        fs::copy_file(journeyFixture(file.name), project);
        const std::string before = contentOf(project);

        home.start({project.string()}, [&](Driver& drev) {
            EXPECT_EQ(answerMessage(drev, "OK"), "Error in GetProject() routine loading the project file: " +
                                                     project.string() + "\n\nThe file is a DREV project file, but "
                                                     "it holds values that DREV cannot hold.\n" + file.told + "\n\n");
            // A new project, not the refused one.
            const Widget form = entryForm(drev);
            EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "");
            drev.menu(form, {"mnuFile", "mnuExit"});
            exitProgram(drev, "No");
        });
        EXPECT_EQ(contentOf(project), before);
        EXPECT_EQ(contentOf(home.logFile()).find("has occurred on startup"), std::string::npos);
    }
}

// A value that the entry form cannot show is named as the project opens, and the project is
// refused whole: no half-built form, and no Save writes the project back (a case number
// below 1 gave "Subscript out of range", a recovery of 1e308 "Err # 6 … result is not a
// finite number", each over a half-built form that closed, and a Save then wrote the
// project with a new design date).
TEST(Journey, AValueTheFormCannotShowIsNamedAtOpenAndNoSaveWritesTheProject) {
    const struct {
        const char* name;
        const char* told;
    } files[] = {
        {"negative_case_number.drev",
         "The 1st case of the file: the file gives \"Case Number\" (top of the entry form) the value \"-3\"; a case "
         "number is a whole number from 1 to 32767."},
        {"recovery_1e308.drev",
         "Case 1: the file gives \"System Recovery\" (top of the entry form) the value \"1e308\", a number too large "
         "to show; a number of a project file lies between -1E+300 and 1E+300.\nCase 1, pass 1: the file gives "
         "\"Recovery\" (Configuration tab) the value \"1e308\", a number too large to show; a number of a project file "
         "lies between -1E+300 and 1E+300."},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Home home;
        earlierStart(home);
        const fs::path project = home.projects() / file.name;
        fs::copy_file(journeyFixture(file.name), project);
        const std::string before = contentOf(project);

        home.start({}, [&](Driver& drev) {
            Widget form = entryForm(drev);
            drev.menu(form, {"mnuFile", "mnuFileOpen"});
            drev.fileDialog(project);
            EXPECT_EQ(answerMessage(drev, "OK"), "Error in GetProject() routine loading the project file: " +
                                                     project.string() + "\n\nThe file is a DREV project file, but "
                                                     "it holds values that DREV cannot hold.\n" + file.told + "\n\n");
            form = entryForm(drev);
            EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "");
            // Save asks for a file: the refused project's is not the open project's.
            drev.menu(form, {"mnuFile", "mnuFileSave"});
            const Widget dialog = drev.modal("QFileDialog");
            drev.click(drev.button(dialog, "Cancel"));
            drev.settle();
            drev.menu(form, {"mnuFile", "mnuExit"});
            exitProgram(drev, "No");
        });
        EXPECT_EQ(contentOf(project), before);
    }
}

// The brackish sample with one change, written into the journey's projects folder.
fs::path changedSample(const fs::path& folder, const std::string& name,
                       const std::function<void(xml::Document&)>& change) {
    return journeys::changedSample(folder, "brackish_one_pass.drev", name, change);
}

// File > Open of a file holding what the program cannot hold (2000 feed waters without an
// analysis, nine passes, two cases numbered 1, feed shares of 150 % and -50 %) from the
// entry form of a changed project: the refusal says that the file is a DREV project file
// holding values DREV cannot hold, and names the case, the field and what it must hold, or
// the size a save would write; the open project stays as it was, with its file and its
// change, which File > Save then writes there (the first opened, and File > Save refused it
// as too large; the second showed two passes and a save wrote two; the third listed "1"
// twice and showed the first case for both; each refusal called the file damaged; the
// fourth opened, and its calculation refused the shares entered ion by ion but took them
// entered as a total).
TEST(Journey, AFileHoldingWhatTheProgramCannotHoldIsRefusedAndTheOpenProjectStays) {
    Home home;
    earlierStart(home);
    const fs::path plant = copySample("brackish_one_pass.drev", home.projects());
    const fs::path ninePasses = changedSample(home.projects(), "nine passes.drev", [](xml::Document& d) {
        xml::Node pass = d.selectSingleNode("//tblDREVSysPasses");
        for (int n = 2; n <= 9; ++n) {
            pass = test::CopyRowAfter(pass);
            pass.firstChildElement("Pass_Num").setText(std::to_string(n));
            pass.firstChildElement("Pass_ID").setText(std::to_string(n));
            pass.firstChildElement("Pass_Name").setText("Pass " + std::to_string(n));
        }
    });
    const fs::path twoCases = changedSample(home.projects(), "two cases numbered 1.drev", [](xml::Document& d) {
        test::CopyRowAfter(d.selectSingleNode("//tblDREVCases"));
    });
    // Two thousand feed waters without an analysis, a file of some kilobytes: a save writes
    // each with every solute, a document beyond what a project file may hold (the file
    // opened, and File > Save then refused it).
    const int feedWaters = 2000;
    const fs::path manyFeeds = changedSample(home.projects(), "2000 feed waters.drev", [&](xml::Document& d) {
        xml::Node feed = d.selectSingleNode("//tblDREVCaseFeed");
        for (int n = 2; n <= feedWaters; ++n) {
            feed = test::CopyRowAfter(feed);
            for (const xml::Node& conc : feed.selectNodes("tblDREVCaseFeedConc")) xml::Node(conc).remove();
            feed.firstChildElement("Water_ID").setText(std::to_string(n));
            feed.firstChildElement("Fraction").setText("0");
        }
    });
    // Feed shares of 150 % and -50 %, which add up to the whole: each share lies from 0 to
    // 100 % (the open kept them, and the calculation refused them entered ion by ion).
    const fs::path shares = home.projects() / "shares 150 and -50.drev";
    fs::copy_file(journeyFixture("shares_1.5+-0.5_ions.drev"), shares);
    const struct {
        fs::path file;
        std::string told;
        std::string ending;   // where the words told are the beginning, their end
    } refused[] = {
        {manyFeeds, "The project: saved again, its document would take ",
         " solutes it knows, also where the file gives none, and the file gives " + std::to_string(feedWaters) +
             " feed waters."},
        {ninePasses,
         "Case 1: the file gives the case 9 passes (\"# of Pass(es)\", Configuration tab); a system has at most 2 "
         "passes.",
         ""},
        {twoCases,
         "The 2nd case of the file: the file gives \"Case Number\" (top of the entry form) the value \"1\", which the "
         "1st case of the file has too; each case of a project has a number of its own.",
         ""},
        {shares,
         "Case 1, feed water 1: the file gives \"Feed Pct\" (Feed tab) the value \"1.5\"; the share of a feed water lies "
         "from 0 to 1 (0.0 % to 100.0 %).\nCase 1, feed water 2: the file gives \"Feed Pct\" (Feed tab) the value "
         "\"-0.5\"; the share of a feed water lies from 0 to 1 (0.0 % to 100.0 %).",
         ""},
    };
    std::vector<std::string> before;
    for (const auto& file : refused) before.push_back(contentOf(file.file));

    home.start({plant.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Plant kept open");
        for (const auto& file : refused) {
            SCOPED_TRACE(file.file.filename().string());
            drev.menu(form, {"mnuFile", "mnuFileOpen"});
            EXPECT_EQ(answerMessage(drev, "No"), "The project has been changed. Do you want to save your project?");
            drev.fileDialog(file.file);
            const std::string told = answerMessage(drev, "OK");
            const std::string opening = "Error in GetProject() routine loading the project file: " + file.file.string() +
                                        "\n\nThe file is a DREV project file, but it holds values that DREV cannot "
                                        "hold.\n" + file.told;
            if (file.ending.empty()) {
                EXPECT_EQ(told, opening + "\n\n");
            } else {
                EXPECT_EQ(told.substr(0, opening.size()), opening) << told;
                const std::string ending = file.ending + "\n\n";
                EXPECT_TRUE(told.size() > ending.size() && told.substr(told.size() - ending.size()) == ending) << told;
            }
            drev.settle();
            // The same form on the same project and its change.
            EXPECT_EQ(entryForm(drev).widget, form.widget);
            EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "Plant kept open");
            drev.showTab(form, "Configuration");
            EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::PassCount)), "1");
        }
        // Save writes the open project's own file, without a dialog.
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (std::size_t k = 0; k < std::size(refused); ++k) EXPECT_EQ(contentOf(refused[k].file), before[k]);
    EXPECT_EQ(changedBesideTheDate(sampleFolder() / "brackish_one_pass.drev", plant),
              std::vector<std::string>{"/tblDREVProject[1]/Project_Name = Brackish well water | Plant kept open"});
}

// Feed waters whose shares add up to 99.95 % (a hand-typed third, or a legacy database's
// singles): the calculation takes them, and so does File > Open. The case calculates, and
// File > Save writes the shares as the file held them (the open refused the file as
// damaged: "… shares … that add up to 0.999500006437302").
TEST(Journey, FeedSharesThatTheCalculationTakesOpenCalculateAndAreSavedAsTheyWere) {
    Home home;
    earlierStart(home);
    const fs::path file = changedSample(home.projects(), "shares of 99.95 percent.drev", [](xml::Document& d) {
        xml::Node first = d.selectSingleNode("//tblDREVCaseFeed");
        first.firstChildElement("Fraction").setText("0.5");
        xml::Node second = test::CopyRowAfter(first);
        second.firstChildElement("Water_ID").setText("2");
        second.firstChildElement("Fraction").setText("0.4995");
    });

    home.start({}, [&](Driver& drev) {
        const Widget form = openProject(drev, entryForm(drev), file);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "Brackish well water");
        // The reports of the run stand in the main window; its File > Save writes the project.
        const auto reports = runFromConfiguration(drev, form);
        EXPECT_TRUE(fs::exists(reports.first)) << reports.first;
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    xml::Document saved;
    storage::ZipFile(rules::main_window::FindDataFolder(programFolder())).LoadProject(saved, file);
    std::vector<std::string> shares;
    for (const xml::Node& share : saved.selectNodes("//tblDREVCaseFeed/Fraction")) shares.push_back(share.text());
    EXPECT_EQ(shares, (std::vector<std::string>{"0.5", "0.4995"}));
}

// A project file without a case, as the converter writes one whose cases it all left out,
// in m3/h and bar while the engineer works in gpm and psig: it opens with the case of a new
// project in the engineer's units, and a line says so (it opened as an empty "Case Number
// 1" without units beside the system flows).
TEST(Journey, AProjectWithoutACaseOpensWithTheCaseOfANewProject) {
    Home home;
    earlierStart(home);
    const fs::path empty = changedSample(home.projects(), "no case.drev", [](xml::Document& d) {
        d.selectSingleNode("//tblDREVCases").remove();
        d.selectSingleNode("/dataroot/tblDREVProject/Analyzer").setText("K. Fischer");
        d.selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx").setText("3");
        d.selectSingleNode("/dataroot/tblDREVProject/Press_Unit_Idx").setText("2");
    });
    const fs::path saved = home.projects() / "with a case.drev";

    home.start({empty.string()}, [&](Driver& drev) {
        EXPECT_EQ(answerMessage(drev, "OK"), "The project holds no case: it opens with the case of a new project.");
        const Widget form = entryForm(drev);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "Brackish well water");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::CaseList)), "1");
        drev.showTab(form, "Configuration");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::SystemFeedFlowUnit)), "gpm");
        EXPECT_NE(drev.text(drev.child(form, rules::form::configuration_tab::SystemFeedFlow)), "");
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::PassCount)), "1");
        saveAs(drev, form, saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
    xml::Document document;
    archive.LoadProject(document, saved);
    EXPECT_EQ(document.selectNodes("//tblDREVCases").size(), 1u);
    EXPECT_EQ(document.selectNodes("//tblDREVCases/tblDREVSysPasses").size(), 1u);
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx").text(), "1");
    // The project's own texts stay; the case is a new project's, in the engineer's units.
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/Analyzer").text(), "K. Fischer");
}

TEST(Journey, AProjectNameTooLongForAFileNameIsToldWithTheLimitAtSaveAs) {
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / "pname300.drev";
    fs::copy_file(journeyFixture("pname300.drev"), project);
    const fs::path saved = home.projects() / "short name.drev";
    const std::string name(300, 'N');

    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "The file name \"" + name.substr(0, 80) +
                      "\u2026\" proposed from the project name has 305 bytes, more than the 255 a file name may have "
                      "in this folder. Type a shorter name to save the project.");
        // The dialog then proposes the name, and cannot save it.
        const Widget dialog = drev.modal("QFileDialog");
        const auto [proposed, saveEnabled] = drev.gui([&] {
            auto* field = dialog.widget->findChild<QLineEdit*>("fileNameEdit");
            auto* buttons = dialog.widget->findChild<QDialogButtonBox*>();
            // Qt's dialog names its Open button "Save" when it saves.
            QAbstractButton* save = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            return std::pair{field ? field->text().toStdString() : std::string(), save && save->isEnabled()};
        });
        EXPECT_EQ(proposed, name + ".drev");
        EXPECT_FALSE(saveEnabled);
        drev.fileDialog(saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_TRUE(fs::is_regular_file(saved)) << saved;
    EXPECT_EQ(changedBesideTheDate(project, saved), std::vector<std::string>{});
}

}  // namespace
}  // namespace drev::program::journeys
