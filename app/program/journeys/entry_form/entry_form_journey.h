#pragma once
// Journeys through the entry form of the program as it starts: the start-up of the program
// with its own main window and entry form, on a project of the command line or a new one;
// what the test does in the entry form, through its widgets; the file that Save writes.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drev/pages/entry_form_dialog.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/named_control.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/ui/form_binder.h"
#include "drev/storage/zip_file.h"
#include "drev/test/field_walk.h"
#include "drev/test/file_number.h"
#include "drev/gui/windows/entry_form_host.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"
#include "drev/test/windows_test_support.h"

namespace drev::program::testing {

// The windows' test harness (app/gui/windows/tests), on which these tests build.
using namespace gui::testing;

using FormAction = std::function<void(gui::EntryFormDialog&)>;

// Answers the next file dialog that opens while it lives with `path`.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(std::filesystem::path path) : path_(std::move(path)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            dialog->selectFile(QString::fromStdString(path_.string()));
            QMetaObject::invokeMethod(dialog, "accept");
            answered = true;
            timer_.stop();
        });
        timer_.start();
    }
    bool answered = false;

private:
    std::filesystem::path path_;
    QTimer timer_;
};

class EntryFormJourney : public StartedProgramTest {
protected:
    void SetUp() override {
        StartedProgramTest::SetUp();
        knownUser();
    }

