// What start-up refuses or sets right, with the program's own windows on the offscreen
// platform: settings out of their range (they read as absent, with a line in the log),
// and configuration archives that are not the one DREV ships.
#include <QImage>

#include "drev/storage/zip_file.h"
#include "program_start.h"

namespace drev::program::testing {
namespace {

class StartupRefusalsTest : public ProgramStart {};

// A unit set outside 1 to 4 ended the start-up when a project was named on the command
// line ("Cannot convert the flow rate 200 from unit index 1 to unit index 32767"), and
// made New fail without one. It reads as 0 now: unit set 1, stored, and a line in the log.
TEST_F(StartupRefusalsTest, AUnitSetOutOfRangeIsTakenAsTheFirstAndStored) {
    struct Case {
        const char* stored;
        bool withProject;
    };
    for (const Case& c : {Case{"32767", true}, Case{"5", true}, Case{"-1", false}, Case{"32767", false},
                          Case{"40000", true}}) {
        const std::string label = std::string(c.stored) + (c.withProject ? " with the sample" : " new project");
        knownUser();
        rules::SetRegistryValue(rules::kMainSection, "UnitIndex", c.stored);
        messages.clear();
        formShown = false;
        fs::remove(files.path() / "DREV.log");
        ModalAnswers answers(closeFormRecordingMessages());
        ASSERT_TRUE(start(c.withProject ? sampleProject().string() : std::string())) << label;
        EXPECT_TRUE(formShown) << label;
        EXPECT_EQ(messages, std::vector<std::string>{}) << label;
        EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "UnitIndex", "missing"), "1") << label;
        ASSERT_TRUE(mainWindow->controller().CurrentProject) << label;
        EXPECT_EQ(mainWindow->controller().CurrentProject->Unit()->ID(), 1) << label;
        EXPECT_NE(log().find("The setting Main \"UnitIndex\" = \"" + std::string(c.stored) +
                             "\" lies outside 1 to 4; it reads as 0: 1 is used and stored."),
                  std::string::npos)
            << label << ": " << log();
        mainWindow.reset();
        rules::main_window::ReleaseGlobalObjects();
    }
}

// The settings file of the report, as it was found: the sample opens in the entry form.
TEST_F(StartupRefusalsTest, TheSettingsFileOfTheReportStartsWithTheSample) {
    fs::copy_file(fixture("app/program/tests/fixtures/DREV.ini.unitindex_32767"), settings.path() / "DREV.ini",
                  fs::copy_options::overwrite_existing);
    rules::SetRegistryValue(rules::kMainSection, "ProjectFileDirectory", files.path().string());
    ModalAnswers answers(closeFormRecordingMessages());
    ASSERT_TRUE(start(sampleProject().string()));
    EXPECT_TRUE(formShown);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Name(), "Brackish well water");
    EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "UnitIndex", "missing"), "1");
}

