// The KUDA workbook export: the values of a case, the workbook checks and their messages,
// writing one column of a new or an existing workbook, and the export's dialogs.
#include <fstream>
#include <sstream>

#include "drev/rules/main_window/kuda_export.h"
#include "drev/storage/units.h"
#include "drev/storage/workbook.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

using main_window::KudaValues;
using storage::CellAddress;
using storage::CellValue;
using storage::Workbook;

// Rounded to six digits; at 155 psi it differs from 6.894757 kPa per psi by about 5e-6 bar, far
// inside the 1e-4 the checks allow.
constexpr double kBarPerPsi = 0.0689476;   // 1 psi = 6.894757 kPa

// Reads in binary mode so that a comparison before and after a run sees every byte. A file that
// cannot be opened gives an empty string, not a failure.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::filesystem::path templateFile() { return integration::dataFolder() / main_window::kKudaTemplate; }

// The template's parts, with its workbook part changed by `edit`.
std::vector<std::pair<std::string, std::string>> templateParts(const std::function<void(std::string&)>& edit) {
    const Workbook book = Workbook::Open(templateFile());
    std::vector<std::pair<std::string, std::string>> parts;
    // The order matters: the edit below is handed parts[2], so xl/workbook.xml must stay third in
    // this list.
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml", "xl/styles.xml"})
        parts.emplace_back(name, book.Part(name));
    edit(parts[2].second);
    return parts;
}

void removeName(std::string& workbook, const std::string& name) {
    // Both quotes belong to the search text, so "PV2" does not match the stored name "_PV2", and
    // "Power1" would not match a longer name that begins with it.
    const auto start = workbook.find("<definedName name=\"" + name + "\"");
    // In a helper, ASSERT_NE leaves only the helper: the erase is skipped and the test is marked
    // as failed, but the calling test goes on.
    ASSERT_NE(start, std::string::npos) << name;
    // 14 is the length of "</definedName>", so the erased stretch runs from the opening tag to the
    // end of the closing one and the XML stays well formed.
    workbook.erase(start, workbook.find("</definedName>", start) + 14 - start);
}

// A stage of `vessels` vessels of `elements` elements of a product, with its booster's power.
void addStage(model::cSystemPass& pass, std::int16_t vessels, std::int16_t elements, const std::string& product,
              double boosterKw) {
    // Clearing the current stage before reading it back gives this call a stage of its own to
    // fill; the elements below are made in the same way. Without the clearing, a second call could
    // go on changing the stage already added.
    auto stages = pass.Stages();
    stages->Stage(nullptr);
    auto stage = stages->Stage();
    // Count() is read before the stage is added, so the first stage gets ID 1 and the second ID 2.
    stage->ID(static_cast<std::int16_t>(stages->Count() + 1));
    stage->Num_PVs(vessels);
    stage->BoosterPump()->PumpPower()->Value(boosterKw);
    auto vessel = stage->PressureVessels()->PV();
    vessel->Num_Elements(elements);
    for (std::int16_t e = 1; e <= elements; ++e) {
        vessel->Elements()->Element(nullptr);
        auto element = vessel->Elements()->Element();
        element->ID(e);
        element->ProdName(product);
        vessel->Elements()->Add(element);
    }
    stages->Add(std::shared_ptr<model::cStage>(stage));
}

// Each test starts from a loaded main window whose current project is the sample brackish project.
// The tests queue the answers to the dialogs in `prompts` first, then call RunKUDA, then look at
// the messages, the status text and the files in `folder`.
class KudaTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The form is loaded before the project is set, so that the sample replaces whatever
        // project loading left as the current one.
        ASSERT_TRUE(mainWindow().Form_Load());
        window->CurrentProject = integration::brackishGpm().project;
        view.calls.clear();
    }
    std::string status() const { return window->state.text("Status"); }
    // Writes a workbook of the template's parts, edited.
    std::string workbookFile(const std::string& name, const std::function<void(std::string&)>& edit) {
        Workbook book = Workbook::FromParts(templateParts(edit));
        const std::string file = folder.file(name);
        book.Save(file);
        return file;
    }
    // Looks a name up as given and falls back to the underscored form, so a test may ask for "PV2"
    // although the workbook stores "_PV2".
    static CellValue valueOf(const Workbook& book, const std::string& name) {
        return book.Value(book.NameTarget(book.NameExists(name) ? name : "_" + name));
    }
};

