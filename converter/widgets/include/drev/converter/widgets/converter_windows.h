#pragma once
// LegacyImport's two Qt windows: the conversion form and the developer's test form. Each
// holds its form state and controller (drev/converter/conversion_form.h, test_form.h)
// and binds its widgets to the state by object name; the multi-selection project list
// and the several-line status boxes are copied here, as the binder knows single-line
// fields only. No rule lives here.
#include <QWidget>

#include <memory>

#include "drev/converter/conversion_form.h"
#include "drev/converter/test_form.h"
#include "drev/rules/form/form_state.h"
#include "drev/ui/qt_prompts.h"

class QListWidget;
class QPlainTextEdit;

namespace drev::gui {
class FormBinder;
}

namespace drev::converter {

class ProjectFileWriter;

// Message boxes and dialogs of the converter: those of the program, except that the file
// dialog does not remember its folder (the converter writes no setting).
class ConverterPrompts : public gui::QtPrompts {
public:
    using gui::QtPrompts::QtPrompts;
    std::optional<std::string> openFile(const rules::FileDialogRequest& request) override;
};

class ConversionWindow : public QWidget, private rules::form::FormView {
public:
    // `prompts` answers the form's questions (the window's own Qt prompts when nullptr).
    explicit ConversionWindow(const ProjectFileWriter& writer, rules::Prompts* prompts = nullptr);
    ~ConversionWindow() override;

    rules::form::FormState& state() { return state_; }
    DREVProjConvert& controller() { return *controller_; }
    QListWidget* projectList() const { return list_; }
    QPlainTextEdit* statusBox() const { return status_; }

private:
    void controlChanged(const rules::form::ControlId& id) override;
    void gridChanged(const std::string& grid) override;
    void focusRequested(const rules::form::ControlId& id) override;
    void copyList();
    void copySelection();
    void copyStatus();

    rules::form::FormState state_;
    ConverterPrompts ownPrompts_;
    std::unique_ptr<DREVProjConvert> controller_;
    gui::FormBinder* binder_ = nullptr;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* status_ = nullptr;
    bool copying_ = false;
};

class TestWindow : public QWidget, private rules::form::FormView {
public:
    TestWindow(const ProjectFileWriter& writer, const std::filesystem::path& dataFolder);
    ~TestWindow() override;

    rules::form::FormState& state() { return state_; }
    QListWidget* projectList() const { return list_; }
    QPlainTextEdit* outcomeBox() const { return outcome_; }

private:
    void controlChanged(const rules::form::ControlId& id) override;
    void gridChanged(const std::string& grid) override;
    void focusRequested(const rules::form::ControlId& id) override;
    void copyList();

    rules::form::FormState state_;
    std::unique_ptr<ProjConvertForm> controller_;
    gui::FormBinder* binder_ = nullptr;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* outcome_ = nullptr;
    bool copying_ = false;
};

}  // namespace drev::converter
