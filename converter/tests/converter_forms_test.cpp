// The conversion form and the test form, driven as a user drives them: dialogs and
// message boxes scripted, files written into a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "drev/converter/conversion_form.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/converter/test_form.h"
#include "drev/rules/settings/settings.h"
#include "drev/converter/proj_convert.h"
#include "drev/test/jet4_writer.h"
#include "drev/test/legacy_damage.h"
#include "drev/test/legacy_project_database.h"
#include "drev/test/scripted_prompts.h"

namespace drev::converter {
namespace {

namespace fs = std::filesystem;
using rules::form::ControlId;
using rules::form::FormState;
using test::JetTable;
using test::JetType;
using test::JetValue;

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_forms_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "out");
        rules::UseSettingsFolder(folder);
        rules::SetRegistryValue("Main", "ProjectFileDirectory", (folder / "out").string());
        database = folder / "old projects.mdb";
        test::writeProjectDatabase(database, {{1, test::jetText("Zulu")}, {2, test::jetText("alpha")}, {3, test::jetText("Mike/1")}});
    }
    void TearDown() override {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::vector<std::string> outputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "out")) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ProjectFileWriter writer{DREV_DATA_DIR};
    fs::path folder, database;
    FormState state;
    drev::test::ScriptedPrompts prompts;
};

class ConversionFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = std::make_unique<DREVProjConvert>(state, prompts, writer);
        form->Form_Load();
    }
    void TearDown() override {
        form.reset();
        FormTest::TearDown();
    }
    // The user types the database path and leaves the field.
    void chooseDatabase(const fs::path& file) {
        state.userTyped({"txtInFile"}, file.string());
        EXPECT_TRUE(state.userLeaves({"txtInFile"}));
    }
    const std::vector<std::string>& listed() const { return state.at("lstProjectList").items; }

    std::unique_ptr<DREVProjConvert> form;
};

