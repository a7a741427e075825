// Start-up on the shipped data: the user information on a first run, a broken or missing
// configuration archive, the project named on the command line, the welcome window, the
// log file, and where the data folder is found.
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "drev/base/factory.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/storage/numbers.h"
#include "drev/storage/zip_file.h"
#include "drev/test/environment.h"
#include "drev/program/components.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;

class StartupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        windows.onPreferences = [this] { order.push_back("preferences"); };
    }
    // The test's settings hold no user until knownUser() stores one: start-up reads them.
    void storeSettings() override { storeProjectFolder(); }
    // Start-up (start) reads the settings itself: the fixture reads none before it.
    void readSettings() override {}

    bool start(const std::string& commandLine = {}) {
        main_window::StartupOptions options;
        options.programFolder = folder.path();
        options.dataFolder = integration::dataFolder();
        options.logFolder = folder.path() / "log";
        options.commandLine = commandLine;
        options.printers = &printers;
        options.registerComponents = drev::program::RegisterComponents;
        return main_window::Main(options, windows, [this]() -> MDIDrev* {
            order.push_back("main window");
            MDIDrev& w = mainWindow();
            return w.Form_Load() ? &w : nullptr;
        });
    }
    void knownUser() {
        SetRegistryValue(kMainSection, "User Name", "Ana Ruiz");
        SetRegistryValue(kMainSection, "Company Name", "Marsk Water");
    }
    std::string logText() const {
        std::ifstream in(folder.path() / "log" / "DREV.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<std::string> order;
    // Every start runs for a user in the United States unless the test says otherwise.
    drev::test::ScopedEnvironment region{"LC_ALL", "en_US.UTF-8"};
};

TEST_F(StartupTest, EmptySettingsShowTheUserInformationBeforeTheMainWindow) {
    ASSERT_TRUE(start());
    EXPECT_EQ(order, (std::vector<std::string>{"preferences", "main window"}));
    EXPECT_EQ(storage::state().AppTitle, "DREV v2.0");
    EXPECT_FALSE(rules::state().HasPWTdPComponent);   // the optional component is not there
    // The first run stores the unit set and balance chemical it takes.
    EXPECT_EQ(GetRegistryValue(kMainSection, "UnitIndex", ""), "1");
    EXPECT_EQ(GetRegistryValue(kMainSection, "BalanceChem", ""), "1");
    // No command line, no welcome window: a new project in the entry form.
    ASSERT_EQ(entryForm.shown.size(), 1u);
    EXPECT_EQ(entryForm.shown[0]->Proj_Cases()->Count(), 1);
    EXPECT_EQ(rules::state().CurCase, 1);
    ASSERT_TRUE(storage::state().CfgDoc);
    ASSERT_TRUE(storage::state().UnitSetList);
    ASSERT_TRUE(rules::state().DrevMain);
    EXPECT_TRUE(ClassFactory::IsRegistered("DREVrt2.DREVSysCalc"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(StartupTest, KnownUserGoesStraightToTheMainWindow) {
    knownUser();
    ASSERT_TRUE(start("   "));   // blanks only: as an empty command line
    EXPECT_EQ(order, std::vector<std::string>{"main window"});
    EXPECT_EQ(entryForm.shown.size(), 1u);
}

TEST_F(StartupTest, BrokenConfigurationArchiveEndsWithItsMessageAndNoLog) {
    knownUser();
    const std::string archive = folder.file("broken.DREVDB");
    storage::ZipFile(storage::state().DataFolder).SaveCFG(xml::Document::withRoot("notTheConfiguration"), archive);
    SetRegistryValue(kMainSection, "CFGDBName", archive);
    EXPECT_FALSE(start());
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The document's fault in plain words, and the setting that names the file as the way
    // back to the shipped archive.
    EXPECT_EQ(prompts.messages[0].text,
              "Unable to load the Configuration Database.\r\nLine 2: the element <notTheConfiguration> begins a "
              "document of another kind.\r\nThe setting \"CFGDBName\" names the file " + archive +
                  " in place of the configuration archive shipped with DREV (" +
                  (integration::dataFolder() / "DREVCFG.DREVDB").string() +
                  "): remove that setting to use the shipped archive.");
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(order.empty());   // no main window
    EXPECT_FALSE(storage::state().CfgDoc);
    EXPECT_FALSE(rules::state().DrevMain);
    EXPECT_FALSE(fs::exists(folder.path() / "log" / "DREV.log"));
}

TEST_F(StartupTest, MissingConfigurationArchiveIsLoggedOncePerRun) {
    knownUser();
    const std::string archive = folder.file("nowhere/DREVCFG.DREVDB");
    SetRegistryValue(kMainSection, "CFGDBName", archive);
    EXPECT_FALSE(start());
    ASSERT_EQ(prompts.messages.size(), 1u);
    const std::string text = prompts.messages[0].text;
    EXPECT_EQ(text.rfind("An error (Number: 53) has occurred on startup:\r\n", 0), 0u) << text;
    EXPECT_EQ(prompts.messages[0].title, "Program Load Error");
    EXPECT_FALSE(storage::state().CfgDoc);

    EXPECT_FALSE(start());
    // Two entries, the older first: date and time, the message, CR LF.
    const std::string log = logText();
    const std::size_t first = log.find(text), second = log.find(text, first + 1);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(first, 21u);   // "yyyy-mm-dd hh:mm:ss" and two blanks
    EXPECT_EQ(log.substr(first + text.size(), 2), "\r\n");
    EXPECT_EQ(log.size(), 2 * (21 + text.size() + 2));
}

// A configuration archive that the setting "CFGDBName" names and that cannot be read is
// told what it is, in DREV's words ("Zip archive inconsistent", "Not a zip archive" were the
// zip library's), with the way back to the shipped archive.
TEST_F(StartupTest, AnUnreadableConfigurationArchiveIsToldWhatItIs) {
    knownUser();
    const fs::path shipped = integration::dataFolder() / "DREVCFG.DREVDB";
    std::string bytes;
    {
        std::ifstream in(shipped, std::ios::binary);
        std::stringstream read;
        read << in.rdbuf();
        bytes = read.str();
    }
    // The end record's place of the table of contents, one byte on.
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    bytes[end + 16] = static_cast<char>(bytes[end + 16] + 1);
    const std::string moved = folder.file("moved.DREVDB");
    std::ofstream(moved, std::ios::binary) << bytes;
    const std::string plain = folder.file("plain.DREVDB");
    std::ofstream(plain, std::ios::binary) << "<?xml version=\"1.0\"?>\n<dataroot/>\n";
    const std::string aFolder = folder.file("configuration");
    fs::create_directories(aFolder);

    const struct {
        std::string archive;
        long number;
        const char* told;
    } archives[] = {
        {moved, err::BadFileFormat, "it is damaged (its table of contents does not match the entries it holds)"},
        {plain, err::BadFileFormat,
         "it is a plain XML document, not a DREV configuration archive, which holds its document packed in a zip "
         "archive"},
        {aFolder, err::FileAccess, "it is a folder, not a file"},
    };
    for (const auto& a : archives) {
        SCOPED_TRACE(a.archive);
        prompts.messages.clear();
        SetRegistryValue(kMainSection, "CFGDBName", a.archive);
        EXPECT_FALSE(start());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  "An error (Number: " + std::to_string(a.number) + ") has occurred on startup:\r\nThe file " +
                      a.archive + " is not a readable DREV archive: " + a.told +
                      "\r\nThe setting \"CFGDBName\" names the file " + a.archive +
                      " in place of the configuration archive shipped with DREV (" + shipped.string() +
                      "): remove that setting to use the shipped archive.");
        EXPECT_FALSE(storage::state().CfgDoc);
    }
}

// A name on the command line that is no file (a folder, a named pipe, a link to a device)
// is told what it is, not that it does not exist, and is not opened; a new project starts.
TEST_F(StartupTest, ACommandLineNameThatIsNoFileIsToldWhatItIs) {
    knownUser();
    const std::string aFolder = folder.file("Plant A.drev");
    fs::create_directories(aFolder);
    const std::string pipe = folder.file("pipe.drev");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = folder.file("device.drev");
    fs::create_symlink("/dev/null", device);
    const struct {
        std::string name;
        const char* told;
    } names[] = {
        {aFolder, "it is a folder, not a file"},
        {pipe, "it is a named pipe (FIFO), not a file"},
        {device, "it is a link to a device, not a file"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        prompts.messages.clear();
        entryForm.shown.clear();
        ASSERT_TRUE(start(n.name));
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{"The project file " + n.name +
                                                            " could not be opened.\r\n\r\nThe file " + n.name +
                                                            " is not a readable DREV archive: " + n.told});
        ASSERT_EQ(entryForm.shown.size(), 1u);
        EXPECT_EQ(entryForm.shown[0]->Proj_Cases()->Count(), 1);   // a new project from the defaults
        EXPECT_TRUE(storage::state().ProjectFile.empty());
    }
}

TEST_F(StartupTest, QuotedCommandLinePathOpensThatProject) {
    knownUser();
    const std::string path = savedProject("plant a.drev", brackishProject("Plant A"));
    ASSERT_TRUE(start("\"" + path + "\""));
    ASSERT_EQ(entryForm.shown.size(), 1u);
    EXPECT_EQ(entryForm.shown[0]->Proj_Name(), "Plant A");
    EXPECT_EQ(storage::state().ProjectFile, path);
    EXPECT_FALSE(rules::state().OpenFromCmdLine);
    EXPECT_TRUE(prompts.dialogs.empty());   // no file dialog
}

TEST_F(StartupTest, MissingCommandLineProjectIsToldAndANewProjectStarts) {
    knownUser();
    const std::string missing = folder.file("gone.drev");
    ASSERT_TRUE(start(missing));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"The project file " + missing +
                                                        " could not be opened.\r\n\r\nThe file does not exist."});
    ASSERT_EQ(entryForm.shown.size(), 1u);
    EXPECT_EQ(entryForm.shown[0]->Proj_Cases()->Count(), 1);   // a new project from the defaults
    EXPECT_TRUE(storage::state().ProjectFile.empty());
    EXPECT_FALSE(fs::exists(folder.path() / "log" / "DREV.log"));
}

// Whatever fails while the project of the command line is opened (here the showing of the
// read project), it is told as File > Open tells it, and the program goes on with a new
// project: it ended the start-up with "Program Load Error" and a line in the log.
TEST_F(StartupTest, AnOpenThatFailsAtStartUpIsToldAndANewProjectStarts) {
    knownUser();
    const std::string path = savedProject("plant a.drev", brackishProject("Plant A"));
    entryForm.onShow = [](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome&) {
        if (project->Proj_Name() == "Plant A") raise(err::InvalidArgument, "The project cannot be shown.");
    };
    ASSERT_TRUE(start(path));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"The project cannot be shown."});
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);
    EXPECT_NE(prompts.messages[0].title, "Program Load Error");
    ASSERT_EQ(entryForm.shown.size(), 2u);
    EXPECT_NE(entryForm.shown[1]->Proj_Name(), "Plant A");   // a new project from the defaults
    EXPECT_EQ(window->CurrentProject, entryForm.shown[1]);
    EXPECT_TRUE(storage::state().ProjectFile.empty());
    EXPECT_FALSE(rules::state().OpenFromCmdLine);
    EXPECT_FALSE(fs::exists(folder.path() / "log" / "DREV.log"));
}