// The project is built by hand and not calculated, so each expected figure follows from the
// numbers set here. The two passes get different pressures, recoveries and powers, so a figure
// taken from the wrong pass shows up.
TEST_F(KudaTest, TwoPassCaseTotalsStagesOfBothPassesAndPressuresOfPassOne) {
    auto project = std::make_shared<model::cDREVProject>();
    project->Proj_Name("Two passes");
    auto item = std::make_shared<model::cDREVProjItem>();
    item->ItemNum(1);
    project->Proj_Cases()->Add(item);
    auto system = item->System();
    system->Recovery(0.72);
    system->permeate_stream()->Flow()->Value(100);
    system->permeate_stream()->Flow()->Unit_Index(storage::fuGpm);
    auto passes = system->Passes();
    for (std::int16_t n : {1, 2}) {
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        pass->PassNum(n);
        // Recoveries are held as fractions and exported in percent: the 0.8 of pass 1 is expected
        // as 80, the system's 0.72 as 72.
        pass->Recovery(n == 1 ? 0.8 : 0.9);
        pass->Pump()->PumpPower()->Value(n == 1 ? 30 : 12);
        if (n == 1) {
            addStage(*pass, 4, 6, "BW8-4000", 0);
            addStage(*pass, 2, 6, "BW8-4000", 4.5);
            pass->Concentrate_Stream()->Pressure()->Value(120);
            pass->Concentrate_Stream()->Pressure()->Unit_Index(storage::puPsig);
        } else {
            addStage(*pass, 2, 7, "LE8-440", 0);
            pass->Concentrate_Stream()->Pressure()->Value(280);   // not pass 1: not written
        }
        auto first = pass->Stages()->Item(1);
        // Only the first stage gets a feed pressure and a plumbing loss. Pass 1 gives 150 + 5 =
        // 155 psig; pass 2 would give 300 + 5 = 305, which must not appear.
        first->PressureVessels()->PV()->feed_stream()->Pressure()->Value(n == 1 ? 150 : 300);
        first->PressureVessels()->PV()->feed_stream()->Pressure()->Unit_Index(storage::puPsig);
        first->PressDropInPlumbing()->Value(5);
        first->PressDropInPlumbing()->Unit_Index(storage::puPsig);
        passes->Add(pass);
    }

    const KudaValues v = main_window::ReadKudaValues(project, 1);
    EXPECT_EQ(v.Project, "Two passes Case 1");
    // The case by its number, which a received file need not give by its place.
    item->ItemNum(4);
    // The argument is still 1 while the text now ends in 4: the argument finds the case by its
    // place, and the label takes its ItemNum. `v` was read earlier and keeps "Case 1".
    EXPECT_EQ(main_window::ReadKudaValues(project, 1).Project, "Two passes Case 4");
    item->ItemNum(1);
    // One entry for each stage, pass 1 before pass 2, with the elements of one vessel in brackets.
    // The blank after the last entry is part of the value.
    EXPECT_EQ(v.Element, "BW8-4000 (6) BW8-4000 (6) LE8-440 (7) ");
    EXPECT_EQ(v.PV, 8);                   // 4 + 2 + 2 vessels
    EXPECT_EQ(v.PVElements, 50);          // 4·6 + 2·6 + 2·7
    EXPECT_DOUBLE_EQ(v.Power, 46.5);      // pumps 30 + 12, boosters 4.5 + 0
    EXPECT_DOUBLE_EQ(v.FeedPressPSI, 155);   // stage 1 vessel feed 150 + plumbing 5
    EXPECT_NEAR(v.FeedPressBar, 155 * kBarPerPsi, 1e-4);
    EXPECT_DOUBLE_EQ(v.ConPressPSI, 120);
    EXPECT_NEAR(v.ConPressBar, 120 * kBarPerPsi, 1e-4);
    EXPECT_DOUBLE_EQ(v.PassRecovery, 80);
    EXPECT_DOUBLE_EQ(v.SysRecovery, 72);
    EXPECT_DOUBLE_EQ(v.ProductionEnglish, 100);
    EXPECT_NEAR(v.ProductionMetric, 22.71247, 1e-5);     // 1 gpm = 0.2271247 m3/h
    // 100 gpm is 100 · 60 / 1000 = 6 kgal/h, hence the factor 0.06: 46.5 kW / 6 kgal/h = 7.75.
    EXPECT_NEAR(v.EnergyEnglish, 46.5 / 100 / 0.06, 1e-12);   // 7.75 kWh/kgal
    EXPECT_NEAR(v.EnergyMetric, 46.5 / 22.71247, 1e-5);       // 2.0473 kWh/m3
    // No production: the specific energy cannot be given.
    system->permeate_stream()->Flow()->Value(0);
    // The specific energy divides by the production, so a flow of zero must raise an Error before
    // an infinite value can reach a workbook.
    EXPECT_THROW(main_window::ReadKudaValues(project, 1), Error);
}

