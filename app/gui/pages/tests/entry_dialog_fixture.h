#pragma once
// The entry form's window on the shipped data: the program started once for the test
// executable, the hosts set for each test, the form and its window, the window's widgets
// found by name and keys sent to them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/named_control.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/ui/form_binder.h"
#include "drev/storage/default_data.h"
#include "drev/storage/globals.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "drev/test/temp_folder.h"
#include "integration/integration_support.h"

namespace drev::gui {

class EntryDialogTest : public ::testing::Test {
protected:
    // The configuration document is read once; every test starts from a fresh program
    // state through start-up's steps.
    static void SetUpTestSuite() {
        configuration_ = std::make_shared<xml::Document>(integration::shippedConfiguration().clone());
    }

    void SetUp() override {
        rules::ResetProgramState();
        integration::startUp(host, configuration_);
        rules::state().Prompts = &prompts;
    }

    void TearDown() override {
        dialog.reset();
        if (settings_) {
            rules::UseSettingsFolder({});
            settings_.reset();
        }
        rules::ResetProgramState();
    }

    // Settings in a folder of the test's own, removed after it.
    void useOwnSettings(const std::string& prefix) {
        settings_.emplace(prefix, "settings");
        rules::UseSettingsFolder(settings_->path());
    }
    // The legacy defaults as the program reads them from the data folder today.
    static void loadDefaults() {
        rules::state().Defaults = storage::InitProgramData(
            integration::dataFolder() / "Drev.bin",
            std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())});
    }
    // The form's window over the form, shown at the size (showing loads the form).
    void showDialog(int width, int height) {
        dialog = std::make_unique<EntryFormDialog>(form);
        dialog->resize(width, height);
        dialog->show();
        QApplication::processEvents();
    }

    template <class W>
    W* widget(const QString& name) {
        auto* found = dialog->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <class W>
    W* widget(const rules::form::NamedControl& control) {
        return widget<W>(gui::FormBinder::objectNameOf(control));
    }
    static void key(QWidget* target, int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }

    QApplication& app = test::qtApp();
    test::RecordingHost host;
    test::ScriptedPrompts prompts;
    std::shared_ptr<model::cDREVProject> project;
    rules::form::frmEntry form;
    std::unique_ptr<EntryFormDialog> dialog;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
    std::optional<test::TempFolder> settings_;
};

}  // namespace drev::gui