TEST_F(StartupTest, ShowWelcomeShowsTheWelcomeWindowInsteadOfANewProject) {
    knownUser();
    for (auto [stored, shown] : {std::pair{"True", true}, std::pair{"-1", true}, std::pair{"0", false}}) {
        SetRegistryValue(kMainSection, "Show Welcome", stored);
        windows.calls.clear();
        entryForm.shown.clear();
        window.reset();
        ASSERT_TRUE(start());
        EXPECT_EQ(windows.calls == std::vector<std::string>{"welcome"}, shown) << stored;
        EXPECT_EQ(entryForm.shown.size(), shown ? 0u : 1u) << stored;
    }
}

TEST_F(StartupTest, NumbersAreReadAndShownInTheUsersRegionalStyle) {
    knownUser();
    struct Case {
        const char* locale;
        char decimal;
        const char* group;
        std::optional<double> typed;   // "1,5" as the user types it
        const char* shown;             // 1234.5 by its size
    };
    const Case cases[] = {
        {"de_DE.UTF-8", ',', ".", 1.5, "1235"},
        {"en_US.UTF-8", '.', ",", std::nullopt, "1,235"},
        {"C.UTF-8", '.', ",", std::nullopt, "1,235"},   // no regional choice: the program's own style
    };
    for (const Case& c : cases) {
        const drev::test::ScopedEnvironment user("LC_ALL", c.locale);
        window.reset();
        ASSERT_TRUE(start()) << c.locale;
        EXPECT_EQ(storage::state().NumberLocale.decimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(storage::state().NumberLocale.groupSeparator, c.group) << c.locale;
        EXPECT_EQ(storage::ReadNumber("1,5"), c.typed) << c.locale;
        EXPECT_EQ(storage::FormatByMagnitude(1234.5), c.shown) << c.locale;
    }
}

TEST_F(StartupTest, AbortedMainWindowEndsTheProgram) {
    knownUser();
    view.introFailures = 1;
    prompts.answer(MsgResult::Abort);
    EXPECT_FALSE(start());
    EXPECT_FALSE(storage::state().CfgDoc);
    EXPECT_TRUE(entryForm.shown.empty());
}

// Printers that take a moment to answer (the computer's printing service) are not asked at
// start-up: the program printer is read as start-up reads it when it is first needed,
// once, and a command that stores it stores what a start that asked would have stored.
TEST_F(StartupTest, SlowPrintersAreAskedWhenTheProgramPrinterIsFirstNeeded) {
    knownUser();
    SetRegistryValue(kPrinterSection, "DeviceName", "Plotter");
    SetRegistryValue(kPrinterSection, "Orientation", "2");
    SetRegistryValue(kPrinterSection, "Copies", "3");
    ASSERT_TRUE(start());
    const PrinterChoice atOnce = rules::state().ProgramPrinter;
    EXPECT_EQ(atOnce.deviceName, "Plotter");
    EXPECT_EQ(atOnce.copies, 3);
    EXPECT_FALSE(rules::state().ProgramPrinterUnread);

    printers.slow = true;
    printers.asked = 0;
    rules::state().ProgramPrinter = {};
    window.reset();
    ASSERT_TRUE(start());
    EXPECT_EQ(printers.asked, 0);
    EXPECT_TRUE(rules::state().ProgramPrinterUnread);
    EnsureProgramPrinter();
    const int asked = printers.asked;
    EXPECT_GT(asked, 0);
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, atOnce.deviceName);
    EXPECT_EQ(rules::state().ProgramPrinter.orientation, atOnce.orientation);
    EXPECT_EQ(rules::state().ProgramPrinter.copies, atOnce.copies);
    EnsureProgramPrinter();
    EXPECT_EQ(printers.asked, asked);   // read once

    // Exit before anything read the program printer: it is read, then stored as it was.
    rules::state().ProgramPrinter = {};
    window.reset();
    ASSERT_TRUE(start());
    ASSERT_TRUE(rules::state().ProgramPrinterUnread);
    mainWindow().mnuFileExit_Click();
    EXPECT_FALSE(rules::state().ProgramPrinterUnread);
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "DeviceName", ""), "Plotter");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "Orientation", ""), "2");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "Copies", ""), "3");
}