TEST_F(KudaTest, CalculatedCaseGivesPlantFiguresThatAgreeWithItsPhysics) {
    const KudaValues v = main_window::ReadKudaValues(window->CurrentProject, 1);
    // 200 gpm at 75 % recovery: 150 gpm of permeate, 4:2 vessels of six elements.
    EXPECT_NEAR(v.ProductionEnglish, 150, 0.5);
    EXPECT_NEAR(v.SysRecovery, 75, 0.3);
    EXPECT_EQ(v.PV, 6);
    EXPECT_EQ(v.PVElements, 36);
    EXPECT_EQ(v.Element, "BW8-4000 (6) BW8-4000 (6) ");
    // Specific energy of a feed pump that raises the feed from 0 psig: P / (η · R), with P
    // in kPa giving kJ/L; / 3.6 in kWh/m3 (80 % pump efficiency, 75 % recovery).
    const double feedKPa = v.FeedPressPSI * 6.894757;
    // 1 kPa is 1 kJ/m3 and 3600 kJ are 1 kWh, so one division by 3600 does both steps. A feed at
    // 150 psig, for example, is 1034 kPa, and 1034 / 3600 / 0.6 gives about 0.48 kWh/m3. The
    // result may differ by 5 %.
    EXPECT_NEAR(v.EnergyMetric, feedKPa / 3600 / (0.8 * 0.75), 0.05 * v.EnergyMetric);
    EXPECT_GT(v.FeedPressPSI, v.ConPressPSI);
}

TEST_F(KudaTest, ValidWorkbookHasTheSheetAndAllThirtyNames) {
    const Workbook book = Workbook::Open(templateFile());
    EXPECT_EQ(main_window::ValidateWorkbook(book), std::optional<bool>(true));
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(main_window::KudaRangeNames().size(), 30u);
    // The list holds the plain names, also for the two that are stored with an underscore;
    // StoredWorkbookName makes the step from one to the other.
    EXPECT_EQ(main_window::KudaRangeNames()[20], "PV1");
    // PV1 and PV2 read as cells of an .xlsx workbook: the template stores them as _PV1, _PV2.
    EXPECT_TRUE(book.NameExists("_PV2"));
    // PV is a column of an .xlsx sheet, whose last column is XFD, so PV2 would be a cell address.
    // "Power2" has too many letters for a column and needs no underscore.
    EXPECT_EQ(main_window::StoredWorkbookName("PV2"), "_PV2");
    EXPECT_EQ(main_window::StoredWorkbookName("Power2"), "Power2");
}

TEST_F(KudaTest, WorkbookWithoutPV2AndPower1ListsBothAndStaysUnchanged) {
    // The stored name "_PV2" is removed, while the message below must call it PV2, the name
    // without its underscore.
    const std::string file = workbookFile("Incomplete.xlsx", [](std::string& workbook) {
        removeName(workbook, "_PV2");
        removeName(workbook, "Power1");
    });
    const std::string before = readBytes(file);
    prompts.answerText(file);
    // The second argument asks for a new workbook, the third for column one. Here an existing
    // workbook is opened and column one would be filled.
    main_window::RunKUDA(*window, false, true);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "This workbook is not formatted to work with KUDA.\r\n\r\nIt has the following errors:\r\n"
              "Name PV2 does not exist.\r\nRange Power1 does not exist.");
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(prompts.messages[0].title, "DREV v2.0");
    EXPECT_EQ(readBytes(file), before);
    // The status stays at the step that refused the workbook, while the busy state must be taken
    // back on this path too.
    EXPECT_EQ(status(), "Validating the workbook");
    EXPECT_FALSE(view.busy);
}

