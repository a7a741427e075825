// The program as it runs: the application object, the program's answers to the rules'
// questions, start-up, and the main window's event loop.
//
// PROJECT.drev is opened at start-up (quotes around it are taken off). With --screenshot
// the program starts up as usual, writes a picture of the main window with what stands
// over it once the first project is open (PNG, or an uncompressed bitmap for a FILE ending
// in ".bmp"; /dev/null writes nothing) and ends. When no project is open within the limit
// (60 s unless --screenshot-limit gives another) because a window waits for an answer (the
// first start's preferences, a start-up error), the picture shows that window, standard
// error says what it is, and the program ends with status 3.
#include "program.h"
#include "program_heap.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "drev/rules/settings/printer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/ui/qt_prompts.h"
#include "drev/program/components.h"
#include "drev/gui/windows/entry_form_host.h"
#include "drev/gui/windows/main_window.h"
#include "drev/gui/windows/printers.h"
#include "drev/gui/windows/qt_program_windows.h"
#include "drev/gui/windows/screenshot.h"

namespace drev::program {
namespace {

// A moment after the program first waits for the user (the windows just shown are drawn
// first): the program printer that start-up left unread. Before the report windows'
// browser engine is loaded (kSettle of the report view pool, 200 ms, on a thread of its
// own), whose loading the printing service's libraries would wait for.
constexpr std::chrono::milliseconds kPrinterAfterShown{100};

void readProgramPrinterOnceShown(QObject& context) {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context, [connection, &context] {
        QObject::disconnect(*connection);
        QTimer::singleShot(kPrinterAfterShown, &context, [] { rules::EnsureProgramPrinter(); });
    });
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramHooks& hooks) {
    PrepareProgramHeap();
    // The program's one state, current from here to the end (after every window).
    rules::ProgramState programState;
    const rules::CurrentProgramState current(programState);
    // The report windows' web views draw with the windows' OpenGL contexts: shared before
    // the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Marsk");
    QCoreApplication::setApplicationName("DREV");
    if (hooks.applicationReady) hooks.applicationReady();

    QString screenshot;
    std::chrono::milliseconds screenshotLimit = std::chrono::seconds(60);
    QStringList project;
    const QStringList arguments = QCoreApplication::arguments();
    for (int k = 1; k < arguments.size(); ++k) {
        if (arguments[k] == "--screenshot" && k + 1 < arguments.size()) {
            screenshot = arguments[++k];
        } else if (arguments[k] == "--screenshot-limit" && k + 1 < arguments.size()) {
            // Seconds written as scripts write them, whatever the user's region.
            const auto seconds =
                storage::ReadEntry(arguments[++k].toStdString(), storage::NumberRange::positive().atMost(3600),
                                   storage::StoredNumberLocale());
            if (seconds.accepted()) screenshotLimit = std::chrono::milliseconds(std::llround(seconds.value * 1000));
        } else {
            project << arguments[k];
        }
    }

    gui::QtPrompts prompts;
    rules::state().Prompts = &prompts;
    rules::PromptsHost host(prompts);
    storage::state().Host = &host;
    gui::QtPrinterSystem printers;
    gui::ProgramWindows windows;
    gui::EntryFormHost entryForm;

    std::unique_ptr<gui::MainWindow> mainWindow;
    bool pictureTaken = false;
    if (!screenshot.isEmpty()) {
        // A window that waits for an answer nobody gives: the picture of it, what it says,
        // and the end, without going on behind it.
        QTimer::singleShot(screenshotLimit, &app, [&] {
            if (pictureTaken) return;
            if (!gui::saveScreenshotOfWhatIsShown(screenshot))
                std::fprintf(stderr, "drev: cannot write the screenshot %s\n", qPrintable(screenshot));
            const double seconds = std::chrono::duration<double>(screenshotLimit).count();
            const std::string waited = storage::ShowNumber(seconds, "0.0", storage::StoredNumberLocale());
            std::fprintf(stderr, "drev: no project was open after %s s; waiting for %s\n", waited.c_str(),
                         qPrintable(gui::describeModalWindow()));
            std::fflush(stderr);
            std::_Exit(3);
        });
    }
    const auto showMainWindow = [&]() -> rules::main_window::MDIDrev* {
        mainWindow = std::make_unique<gui::MainWindow>(entryForm, windows);
        prompts.setParent(mainWindow.get());
        windows.setOwner(mainWindow.get());
        entryForm.setOwner(mainWindow.get());
        if (!mainWindow->controller().Form_Load()) {
            mainWindow.reset();
            return nullptr;
        }
        mainWindow->show();
        // The browser engine of the report windows starts in the background once the
        // windows of start-up are drawn and the program waits for the user.
        windows.prepareReportWindows();
        // The printers are asked for the program printer when the program first waits
        // (a command that needs it earlier asks them itself).
        readProgramPrinterOnceShown(*mainWindow);
        if (!screenshot.isEmpty()) {
            // The first event loop is that of the first project's entry form (or of a
            // message before it): the picture is taken there, and every loop ends.
            QTimer::singleShot(0, mainWindow.get(), [&] {
                // The windows' layouts first, so that the picture shows them laid out.
                QCoreApplication::sendPostedEvents();
                QApplication::processEvents();
                if (!gui::saveScreenshot(*mainWindow, screenshot))
                    std::fprintf(stderr, "drev: cannot write the screenshot %s\n", qPrintable(screenshot));
                pictureTaken = true;
                QCoreApplication::exit(0);
            });
        }
        return &mainWindow->controller();
    };

    rules::main_window::StartupOptions options;
    options.programFolder = QCoreApplication::applicationDirPath().toStdString();
    options.logFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    options.commandLine = project.join(' ').toStdString();
    options.printers = &printers;
    options.registerComponents = drev::program::RegisterComponents;
    if (!rules::main_window::Main(options, windows, showMainWindow)) return 1;
    if (!screenshot.isEmpty()) {
        if (!pictureTaken) gui::saveScreenshot(*mainWindow, screenshot);
        return 0;
    }
    const int result = QApplication::exec();
    mainWindow.reset();
    return result;
}

}  // namespace drev::program