// Every other setting out of its range reads as absent, with a line in the log.
TEST_F(StartupRefusalsTest, OtherSettingsOutOfRangeReadAsTheirDefaults) {
    knownUser();
    for (auto [section, name, value] :
         {std::tuple{rules::kMainSection, "BalanceChem", "99"}, std::tuple{rules::kMainSection, "IncludeIon", "7"},
          std::tuple{rules::kMainSection, "Language Index", "99"},
          std::tuple{rules::kMainSection, "Language", "../../../tmp/x"},
          std::tuple{rules::kMainSection, "CFGKey", "1,2,3"}, std::tuple{rules::kPrinterSection, "Orientation", "9"},
          std::tuple{rules::kPrinterSection, "Copies", "-3"}})
        rules::SetRegistryValue(section, name, value);
    ModalAnswers answers(closeFormRecordingMessages());
    ASSERT_TRUE(start());
    EXPECT_TRUE(formShown);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(rules::state().BalanceChem, 1);
    EXPECT_EQ(rules::GetRegistryValue(rules::kMainSection, "BalanceChem", "missing"), "1");
    EXPECT_EQ(mainWindow->controller().CurrentProject->Proj_Cases()->Item(1)->Balance_Chem()->ID(), 1);
    EXPECT_EQ(rules::state().IncludeIon, 1);
    EXPECT_EQ(rules::state().LanguageIndex, 0);
    EXPECT_EQ(rules::state().ReportLanguage, "");
    EXPECT_EQ(rules::state().CfgKey, storage::DefaultConfigKey());
    EXPECT_EQ(rules::state().PrinterOrientation, 1);
    EXPECT_EQ(rules::state().PrinterCopies, 1);
    const std::string written = log();
    for (const char* line : {"Main \"BalanceChem\" = \"99\" lies outside the chemicals' identifiers",
                             "Main \"IncludeIon\" = \"7\" lies outside -1 to 1; the default 1 is used",
                             "Main \"Language Index\" = \"99\" lies outside 0 to 22",
                             "Main \"Language\" = \"../../../tmp/x\" lies outside the report languages; English",
                             "Main \"CFGKey\" = \"1,2,3\" lies outside the configuration keys",
                             "Printer \"Orientation\" = \"9\" lies outside 1 (portrait) and 2 (landscape)",
                             "Printer \"Copies\" = \"-3\" lies outside 1 to 999"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
}

// The configuration archive's key is a setting: the shipped key opens the shipped archive,
// another key does not.
TEST_F(StartupRefusalsTest, TheConfigurationKeySettingOpensTheArchive) {
    knownUser();
    rules::SetRegistryValue(rules::kMainSection, "CFGKey", storage::KeyTableToText(storage::DefaultConfigKey()));
    {
        ModalAnswers answers(closeFormRecordingMessages());
        ASSERT_TRUE(start());
        EXPECT_TRUE(formShown);
    }
    mainWindow.reset();
    rules::main_window::ReleaseGlobalObjects();

    storage::KeyTable other = storage::DefaultConfigKey();
    other[0] ^= 1;
    rules::SetRegistryValue(rules::kMainSection, "CFGKey", storage::KeyTableToText(other));
    ModalAnswers answers(closeFormRecordingMessages());
    EXPECT_FALSE(start());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("the key that DREV reads it with does not open its entry"), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find("The setting \"CFGKey\" gives another key than that of the shipped archive: remove that "
                               "setting to read the archive with the shipped key."),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(messages[0].find("Install DREV's configuration archive again."), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("password"), std::string::npos) << "the zip library's words: " << messages[0];
    EXPECT_FALSE(mainWindow);
}

// A configuration archive whose entry's authentication code was changed, and a plain
// archive of a changed configuration, were used as they were ("ConfigDB 999" in the
// reports). Start-up now says what is wrong and ends; an archive that the setting
// "CFGDBName" names, with the setting as the way back to the shipped archive (it told to
// install DREV's archive again, which the setting would have gone on passing by).
TEST_F(StartupRefusalsTest, AConfigurationArchiveNotAsShippedEndsTheStartUp) {
    for (const char* archive : {"config_hmac_flipped.DREVDB", "config_unencrypted_accepted.DREVDB"}) {
        knownUser();
        const fs::path file = fixture("app/storage/tests/fixtures") / archive;
        rules::SetRegistryValue(rules::kMainSection, "CFGDBName", file.string());
        messages.clear();
        ModalAnswers answers(closeFormRecordingMessages());
        EXPECT_FALSE(start()) << archive;
        ASSERT_EQ(messages.size(), 1u) << archive;
        const std::string reason = std::string(archive) == "config_hmac_flipped.DREVDB"
                                       ? "the authentication code of its entry does not match: the entry was changed"
                                       : "its entry is not encrypted";
        EXPECT_EQ(messages[0], "An error (Number: 321) has occurred on startup:\nThe configuration archive " +
                                   file.string() + " is not the one shipped with DREV: " + reason +
                                   ".\nThe setting \"CFGDBName\" names the file " + file.string() +
                                   " in place of the configuration archive shipped with DREV (" +
                                   (dataFolder() / "DREVCFG.DREVDB").string() +
                                   "): remove that setting to use the shipped archive.")
            << archive;
        EXPECT_FALSE(mainWindow) << archive;
        EXPECT_FALSE(storage::state().CfgDoc) << archive;
        EXPECT_NE(log().find("is not the one shipped with DREV"), std::string::npos) << archive;
    }
}

// `--screenshot` waited for ever behind a window that asks before the first project opens
// (the first start's preferences, a start-up error). Within its limit it now writes the
// picture of that window, says on standard error what the window is, and ends with 3.
TEST(ProgramScreenshot, AWindowThatWaitsForAnAnswerEndsThePictureRunWithinItsLimit) {
    drev::test::qtApp();
    struct Case {
        const char* label;
        const char* settings;   // the settings file's text
        const char* waitingFor;  // on standard error
    };
    const std::string archive = fixture("app/storage/tests/fixtures/config_unencrypted_accepted.DREVDB").string();
    const std::string known = "[Main]\nUser%20Name=Ana Ruiz\nCompany%20Name=Marsk Water\n";
    const std::string withArchive = known + "CFGDBName=" + archive + "\n";
    const Case cases[] = {
        {"first start", "", "waiting for \"DREV\""},
        {"configuration archive not as shipped", withArchive.c_str(),
         "waiting for \"Program Load Error\": An error (Number: 321) has occurred on startup:\nThe configuration "
         "archive "},
    };
    for (const Case& c : cases) {
        TempFolder home("home");
        fs::create_directories(home.path() / "config" / "Marsk");
        std::ofstream(home.path() / "config" / "Marsk" / "DREV.ini") << c.settings;
        const QString picture = QString::fromStdString((home.path() / "shown.png").string());

        QProcess program;
        startProgram(program, home.path(), {"--screenshot", picture, "--screenshot-limit", "1"});
        ASSERT_TRUE(program.waitForFinished(600000)) << c.label << ": still waiting";
        const std::string errors = program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.label;
        EXPECT_EQ(program.exitCode(), 3) << c.label << ": " << errors;
        EXPECT_NE(errors.find("drev: no project was open after 1.0 s; " + std::string(c.waitingFor)), std::string::npos)
            << c.label << ": " << errors;
        const QImage image(picture);
        EXPECT_FALSE(image.isNull()) << c.label;
        EXPECT_GE(image.width(), 200) << c.label;
    }
}

}  // namespace
}  // namespace drev::program::testing