TEST_F(ConversionFormTest, ALoadedListHasEveryProjectSelectedAndConvertTakesThemAll) {
    EXPECT_EQ(state.text("txtOutFolder"), (folder / "out").string());
    EXPECT_EQ(state.text("Label2"), "Projects:");
    chooseDatabase(database);
    EXPECT_EQ(listed(), (std::vector<std::string>{"alpha", "Mike/1", "Zulu"}));
    EXPECT_EQ(state.at("lstProjectList").itemData, (std::vector<long>{2, 3, 1}));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(form->Selected(k));
    EXPECT_EQ(state.text("Label2"), "Projects found in old projects.mdb");

    state.userClicked({"btnConvert"});
    // Every line preceded by a line break, so the status starts with an empty line.
    EXPECT_EQ(state.text("txtConvertStatus"), "\r\nalpha.DREV created\r\nMike)1.DREV created\r\nZulu.DREV created");
    EXPECT_EQ(outputFiles(), (std::vector<std::string>{"Mike)1.DREV", "Zulu.DREV", "alpha.DREV"}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ConversionFormTest, TheSelectionDecidesWhatIsConverted) {
    chooseDatabase(database);
    // Two selected: exactly those, in list order.
    form->SetSelected(1, false);
    state.userClicked({"btnConvert"});
    EXPECT_EQ(state.text("txtConvertStatus"), "\r\nalpha.DREV created\r\nZulu.DREV created");
    // None selected: all of them, under free names beside the files written before.
    for (int k = 0; k < 3; ++k) form->SetSelected(k, false);
    state.userClicked({"btnConvert"});
    EXPECT_EQ(state.text("txtConvertStatus"),
              "\r\nalpha (2).DREV created\r\nMike)1.DREV created\r\nZulu (2).DREV created");
    EXPECT_EQ(outputFiles().size(), 5u);
}

TEST_F(ConversionFormTest, LeavingTheDatabaseFieldReloadsWhenItHoldsAPath) {
    int changes = 0;
    form->onSelectionChanged([&] { ++changes; });
    EXPECT_TRUE(state.userLeaves({"txtInFile"}));   // empty: nothing
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(changes, 0);
    chooseDatabase(database);
    form->SetSelected(0, false);
    EXPECT_TRUE(state.userLeaves({"txtInFile"}));   // the same path: read again, all selected
    EXPECT_TRUE(form->Selected(0));
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_GE(changes, 2);
}

TEST_F(ConversionFormTest, AFileWithoutTheProjectTableIsNoLegacyDatabase) {
    chooseDatabase(database);
    JetTable other{"tblOther", {{"Id", JetType::Long}}, {}};
    test::Jet4Writer::write(folder / "other.mdb", {other});
    chooseDatabase(folder / "other.mdb");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Error 80040E37\r\n'other.mdb' is not a DREV v5 Project database.");
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(state.text("Label2"), "");
    EXPECT_FALSE(form->DatabaseOpen());
    // Nothing to convert.
    state.userClicked({"btnConvert"});
    EXPECT_TRUE(outputFiles().empty());

    // A project without a name is not listed; the others are, and the status names it.
    test::writeProjectDatabase(folder / "unnamed.mdb", {{1, test::jetText("A")}, {2, JetValue{}}});
    chooseDatabase(folder / "unnamed.mdb");
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(listed(), (std::vector<std::string>{"A"}));
    state.userClicked({"btnConvert"});
    EXPECT_EQ(state.text("txtConvertStatus"),
              "\r\nA.DREV created\r\nThe project with DREV_ID 2 was not converted: it has no name");
    EXPECT_EQ(outputFiles(), (std::vector<std::string>{"A.DREV"}));

    // A project table whose key column was renamed: no project can be listed, and the
    // message says why.
    std::vector<JetTable> tables = test::projectTables({{1, test::jetText("A")}});
    test::projectTable(tables, "tblDREVProject").columns.front().name = "XREV_ID";
    test::Jet4Writer::write(folder / "renamed.mdb", tables);
    chooseDatabase(folder / "renamed.mdb");
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text,
              "Error 80040E10\r\nThe table tblDREVProject has no column DREV_ID: no project can be converted");
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(form->DatabaseOpen());
}

TEST_F(ConversionFormTest, DialogsFillTheFieldsAndCancellingChangesNothing) {
    prompts.answerText(std::nullopt);   // the open dialog, cancelled
    state.userClicked({"btnBrowse"});
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].filter, "DREV 5 Projects (*.mdb)|*.mdb");
    EXPECT_EQ(prompts.dialogs[0].folder, (folder / "out").string());
    EXPECT_EQ(state.text("txtInFile"), "");
    EXPECT_TRUE(listed().empty());

    prompts.answerText(database.string());
    state.userClicked({"btnBrowse"});
    EXPECT_EQ(state.text("txtInFile"), database.string());
    EXPECT_EQ(listed().size(), 3u);

    prompts.answerText(std::nullopt);   // the folder browser, cancelled
    state.userClicked({"btnBrowseFolder"});
    EXPECT_EQ(state.text("txtOutFolder"), (folder / "out").string());
    prompts.answerText((folder / "elsewhere").string());
    state.userClicked({"btnBrowseFolder"});
    EXPECT_EQ(state.text("txtOutFolder"), (folder / "elsewhere").string());
    ASSERT_EQ(prompts.folders.size(), 2u);
    EXPECT_EQ(prompts.folders[0], "Select folder to write DREV 6 files into|" + (folder / "out").string());
    EXPECT_TRUE(prompts.scriptUsed());
}

