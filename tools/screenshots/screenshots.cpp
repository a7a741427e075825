// Writes the pictures of the documentation: the main window with each of its menus open,
// with a project open; its intro window; the about box.
//
//   drev_screenshots OUTPUT_FOLDER PROJECT.drev
//
// The settings are kept in a folder of their own for the run (a user and a company are
// entered), so that no window of a first run stands in the way.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "drev/gui/windows/about_dialog.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/globals.h"
#include "drev/ui/qt_prompts.h"
#include "drev/program/components.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"
#include "drev/gui/windows/screenshot.h"

namespace {

using namespace drev;

// The entry form is not part of these pictures: it closes at once.
class ClosedEntryForm : public rules::main_window::EntryFormHost {
public:
    rules::main_window::EntryFormOutcome showEntryForm(const std::shared_ptr<model::cDREVProject>& project) override {
        return {project, false};
    }
    void closeEntryForm() override {}
};

void settle() {
    for (int k = 0; k < 5; ++k) QCoreApplication::processEvents();
}

// Opens a menu and the submenus named after it, each beside the entry that opens it.
void openMenus(gui::MainWindow& window, const std::vector<std::string>& names) {
    QMenu* previous = nullptr;
    for (const std::string& name : names) {
        QMenu* menu = window.menu(name);
        QPoint at;
        if (!previous) {
            at = window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft());
        } else {
            at = previous->mapToGlobal(previous->actionGeometry(menu->menuAction()).topRight());
            previous->setActiveAction(menu->menuAction());
        }
        menu->popup(at);
        settle();
        previous = menu;
    }
}

void closeMenus(gui::MainWindow& window) {
    for (const char* name : {"mnuKUDANew", "mnuOptionsEconomicEval", "mnuFile", "mnuOptions", "mnuWindow", "mnuHelp"})
        if (QMenu* menu = window.menu(name)) menu->hide();
    settle();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Marsk");
    QCoreApplication::setApplicationName("DREV");
    if (argc != 3) {
        std::fprintf(stderr, "usage: drev_screenshots OUTPUT_FOLDER PROJECT.drev\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());

    QTemporaryDir settings;
    rules::UseSettingsFolder(settings.path().toStdString());
    rules::SetRegistryValue(rules::kMainSection, "User Name", "Ana Ruiz");
    rules::SetRegistryValue(rules::kMainSection, "Company Name", "Marsk Water Engineering");
    rules::SetRegistryValue(rules::kMainSection, "ProjectFileDirectory", QDir::tempPath().toStdString());

    gui::QtPrompts prompts;
    rules::state().Prompts = &prompts;
    rules::PromptsHost host(prompts);
    storage::state().Host = &host;
    gui::QtPrinterSystem printers;
    gui::ProgramWindows windows;
    ClosedEntryForm entryForm;
    std::unique_ptr<gui::MainWindow> window;

    rules::main_window::StartupOptions options;
    options.programFolder = QCoreApplication::applicationDirPath().toStdString();
    options.logFolder = settings.path().toStdString();
    options.commandLine = argv[2];
    options.printers = &printers;
    options.registerComponents = drev::program::RegisterComponents;
    const bool running = rules::main_window::Main(options, windows, [&]() -> rules::main_window::MDIDrev* {
        window = std::make_unique<gui::MainWindow>(entryForm, windows);
        prompts.setParent(window.get());
        if (!window->controller().Form_Load()) return nullptr;
        window->show();
        return &window->controller();
    });
    if (!running) return 1;
    window->controller().Form_Activate();
    window->controller().MouseMove(3015, 1230);
    settle();

    int failures = 0;
    auto save = [&](const QString& name) {
        settle();
        if (!gui::saveScreenshot(*window, output.filePath(name))) ++failures;
    };
    const std::vector<std::pair<std::vector<std::string>, QString>> menus = {
        {{"mnuFile"}, "main_window_menu_file.png"},
        {{"mnuOptions"}, "main_window_menu_options.png"},
        {{"mnuWindow"}, "main_window_menu_window.png"},
        {{"mnuHelp"}, "main_window_menu_help.png"},
    };
    for (const auto& [names, file] : menus) {
        openMenus(*window, names);
        save(file);
        closeMenus(*window);
    }
    // A calculated case: Print Results, Results and KUDA are enabled.
    window->controller().CurrentProject->Proj_Cases()->Item(1)->ResultFileName("calculated");
    window->controller().Form_Activate();
    openMenus(*window, {"mnuOptions", "mnuOptionsEconomicEval", "mnuKUDANew"});
    save("main_window_menu_options_calculated.png");
    closeMenus(*window);

    // The intro window, as the main window shows it before the first project opens.
    window->showIntro();
    save("main_window_intro.png");
    {
        gui::AboutDialog about(window.get());
        about.show();
        for (int k = 0; k < 4; ++k) about.tick();
        save("about_box.png");
    }
    window.reset();
    return failures == 0 ? 0 : 1;
}