TEST_F(KudaTest, WorkbookWithoutTheSheetIsRefused) {
    const std::string file = workbookFile("NoSheet.xlsx", [](std::string& workbook) {
        // 11 is the length of name="KUDA" with its quotes. Only the sheet is renamed; the defined
        // names are all still there, so the missing sheet alone causes the refusal.
        workbook.replace(workbook.find("name=\"KUDA\""), 11, "name=\"Costs\"");
    });
    const std::string before = readBytes(file);
    prompts.answerText(file);
    main_window::RunKUDA(*window, false, false);
    // The whole list of messages is compared: a missing sheet gives this one message and no list
    // of names after it.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{
                                   "This workbook does not have a worksheet named 'KUDA'.  It may not be used in KUDA "
                                   "calculations."});
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(KudaTest, NewWorkbookColumnTwoFillsOnlyTheNamesEndingInTwo) {
    const std::string file = folder.file("Compare.xlsx");
    prompts.answerText(file);
    main_window::RunKUDA(*window, true, false);
    // The text after << is evaluated only when the check fails, and then there is at least one
    // message, so front() is not called on an empty list.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.texts().front();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].title, "Enter a file name for your new KUDA document");
    EXPECT_EQ(prompts.dialogs[0].fileName, "MyKUDADocument.xlsx");
    EXPECT_EQ(prompts.dialogs[0].folder, folder.path().string());
    EXPECT_EQ(status(), file + " was updated.");
    EXPECT_FALSE(view.busy);

    const Workbook book = Workbook::Open(file);
    const KudaValues v = main_window::ReadKudaValues(window->CurrentProject, 1);
    EXPECT_EQ(valueOf(book, "Project2"), CellValue(std::string("Brackish 4:2 Case 1")));
    EXPECT_EQ(valueOf(book, "Element2"), CellValue(v.Element));
    EXPECT_NEAR(std::get<double>(valueOf(book, "ProductionEnglish2")), v.ProductionEnglish, 1e-10);
    // The count of vessels comes back as a double, so it is compared with 6.0 and not with an
    // integer.
    EXPECT_EQ(valueOf(book, "PV2"), CellValue(6.0));
    EXPECT_NEAR(std::get<double>(valueOf(book, "EnergyMetric2")), v.EnergyMetric, 1e-12);
    for (const std::string& base : main_window::KudaBaseNames()) {
        EXPECT_EQ(valueOf(book, base + "1"), CellValue()) << base;   // as the template has them
        EXPECT_NE(valueOf(book, base + "2"), CellValue()) << base;
    }
    // The template itself is not written.
    EXPECT_EQ(Workbook::Open(templateFile()).Value({"KUDA", "C5"}), CellValue());
}

// The first run makes the workbook and fills column two, the second opens it and fills column one.
// Both export the same case, so equal columns show that the second run wrote its own column and
// left the other alone.
TEST_F(KudaTest, ExistingWorkbookColumnOneKeepsColumnTwo) {
    const std::string file = folder.file("Both.xlsx");
    prompts.answerText(file);
    main_window::RunKUDA(*window, true, false);
    prompts.answerText(file);
    main_window::RunKUDA(*window, false, true);
    EXPECT_EQ(prompts.dialogs[1].title, "Locate the DREV KUDA Spreadsheet");
    EXPECT_EQ(prompts.dialogs[1].filter, "Excel Files (*.xlsx)|*.xlsx");
    const Workbook book = Workbook::Open(file);
    for (const std::string& base : main_window::KudaBaseNames()) EXPECT_EQ(valueOf(book, base + "1"), valueOf(book, base + "2")) << base;
}

TEST_F(KudaTest, CancelledDialogsSelectNoSpreadsheet) {
    for (bool newWorkbook : {true, false}) {
        prompts.answerText(std::nullopt);
        main_window::RunKUDA(*window, newWorkbook, true);
        EXPECT_EQ(status(), "A spreadsheet was not selected.");
    }
    EXPECT_TRUE(prompts.messages.empty());
    // Nothing may be written before a file is chosen, so a cancelled dialog leaves neither a
    // workbook nor a temporary behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(view.busy);
}

TEST_F(KudaTest, NewWorkbookAsksBeforeReplacingAnExistingFile) {
    const std::string file = folder.file("Existing.xlsx");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // export looks at the file.
    std::ofstream(file) << "the user's own file";
    // Answers in the order they are asked for: the file, No to overwriting it, then Cancel in the
    // dialog that No brings back.
    prompts.answerText(file).answer(MsgResult::No).answerText(std::nullopt);
    main_window::RunKUDA(*window, true, true);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, file + " exists. Are you sure you want to overwrite the file?");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.dialogs.size(), 2u);   // asked for another name
    EXPECT_EQ(readBytes(file), "the user's own file");
    EXPECT_EQ(status(), "A spreadsheet was not selected.");

    prompts.answerText(file).answer(MsgResult::Yes);
    main_window::RunKUDA(*window, true, true);
    EXPECT_EQ(status(), file + " was updated.");
    EXPECT_EQ(Workbook::Open(file).Value({"KUDA", "B5"}), CellValue(std::string("Brackish 4:2 Case 1")));
}