TEST_F(ConversionFormTest, AnEmptyFolderIsRefusedAndAFailureStopsTheConversion) {
    chooseDatabase(database);
    state.userTyped({"txtOutFolder"}, "  ");
    state.userClicked({"btnConvert"});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Select the folder to write the DREV 6 files into.");
    EXPECT_EQ(state.focus(), ControlId{"txtOutFolder"});
    EXPECT_TRUE(outputFiles().empty());

    // DREV would not open "Kilo!" (a stage without its element count): it is not written,
    // its line says why, and the conversion goes on. "Mike" has a case without a number,
    // which cannot be converted: "Alpha" before it stays written, "Zulu" after it is not
    // made.
    std::vector<JetTable> tables = test::projectTables(
        {{1, test::jetText("Zulu")}, {2, test::jetText("Alpha")}, {3, test::jetText("Mike")}, {4, test::jetText("Kilo!")}});
    test::addProjectRow(test::projectTable(tables, "tblDREVCases"), {{"DREV_ID", JetValue(std::int64_t{3})}, {"Case_Num", JetValue{}}});
    test::Jet4Writer::write(folder / "broken.mdb", tables);
    state.userTyped({"txtOutFolder"}, (folder / "out").string());
    chooseDatabase(folder / "broken.mdb");
    state.userClicked({"btnConvert"});
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text.rfind("Error 5E\r\n", 0), 0u) << prompts.messages[1].text;
    EXPECT_EQ(state.text("txtConvertStatus"),
              "\r\nAlpha.DREV created\r\nKilo!.DREV not converted: DREV would refuse the file: Case 1, pass 1, stage 1: the "
              "file gives \"Number of Elements in Each Vessel\" (Configuration tab) no value; it must hold a whole number "
              "from 0 to 16 (0 is read as 1).");
    EXPECT_EQ(outputFiles(), (std::vector<std::string>{"Alpha.DREV"}));
}

// The converted test database of four projects with one byte of the page of the project
// rows changed (offset 23601, 0x00 to 0x7F): the row of "Seawater, open intake" cannot be
// read, so the list shows the three others. Convert writes those and names the fourth in a
// line of its own as a project that was not converted, as the command line does.
TEST_F(ConversionFormTest, AProjectThatCannotBeReadIsNamedInTheStatus) {
    const fs::path damaged = folder / "damaged.mdb";
    fs::copy_file(fs::path(DREV_SOURCE_DIR) / "app/storage/tests/fixtures/date_overflow.mdb", damaged);
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(23601);
        file.put(static_cast<char>(0x7F));
    }
    chooseDatabase(damaged);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Brackish well water", "Nanofiltration softening",
                                                  "Two-pass brackish water with permeate blending"}));
    state.userClicked({"btnConvert"});
    EXPECT_EQ(state.text("txtConvertStatus"),
              "\r\nBrackish well water.DREV created\r\nNanofiltration softening.DREV created"
              "\r\nTwo-pass brackish water with permeate blending.DREV created"
              "\r\nAn unreadable project (a damaged row of tblDREVProject) was not converted");
    EXPECT_EQ(outputFiles().size(), 3u);
    EXPECT_TRUE(prompts.messages.empty());
}

// A database of the four sample projects with the place of its first row damaged in the
// page of the cases (two cases lost) and in the page of the stages (a pass's stages
// lost): after
// Convert the status names the projects that lost part of themselves, with the same
// lines as the command line gives.
TEST_F(ConversionFormTest, TheStatusNamesEachProjectThatLostPartOfItselfAsTheCommandLineDoes) {
    const test::SoundLegacyDatabase sound =
        test::soundLegacyDatabase(DREV_DATA_DIR, fs::path(DREV_SOURCE_DIR) / "data" / "samples");
    int compared = 0;
    for (const test::LegacyDamage& damage : test::damagedCopies(sound.bytes, sound.pages)) {
        const std::string firstRow = " row 0 place bit 1";
        const bool first = damage.what.size() > firstRow.size() &&
                           damage.what.compare(damage.what.size() - firstRow.size(), firstRow.size(), firstRow) == 0;
        if (!first || (damage.table != "tblDREVCases" && damage.table != "tblDREVSysStages")) continue;
        SCOPED_TRACE(damage.table + ": " + damage.what);
        ++compared;
        const fs::path file = folder / "damaged.mdb";
        damage.write(file);
        const fs::path batch = folder / "batch";
        fs::remove_all(batch);
        fs::create_directories(batch);
        std::ostringstream messages;
        EXPECT_EQ(BatchConvert(file.string(), batch.string(), writer, messages), 1);
        std::string expected = messages.str();
        expected.erase(0, expected.find('\n'));   // after "Writing to …:"
        expected.pop_back();
        for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) expected.replace(at, 1, "\r\n");
        EXPECT_NE(expected.find(".DREV lacks "), std::string::npos) << expected;

        for (const std::string& name : outputFiles()) fs::remove(folder / "out" / name);
        chooseDatabase(file);
        state.userClicked({"btnConvert"});
        EXPECT_EQ(state.text("txtConvertStatus"), expected);
        EXPECT_EQ(outputFiles().size(), 4u);
        EXPECT_TRUE(prompts.messages.empty());
    }
    EXPECT_EQ(compared, 2);
}

