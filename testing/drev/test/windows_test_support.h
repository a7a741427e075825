#pragma once
// The program's widgets on the offscreen platform: settings in a folder of the test's own,
// the shipped data, and a way to answer the modal windows the program opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/test/environment.h"
#include "drev/test/qt_app.h"
#include "drev/test/temp_folder.h"
#include "drev/ui/qt_prompts.h"
#include "drev/program/components.h"
#include "drev/gui/windows/entry_form_host.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"

namespace drev::gui::testing {

inline std::filesystem::path dataFolder() { return DREV_DATA_DIR; }
inline std::filesystem::path sampleProject() {
    return std::filesystem::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev";
}

// A folder of the test's own, removed afterwards.
class TempFolder : public drev::test::TempFolder {
public:
    explicit TempFolder(const std::string& kind) : drev::test::TempFolder("drev-program", kind) {}
};

// Answers the modal windows as they open: `act` gets each new one and says whether it
// was the last the test expects. What `act` does not close stays open.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<bool(QWidget&)> act) : act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last_ || !modal->isVisible()) return;
            last_ = modal;
            ++answered;
            if (act_(*modal)) timer_.stop();
        });
        timer_.start();
    }
    int answered = 0;

private:
    std::function<bool(QWidget&)> act_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

// The text of a message box, and a click on its button of that role.
inline std::string messageText(QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    return box ? box->text().toStdString() : std::string();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        drev::test::qtApp();
        rules::ResetProgramState();
        rules::UseSettingsFolder(settings.path());
        rules::state().Prompts = &prompts;
        storage::state().Host = &host;
        rules::SetRegistryValue(rules::kMainSection, "ProjectFileDirectory", files.path().string());
    }
    void TearDown() override {
        rules::UseSettingsFolder({});
        rules::ResetProgramState();
    }
    void knownUser() {
        rules::SetRegistryValue(rules::kMainSection, "User Name", "Ana Ruiz");
        rules::SetRegistryValue(rules::kMainSection, "Company Name", "Marsk Water");
    }

    TempFolder settings{"settings"};
    TempFolder files{"files"};
    gui::QtPrompts prompts;
    rules::PromptsHost host{prompts};
};

// The program started as main() starts it, on the shipped data and the settings of the
// test's own folder, with a command line; its main window shown.
class StartedProgramTest : public ProgramTest {
protected:
    void TearDown() override {
        mainWindow.reset();
        rules::main_window::ReleaseGlobalObjects();
        ProgramTest::TearDown();
    }

    // True when start-up ended with the main window shown.
    bool start(const std::string& commandLine = {}) {
        rules::main_window::StartupOptions options;
        options.programFolder = files.path();
        options.dataFolder = dataFolder();
        options.logFolder = files.path();
        options.commandLine = commandLine;
        options.printers = &printers;
        options.registerComponents = drev::program::RegisterComponents;
        return rules::main_window::Main(options, windows, [this]() -> rules::main_window::MDIDrev* {
            mainWindow = std::make_unique<MainWindow>(entryForm, windows);
            windows.setOwner(mainWindow.get());
            entryForm.setOwner(mainWindow.get());
            if (!mainWindow->controller().Form_Load()) return nullptr;
            mainWindow->show();
            return &mainWindow->controller();
        });
    }

    // A copy of a project file in the files' folder, where a user keeps a project and its
    // runs write their reports (never into the source tree).
    std::filesystem::path projectCopy(const std::filesystem::path& project) const {
        const std::filesystem::path copy = files.path() / project.filename();
        std::filesystem::copy_file(project, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        return copy;
    }

    QtPrinterSystem printers;
    ProgramWindows windows;
    EntryFormHost entryForm;
    std::unique_ptr<MainWindow> mainWindow;
    // Every start runs for a user in the United States unless the test says otherwise:
    // the numbers a test types and expects are in that region's style.
    drev::test::ScopedEnvironment region{"LC_ALL", "en_US.UTF-8"};
};

// An entry form that closes at once, counting how often it was shown.
class ShownEntryForms : public rules::main_window::EntryFormHost {
public:
    rules::main_window::EntryFormOutcome showEntryForm(const std::shared_ptr<model::cDREVProject>& project) override {
        ++shown;
        return {project, false};
    }
    void closeEntryForm() override {}
    int shown = 0;
};

}  // namespace drev::gui::testing
