#pragma once
// The program started as main() starts it, with its own windows on the offscreen
// platform: settings and files in folders of the test's own, the shipped data, the log
// in the files' folder, the entry form closed and every message box recorded.
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "drev/rules/main_window/startup.h"
#include "drev/pages/entry_form_dialog.h"
#include "drev/gui/windows/entry_form_host.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"
#include "drev/test/windows_test_support.h"

namespace drev::program::testing {

// The windows' test harness (app/gui/windows/tests), on which these tests build.
using namespace gui::testing;

namespace fs = std::filesystem;

// A file of the source tree.
inline fs::path fixture(const std::string& name) { return fs::path(DREV_SOURCE_DIR) / name; }

inline std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the built program `drev` in a process of its own, offscreen, with its settings
// (config/Marsk/DREV.ini) and its data folder below `home`.
inline void startProgram(QProcess& program, const fs::path& home, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((dataFolder().parent_path() / "drev").string()), arguments);
}

// The started program of StartedProgramTest, with every message box recorded.
class ProgramStart : public StartedProgramTest {
protected:
    // Records a message box's text and clicks OK; true when the modal was one.
    bool recordMessage(QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (!box) return false;
        messages.push_back(box->text().toStdString());
        box->button(QMessageBox::Ok)->click();
        return true;
    }
    // Closes the entry form when it shows; records every message box's text.
    std::function<bool(QWidget&)> closeFormRecordingMessages() {
        return [this](QWidget& modal) {
            if (recordMessage(modal)) return false;
            auto* form = qobject_cast<gui::EntryFormDialog*>(&modal);
            if (!form) return false;
            formShown = true;
            form->done(QDialog::Rejected);
            return true;
        };
    }
    std::string log() const { return fileText(files.path() / "DREV.log"); }

    std::vector<std::string> messages;
    bool formShown = false;
};

}  // namespace drev::program::testing