// What the conversion leaves behind is named in the status as the command line names it:
// a project that lacks a case (one without passes), a project DREV would not open (its
// case without a recovery), which is not written, and a column its table lacks, which
// DREV opens a project without.
TEST_F(ConversionFormTest, TheStatusNamesWhatTheConversionLeftBehind) {
    std::vector<JetTable> tables =
        test::projectTables({{1, test::jetText("Alpha")}, {2, test::jetText("Mike")}, {3, test::jetText("Oscar")}});
    test::addProjectRow(test::projectTable(tables, "tblDREVCases"),
                        {{"DREV_ID", JetValue(std::int64_t{2})}, {"Case_Num", JetValue(std::int64_t{2})}});
    test::JetTable& cases = test::projectTable(tables, "tblDREVCases");
    for (std::size_t c = 0; c < cases.columns.size(); ++c)
        if (cases.columns[c].name == "Recovery") cases.rows[2][c] = JetValue{};
    for (test::JetColumn& column : test::projectTable(tables, "tblDREVSysStages").columns)
        if (column.name == "PV_Name") column.name = "PVName";
    test::Jet4Writer::write(folder / "renamed.mdb", tables);
    chooseDatabase(folder / "renamed.mdb");
    state.userClicked({"btnConvert"});
    EXPECT_EQ(state.text("txtConvertStatus"),
              "\r\nAlpha.DREV created\r\nMike.DREV created"
              "\r\nMike.DREV lacks 1 of the project's 2 cases: a case without feed water or without passes cannot be converted"
              "\r\nOscar.DREV not converted: DREV would refuse the file: Case 1: the file gives \"System Recovery\" (top of "
              "the entry form) no value; it must hold a number."
              "\r\nThe table tblDREVSysStages has no column PV_Name: that field is empty in every project converted");
    EXPECT_EQ(outputFiles(), (std::vector<std::string>{"Alpha.DREV", "Mike.DREV"}));
    EXPECT_TRUE(prompts.messages.empty());
}

// A column that every case needs: no project is converted, each says why, and no line
// speaks of a field empty in the projects converted.
TEST_F(ConversionFormTest, AColumnEveryCaseNeedsIsNamedByEachProjectNotConverted) {
    std::vector<JetTable> tables = test::projectTables({{1, test::jetText("Alpha")}, {2, test::jetText("Mike")}});
    for (test::JetColumn& column : test::projectTable(tables, "tblDREVCases").columns)
        if (column.name == "Recovery") column.name = "Recovery_old";
    test::Jet4Writer::write(folder / "no_recovery.mdb", tables);
    chooseDatabase(folder / "no_recovery.mdb");
    state.userClicked({"btnConvert"});
    EXPECT_EQ(state.text("txtConvertStatus"),
              "\r\nAlpha.DREV not converted: the database has no column Recovery, which every case needs"
              "\r\nMike.DREV not converted: the database has no column Recovery, which every case needs");
    EXPECT_TRUE(outputFiles().empty());
    EXPECT_TRUE(prompts.messages.empty());
}

// ---------------------------------------------------------------- the test form

class TestFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form = std::make_unique<ProjConvertForm>(state, writer, DREV_DATA_DIR);
    }
    void TearDown() override {
        form.reset();
        FormTest::TearDown();
    }
    // A project archive holding `text` as its document, whatever it is.
    static void writeArchive(const fs::path& file, const std::string& text) {
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_TRUE(archive);
        zip_file_add(archive, "DREVfile.xml", zip_source_buffer(archive, text.data(), text.size(), 0), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    // Text3 after a failed load, line by line as the form writes it.
    static std::string loadFailure(const fs::path& file, int code, const std::string& reason, int filePos, int line,
                                   int linePos, const std::string& source) {
        return file.string() + " load failed!\r\nErr:  " + std::to_string(code) + "\r\nDesc:  " + reason +
               "\r\nFilePos:  " + std::to_string(filePos) + "\r\nLine:  " + std::to_string(line) +
               "\r\nLinePos:  " + std::to_string(linePos) + "\r\nsource:  " + source;
    }
    std::unique_ptr<ProjConvertForm> form;
};

TEST_F(TestFormTest, OpenClickConvertLoad) {
    state.userTyped({"Text1"}, database.string());
    state.userClicked({"Command1"});
    EXPECT_EQ(state.at("List1").items, (std::vector<std::string>{"alpha", "Mike/1", "Zulu"}));
    EXPECT_FALSE(state.at("Text1").enabled);
    EXPECT_EQ(state.text("Command1"), "Close");
    // Close and open again: the projects once.
    state.userClicked({"Command1"});
    EXPECT_TRUE(state.at("List1").items.empty());
    EXPECT_TRUE(state.at("Text1").enabled);
    EXPECT_EQ(state.text("Command1"), "Open");
    state.userClicked({"Command1"});
    EXPECT_EQ(state.at("List1").items.size(), 3u);

    state.userSelected({"List1"}, 1);
    EXPECT_EQ(state.text("Text2"), "Mike)1.DREV");
    EXPECT_TRUE(state.at("Command2").enabled);
    const fs::path file = folder / "out" / "Mike)1.DREV";
    state.userTyped({"Text2"}, file.string());
    state.userClicked({"Command2"});
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(state.at("Command2").enabled);
    EXPECT_TRUE(state.at("Command3").enabled);
    state.userClicked({"Command3"});
    EXPECT_EQ(state.text("Text3"), file.string() + " loaded successfully!");
    EXPECT_TRUE(state.at("Command2").enabled);
    EXPECT_FALSE(state.at("Command3").enabled);
}

// Convert before a project is clicked asks for DREV_ID 0, which no project has: nothing
// is written, and the outcome box says why.
TEST_F(TestFormTest, ConvertBeforeAClickWritesNothingAndLoadReportsFaults) {
    state.userTyped({"Text1"}, database.string());
    state.userClicked({"Command1"});
    const fs::path file = folder / "out" / "nothing.DREV";
    state.userTyped({"Text2"}, file.string());
    state.userClicked({"Command2"});   // DREV_ID 0
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(state.text("Text3"), file.string() + " not converted: the database has no project with DREV_ID 0");
    EXPECT_TRUE(state.at("Command2").enabled);

    // A file whose document is not well-formed: the parser's report, not an error. The
    // parser stands after "</dataroot>" on line 3: 11 + 47 characters before that line.
    const fs::path broken = folder / "out" / "broken.DREV";
    writeArchive(broken, "<dataroot>\n<tblDREVProject><Project_Name>x</Project_Name>\n</dataroot>");
    state.userTyped({"Text2"}, broken.string());
    state.userClicked({"Command3"});
    EXPECT_EQ(state.text("Text3"),
              loadFailure(broken, 76, "Line 3: the element <tblDREVProject>, opened on line 2, is closed by </dataroot>.",
                          11 + 47 + 12, 3, 12, "</dataroot>"));

    // A file that is no archive is an error of the event.
    std::ofstream(folder / "out" / "plain.DREV") << "plain text";
    state.userTyped({"Text2"}, (folder / "out" / "plain.DREV").string());
    EXPECT_THROW(state.userClicked({"Command3"}), Error);
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A converted file spoiled, then loaded: Text3 tells where the fault stands, its character
// in the whole text and on its line (both from 1), and 40 characters of the line from 20
// before it, or from the line's start for a fault among its first 20. A project file is
// one long line after its declaration, the fault well into it.
TEST_F(TestFormTest, LoadTellsWhereTheFaultOfASpoiledFileStands) {
    state.userTyped({"Text1"}, database.string());
    state.userClicked({"Command1"});
    state.userSelected({"List1"}, 1);
    const fs::path converted = folder / "out" / "Mike)1.DREV";
    state.userTyped({"Text2"}, converted.string());
    state.userClicked({"Command2"});
    xml::Document document;
    storage::ZipFile(DREV_DATA_DIR).LoadProject(document, converted);
    const std::string written = document.toString(false);
    const std::size_t secondLine = written.find('\n') + 1;
    const auto spoiled = [&](const std::string& from, const std::string& to) {
        std::string text = written;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };

    struct Case {
        const char* what;
        std::string text;
        int code;
        std::string reason;
        std::size_t at;   // the fault's byte in the text (all ASCII before it)
        int line;
        std::string source;
    };
    std::vector<Case> cases;
    {
        // An element the schema does not know: at its start tag.
        const std::string text = spoiled("</Project_Name>", "</Project_Name><Bogus/>");
        const std::size_t at = text.find("<Bogus/>");
        cases.push_back({"against the schema", text, 1871, "Line 2: the element <Bogus> may not stand where it stands.",
                         at, 2, text.substr(at - 20, 40)});
    }
    {
        // An end tag that closes nothing: after it, where the parser stood.
        const std::string text = spoiled("</Project_Name>", "</Project_Nam>");
        const std::size_t at = text.find("</Project_Nam>") + std::string("</Project_Nam>").size();
        cases.push_back({"not well-formed", text, 76,
                         "Line 2: the element <Project_Name>, opened on line 2, is closed by </Project_Nam>.", at, 2,
                         text.substr(at - 20, 40)});
    }
    {
        // The fifth character of a line of 51: its first 40.
        const std::string text = "<?xml version=\"1.0\"?>\n<dataroot>\n<x>& and the text goes on past forty "
                                 "characters</x>\n</dataroot>";
        cases.push_back({"at the fifth character", text, 68,
                         "Line 3: the document's markup is broken (a tag, a name or a declaration is not written "
                         "as XML writes it).",
                         22 + 11 + 4, 3, "<x>& and the text goes on past forty cha"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(isAscii(c.text.substr(0, c.at)));
        const std::size_t lineStart = c.text.rfind('\n', c.at - 1) + 1;
        if (c.line == 2) ASSERT_EQ(lineStart, secondLine);
        // Convert, which enables Load; the file is spoiled before Load is clicked.
        const fs::path file = folder / "out" / (std::string(c.what) + ".DREV");
        state.userTyped({"Text2"}, file.string());
        state.userClicked({"Command2"});
        ASSERT_TRUE(state.at("Command3").enabled);
        writeArchive(file, c.text);
        state.userClicked({"Command3"});
        EXPECT_EQ(state.text("Text3"), loadFailure(file, c.code, c.reason, static_cast<int>(c.at + 1), c.line,
                                                   static_cast<int>(c.at - lineStart + 1), c.source));
        EXPECT_TRUE(state.at("Command2").enabled);
        EXPECT_FALSE(state.at("Command3").enabled);
    }
}

TEST_F(TestFormTest, ConvertWithoutAnOpenDatabaseIsAnError) {
    state.userTyped({"Text2"}, (folder / "out" / "x.DREV").string());
    EXPECT_THROW(state.userClicked({"Command2"}), Error);
    EXPECT_TRUE(outputFiles().empty());
    state.userTyped({"Text1"}, (folder / "missing.mdb").string());
    EXPECT_THROW(state.userClicked({"Command1"}), Error);
    EXPECT_EQ(state.text("Command1"), "Open");
}

}  // namespace
}  // namespace drev::converter