    // A project of data/samples copied into the test's folder; the engineer's preferred
    // unit set is the project's own, so that opening it re-expresses nothing.
    std::filesystem::path sample(const std::string& name) {
        const auto source = std::filesystem::path(DREV_SOURCE_DIR) / "data" / "samples" / (name + ".drev");
        const auto copy = files.path() / source.filename();
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
        rules::SetRegistryValue(rules::kMainSection, "UnitIndex",
                                documentOf(copy).selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx").text());
        return copy;
    }

    // The program's start-up with `project` on its command line (none: a new project);
    // `inForm` acts on the entry form that start-up shows, which is closed after it. Message
    // boxes before the form are answered OK and kept in startMessages.
    bool start(const std::string& project, const FormAction& inForm) {
        ModalAnswers answers([&](QWidget& modal) { return answer(modal, inForm); });
        return StartedProgramTest::start(project);
    }

    // The main window's menu entry `action` (the entry form's: "mnuOptionsEntry"); `inForm`
    // acts on the entry form it shows, which is closed after it.
    void fromMainWindow(const char* action, const FormAction& inForm) {
        ModalAnswers answers([&](QWidget& modal) { return answer(modal, inForm); });
        auto* entry = mainWindow->findChild<QAction*>(action);
        ASSERT_NE(entry, nullptr) << action;
        entry->trigger();
    }

    xml::Document documentOf(const std::filesystem::path& file) const {
        xml::Document document;
        storage::ZipFile(dataFolder()).LoadProject(document, file);
        return document;
    }

    // The entry form's menu entry "&Save"; true when the project was saved.
    static bool save(gui::EntryFormDialog& form) {
        auto* entry = form.findChild<QAction*>("mnuFileSave");
        if (!entry) return false;
        entry->trigger();
        drev::test::settle();
        return !rules::state().ProjChanged;
    }

    template <class W>
    static W* widget(QWidget& form, const QString& name) {
        auto* found = form.findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <class W>
    static W* widget(QWidget& form, const rules::form::NamedControl& control) {
        return widget<W>(form, gui::FormBinder::objectNameOf(control));
    }

    // ---- what the engineer does in the entry form
    static void showTab(QWidget& form, int tab) {
        drev::test::ClickTab(*widget<QTabWidget>(form, "SSTab1"), tab);
    }
    static void click(QWidget& form, const rules::form::NamedControl& button) {
        click(form, std::string(button.objectName).c_str());
    }
    static void click(QWidget& form, const char* name) {
        widget<QAbstractButton>(form, name)->click();
        drev::test::settle();
    }
    // A text typed into a field, its old text selected and replaced.
    static void type(QWidget& form, const rules::form::NamedControl& control, const QString& text) {
        type(form, std::string(control.objectName).c_str(), text);
    }
    static void type(QWidget& form, const char* name, const QString& text) {
        auto* field = widget<QLineEdit>(form, name);
        field->setFocus(Qt::MouseFocusReason);
        drev::test::settle();
        drev::test::TypeText(*field, text);
    }
    // The field left for `next`, as a click into `next` does.
    static void leaveFor(QWidget& form, const rules::form::NamedControl& next) {
        leaveFor(form, std::string(next.objectName).c_str());
    }
    static void leaveFor(QWidget& form, const char* next) {
        widget<QWidget>(form, next)->setFocus(Qt::MouseFocusReason);
        drev::test::settle();
    }
    // A concentration in mg/l typed into the ion grid's row of `ion`, then Enter.
    static void typeIon(gui::EntryFormDialog& form, const char* ion, const QString& milligrams) {
        auto* grid = widget<QTableView>(form, "TDBGridIons");
        // The grid's rows are the shown feed's solutes in their order.
        const int row =
            form.form().currentCase()->WaterFeeds()->Item(std::max(1, form.form().CurrentFeedNum))->fdSoluteIndex(ion) - 1;
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentIndex(grid->model()->index(row, rules::form::ion_cells::MgL - 1));
        drev::test::settle();
        QWidget* target = grid;
        for (QChar c : milligrams) {
            drev::test::PressKey(*target, 0, QString(c));
            // The first key opens the cell's editor, which takes the rest.
            for (auto* editor : grid->viewport()->findChildren<QLineEdit*>())
                if (editor->isVisible()) target = editor;
        }
        drev::test::PressKey(*target, Qt::Key_Return);
    }
    // A pick list's entry chosen with the arrow keys.
    static void choose(QWidget& form, const rules::form::NamedControl& list, const QString& entry) {
        choose(form, std::string(list.objectName).c_str(), entry);
    }
    static void choose(QWidget& form, const char* list, const QString& entry) {
        auto* box = widget<QComboBox>(form, list);
        const int index = box->findText(entry);
        EXPECT_GE(index, 0) << list << ": " << entry.toStdString();
        if (index >= 0) drev::test::ChooseWithKeys(*box, index);
    }
    static double numberIn(const xml::Document& document, const std::string& path) {
        const xml::Node node = document.selectSingleNode(path);
        EXPECT_TRUE(node) << path;
        return node ? drev::test::fileNumber(node.text()).value_or(0.0) : 0.0;
    }
    // The case of a new project made a dosed one: its feed typed ion by ion (a hard
    // brackish water at pH 7.2 that needs acid at 75 % recovery), the project named, then on
    // the "Scaling" tab "User Adjusted pH Values" with the chemical the list offers, a
    // concentrate LSI of 0.5, "GO".
    static void typeDosedCase(gui::EntryFormDialog& form) {
        showTab(form, rules::form::TabFeed);
        if (!widget<QCheckBox>(form, rules::form::feed_tab::EnterSolutesBox)->isChecked())
            click(form, rules::form::feed_tab::EnterSolutesBox);
        for (const auto& [ion, milligrams] : {std::pair{"Ca", "80"}, {"Mg", "24"}, {"Na", "230"}, {"HCO3", "250"},
                                              {"SO4", "96"}, {"Cl", "350"}})
            typeIon(form, ion, milligrams);
        type(form, rules::form::feed_tab::FeedPH, "7.2");   // the feed's pH
        type(form, rules::form::entry_window::ProjectName, "Dosed brackish water");   // "untitled" is no name to run
        showTab(form, rules::form::TabScaling);
        type(form, rules::form::scaling_tab::ScalingRecovery, "75");
        click(form, rules::form::scaling_tab::AdjustedPHOption);
        EXPECT_EQ(widget<QComboBox>(form, rules::form::scaling_tab::ScalingChemical)->currentText(), "H2SO4");
        type(form, rules::form::scaling_tab::TargetIndex, "0.5");
        click(form, rules::form::scaling_tab::DoseToIndexButton);
    }

    // The program ended and started again (the next start() begins afresh).
    void restart() {
        mainWindow.reset();
        rules::main_window::ReleaseGlobalObjects();
    }

    std::vector<std::string> startMessages;

private:
    bool answer(QWidget& modal, const FormAction& inForm) {
        auto* form = qobject_cast<gui::EntryFormDialog*>(&modal);
        if (!form) {
            startMessages.push_back(messageText(modal));
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) box->button(QMessageBox::Ok)->click();
            return false;
        }
        inForm(*form);
        form->done(QDialog::Rejected);
        return true;
    }
};

}  // namespace drev::program::testing