// Start-up places the program's files from its options on a state that has none: the
// program folder, the log in the log folder, the data folder with its archive and help
// file, the printers.
TEST_F(StartupTest, ProgramFilesComeFromTheProgramLogAndDataFolders) {
    knownUser();
    // The state of a program before start-up, answering through the test's prompts.
    ResetProgramState();
    rules::state().Prompts = &prompts;
    storage::state().Host = &promptsHost;
    ASSERT_TRUE(start());
    const fs::path data = integration::dataFolder();
    EXPECT_EQ(rules::state().ProgramFolder, folder.path());
    EXPECT_EQ(rules::state().LogFile, folder.path() / "log" / "DREV.log");
    EXPECT_EQ(storage::state().DataFolder, data);
    EXPECT_EQ(rules::state().CfgDBFile, (data / "DREVCFG.DREVDB").string());
    EXPECT_EQ(rules::state().HelpFile, (data / "help" / "drev2.html").string());
    EXPECT_TRUE(fs::is_regular_file(rules::state().HelpFile)) << "the help file is shipped";
    EXPECT_EQ(rules::state().Printers, &printers);
}

// Without a data folder in the options the data folder is FindDataFolder's, and the help
// file and archive are looked for there.
TEST_F(StartupTest, ProgramFilesWithoutADataFolderUseTheOneBesideTheProgram) {
    main_window::StartupOptions options;
    options.programFolder = folder.path() / "bin";
    options.logFolder = folder.path() / "log";
    EXPECT_EQ(main_window::LocateProgramFiles(options), folder.path() / "bin" / "data");
    EXPECT_EQ(storage::state().DataFolder, folder.path() / "bin" / "data");
    EXPECT_EQ(rules::state().CfgDBFile, (folder.path() / "bin" / "data" / "DREVCFG.DREVDB").string());
    EXPECT_EQ(rules::state().HelpFile, (folder.path() / "bin" / "data" / "help" / "drev2.html").string());
    EXPECT_EQ(rules::state().Printers, nullptr);
}

