#pragma once
// The main window's rules without widgets: a recording view, an entry form that records
// what it was shown and answers as a test says, the program windows recorded, settings in
// a folder of the test's own, and the shipped data as start-up loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/test/case_test_support.h"
#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/main_window/program_windows.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/storage_state.h"
#include "drev/test/temp_folder.h"

namespace drev::rules::testing {

using main_window::EntryFormOutcome;
using main_window::MDIDrev;

// Everything the main window asks of its widgets, in order.
class FakeView : public main_window::MainWindowView {
public:
    void showIntro() override {
        calls.push_back("showIntro");
        if (introFailures > 0) {
            --introFailures;
            raise(err::FileNotFound, "intro picture");
        }
    }
    void closeChildWindows() override { calls.push_back("closeChildWindows"); }
    void tileChildWindows() override { calls.push_back("tile"); }
    void cascadeChildWindows() override { calls.push_back("cascade"); }
    void arrangeIcons() override { calls.push_back("arrange"); }
    void centre() override { calls.push_back("centre"); }
    main_window::WindowPlacement placement() const override { return place; }
    double screenWidth() const override { return 19200; }
    double screenHeight() const override { return 14400; }
    double twipsPerPixel() const override { return 15; }
    bool pointOnMonitor(int x, int y) const override { return x >= 0 && y >= 0 && x < 1280 && y < 960; }
    void setBusy(bool busy) override { this->busy = busy; }
    void repaintStatus() override {}
    void showAbout() override { calls.push_back("about"); }
    void unload() override {
        calls.push_back("unload");
        if (window && window->Form_QueryUnload()) closed = true;
    }

    MDIDrev* window = nullptr;
    std::vector<std::string> calls;
    main_window::WindowPlacement place{0, 1200, 900, 9000, 12000};
    int introFailures = 0;
    bool busy = false;
    bool closed = false;
};

// The entry form: records each project it is shown, then does what the test says.
class FakeEntryForm : public main_window::EntryFormHost {
public:
    EntryFormOutcome showEntryForm(const std::shared_ptr<model::cDREVProject>& project) override {
        shown.push_back(project);
        EntryFormOutcome outcome{project, false};
        if (onShow) onShow(project, outcome);
        return outcome;
    }
    void closeEntryForm() override { ++closed; }

    std::vector<std::shared_ptr<model::cDREVProject>> shown;
    // What the form does while it is shown (edits, a calculation, New from its menu …).
    std::function<void(const std::shared_ptr<model::cDREVProject>&, EntryFormOutcome&)> onShow;
    int closed = 0;
};

// The windows built elsewhere: each call recorded.
class RecordingWindows : public main_window::ProgramWindows {
public:
    void showResults(MDIDrev&) override { calls.push_back("results"); }
    void showInputData(MDIDrev&) override { calls.push_back("inputData"); }
    void printResults(MDIDrev&) override { calls.push_back("print"); }
    void printOptions(MDIDrev&) override { calls.push_back("printOptions"); }
    void showHelp(main_window::HelpCommand, const std::string& keyword) override { calls.push_back("help " + keyword); }
    void exportKuda(MDIDrev&, bool newWorkbook, int column) override {
        calls.push_back(std::string("kuda ") + (newWorkbook ? "new " : "open ") + std::to_string(column));
    }
    void showPreferences() override {
        calls.push_back("preferences");
        if (onPreferences) onPreferences();
    }
    void showWelcome(MDIDrev&) override { calls.push_back("welcome"); }
    void editBValues() override { calls.push_back("bValues"); }

    std::vector<std::string> calls;
    std::function<void()> onPreferences;
};

class FakePrinters : public PrinterSystem {
public:
    std::vector<std::string> printerNames() const override {
        ++asked;
        return names;
    }
    PrinterChoice defaultPrinter() const override {
        ++asked;
        return system;
    }
    bool answersAtOnce() const override { return !slow; }
    std::vector<std::string> names{"Office Laser", "Plotter"};
    PrinterChoice system{"Office Laser", 1, 1};
    bool slow = false;         // as the computer's printing service: start-up does not ask
    mutable int asked = 0;     // questions answered
};

// A folder of the test's own, removed afterwards.
class TempFolder : public drev::test::TempFolder {
public:
    explicit TempFolder(const std::string& kind = "files") : drev::test::TempFolder("drev-shell", kind) {}
};

// The shipped data as start-up loads it, settings of the test's own (the user's, with the
// test's folder as the project folder), and a main window over fakes; storage messages
// reach the scripted prompts.
class ShellTest : public CaseTest {
protected:
    void SetUp() override {
        CaseTest::SetUp();
        storage::state().Host = &promptsHost;
    }
    void TearDown() override {
        window.reset();
        CaseTest::TearDown();
    }

    void storeSettings() override {
        CaseTest::storeSettings();
        storeProjectFolder();
    }
    void storeProjectFolder() { SetRegistryValue(kMainSection, "ProjectFileDirectory", folder.path().string()); }
    // The project folder, then the settings, in start-up's order.
    void readSettings() override {
        rules::state().ProjectDir = FindProjectFileDirectory();
        CaseTest::readSettings();
    }

    // The program in the test's folder, with the fake printers.
    main_window::StartupOptions programFiles() override {
        main_window::StartupOptions options = CaseTest::programFiles();
        options.programFolder = options.logFolder = folder.path();
        options.printers = &printers;
        return options;
    }

    MDIDrev& mainWindow() {
        if (!window) {
            window = std::make_unique<MDIDrev>(view, entryForm, windows);
            view.window = window.get();
        }
        return *window;
    }

    // A project of one brackish case, one pass of two stages, with its name.
    static std::shared_ptr<model::cDREVProject> brackishProject(const std::string& name,
                                                               std::int16_t unitSet = storage::usGpmPsig) {
        auto design = integration::brackishDesign(unitSet);
        design.name = name;
        return integration::buildProject(design);
    }
    // The project written to a file of the test's folder; its path.
    std::string savedProject(const std::string& fileName, const std::shared_ptr<model::cDREVProject>& project) {
        const std::string path = folder.file(fileName);
        EXPECT_TRUE(storage::cDREVMain().SaveProject(project, path));
        return path;
    }

    TempFolder folder;
    PromptsHost promptsHost{prompts};
    FakeView view;
    FakeEntryForm entryForm;
    RecordingWindows windows;
    FakePrinters printers;
    std::unique_ptr<MDIDrev> window;
};

// The message texts shown so far that contain a piece of text.
inline int countMessages(const drev::test::ScriptedPrompts& prompts, const std::string& piece) {
    int n = 0;
    for (const auto& text : prompts.texts()) n += text.find(piece) != std::string::npos;
    return n;
}

}  // namespace drev::rules::testing