TEST_F(KudaTest, NewWorkbookNeverReplacesTheTemplate) {
    const std::string before = readBytes(templateFile());
    prompts.answerText(templateFile().string()).answerText(std::nullopt);
    main_window::RunKUDA(*window, true, true);
    // The template's file exists, yet the question about overwriting must not appear: the refusal
    // is the only message, and the dialog then opens again.
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{"The KUDA template cannot be replaced. Enter another name for the new workbook."});
    EXPECT_EQ(prompts.dialogs.size(), 2u);
    EXPECT_EQ(readBytes(templateFile()), before);
    EXPECT_EQ(status(), "A spreadsheet was not selected.");
}

// The program with a data folder of its own that holds no KUDA template.
class KudaWithoutTemplateTest : public KudaTest {
protected:
    // Keeps the base fixture's options and changes only the data folder, which becomes the test's
    // own temporary one.
    main_window::StartupOptions programFiles() override {
        main_window::StartupOptions options = KudaTest::programFiles();
        options.dataFolder = folder.path();
        return options;
    }
};

TEST_F(KudaWithoutTemplateTest, ErrorsEndTheExportWithTheRoutinesMessage) {
    // No template in the data folder.
    main_window::RunKUDA(*window, true, true);
    EXPECT_EQ(status(), "Error in KUDA routine!");
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string& text = prompts.messages[0].text;
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves its end open.
    EXPECT_EQ(text.rfind("Error in Energy Spreadsheet Subroutine:\r\nError in KUDA routine!\r\n53 - ", 0), 0u) << text;
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);
    // The missing template ends the run before a file name is asked for, which is why no answer
    // was queued.
    EXPECT_TRUE(prompts.dialogs.empty());

    // A file that is no workbook.
    const std::string notes = folder.file("notes.xlsx");
    std::ofstream(notes) << "plain text";
    prompts.answerText(notes);
    main_window::RunKUDA(*window, false, true);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_NE(prompts.messages[1].text.find("\r\n321 - "), std::string::npos) << prompts.messages[1].text;
    EXPECT_FALSE(view.busy);
}

TEST_F(KudaTest, ANameOnAnotherSheetEndsTheExportWithTheRoutinesMessage) {
    // A name of the workbook that lies on another sheet cannot be selected on "KUDA".
    const std::string elsewhere = workbookFile("Elsewhere.xlsx", [](std::string& workbook) {
        // The first reference to B5 is sent to a sheet "Else"; the name itself still exists, so
        // the run is not stopped by the list of missing names. Should the template no longer hold
        // this reference, replace would throw at npos and the test would fail here.
        const auto at = workbook.find("KUDA!$B$5");
        workbook.replace(at, 4, "Else");
    });
    const std::string before = readBytes(elsewhere);
    prompts.answerText(elsewhere);
    main_window::RunKUDA(*window, false, true);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find("\r\n1004 - "), std::string::npos) << prompts.messages[0].text;
    EXPECT_EQ(readBytes(elsewhere), before);
}

// A workbook whose worksheet part is just under the 32 MiB a part may hold: the values the
// export writes make the part grow past it. The saved workbook is read back before it
// replaces the user's file, so the file stays as it was, and the message names the part.
TEST_F(KudaTest, AWorkbookThatWouldNotReadBackLeavesTheFileAsItWas) {
    const std::string file = folder.file("Bomb.xlsx");
    // The run gets a copy, so the shared fixture stays intact even if the export did write to the
    // file.
    std::filesystem::copy_file(std::filesystem::path(DREV_SOURCE_DIR) / "app/rules/tests/fixtures/bomb_32m_sheet.xlsx",
                               file);
    const std::string before = readBytes(file);
    prompts.answerText(file);
    main_window::RunKUDA(*window, false, true);
    EXPECT_EQ(status(), "Error in KUDA routine!");
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string& text = prompts.messages[0].text;
    EXPECT_NE(text.find("321 - The workbook with the case's values is not an Excel workbook (.xlsx): the part "
                        "xl/worksheets/sheet1.xml unpacks to more than 32 MiB, the most a part may hold. "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("file is too large"), std::string::npos) << text;
    EXPECT_NE(text.find(file + " was left as it was"), std::string::npos) << text;
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print the bytes of both workbooks on
    // a failure.
    EXPECT_TRUE(readBytes(file) == before) << "the user's workbook was changed";
    EXPECT_FALSE(view.busy);
    // The folder held only the copied workbook, so another entry would be a file the export made
    // and did not remove.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "Bomb.xlsx") << "a temporary is left: " << entry.path();
}

}  // namespace
}  // namespace drev::rules::testing