TEST(StartupCommandLine, QuotesAreTakenOffEachEnd) {
    struct Case {
        const char* commandLine;
        const char* file;
    };
    for (const Case& c : {Case{"\"C:\\p\\a.drev\"", "C:\\p\\a.drev"}, Case{"\"a.drev", "a.drev"},
                          Case{"  /p/a.drev  ", "/p/a.drev"}, Case{"a\"b.drev", "a\"b.drev"}, Case{"   ", ""},
                          Case{"\"\"", ""}, Case{"\"", ""}})
        EXPECT_EQ(main_window::ProjectFromCommandLine(c.commandLine), c.file) << c.commandLine;
}

TEST(StartupDataFolder, BesideTheProgramElseTheInstalledShareFolder) {
    TempFolder root;
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    EXPECT_EQ(main_window::FindDataFolder(bin), bin / "data");   // neither: the folder beside the program

    const fs::path installed = root.path() / "share" / "drev" / "data";
    fs::create_directories(installed);
    std::ofstream(installed / "DREVCFG.DREVDB") << "archive";
    EXPECT_EQ(main_window::FindDataFolder(bin), installed);

    fs::create_directories(bin / "data");
    std::ofstream(bin / "data" / "DREVCFG.DREVDB") << "archive";
    EXPECT_EQ(main_window::FindDataFolder(bin), bin / "data");
}

TEST(LogWriter, AppendsAndReportsAFileItCannotWrite) {
    TempFolder root;
    const fs::path log = root.path() / "new folder" / "DREV.log";
    rules::WriteLogEntry("first", log);
    rules::WriteLogEntry("second", log);
    std::ifstream in(log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().substr(19), "  first\r\n" + text.str().substr(19 + 9, 19) + "  second\r\n");
    try {
        rules::WriteLogEntry("third", root.path());   // a folder, not a file
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::FileAccess);
    }
}

}  // namespace
}  // namespace drev::rules::testing
