// LegacyImport: converts the project databases of DREV's previous major version into
// project files, in its conversion window, from the command line, or one project at a
// time in the developer's test window.
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/converter/widgets/converter_windows.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/globals.h"

namespace {

// The schemas lie in DREV's data folder: beside the program, or installed in
// ../share/drev/data.
std::filesystem::path dataFolder() {
    return drev::rules::main_window::FindDataFolder(QCoreApplication::applicationDirPath().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const drev::converter::Launch launch = drev::converter::ParseCommandLine(arguments);
    using drev::converter::LaunchMode;

    if (launch.Mode == LaunchMode::Usage) {
        std::cerr << drev::converter::UsageText();
        return drev::converter::kCommandLineUnknown;
    }
    if (launch.Mode == LaunchMode::Upgrade) {
        QCoreApplication app(argc, argv);
        try {
            const drev::converter::ProjectFileWriter writer(dataFolder());
            return drev::converter::BatchConvert(launch.DatabasePath, launch.OutputFolder, writer, std::cerr);
        } catch (const drev::Error& e) {
            std::cerr << drev::converter::ErrorReport(e.Number, e.Description, "\n") << "\n";
            return drev::converter::kConversionNotWhole;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("LegacyImport");
    drev::storage::state().AppTitle = drev::converter::kProgramTitle;
    std::unique_ptr<drev::converter::ProjectFileWriter> writer;
    try {
        writer = std::make_unique<drev::converter::ProjectFileWriter>(dataFolder());
    } catch (const drev::Error& e) {
        QMessageBox::critical(nullptr, drev::converter::kProgramTitle,
                              QString::fromStdString("The project schemas cannot be read:\n" + e.Description));
        return 1;
    }
    std::unique_ptr<QWidget> window;
    if (launch.Mode == LaunchMode::TestForm)
        window = std::make_unique<drev::converter::TestWindow>(*writer, dataFolder());
    else
        window = std::make_unique<drev::converter::ConversionWindow>(*writer);
    window->show();
    return app.exec();
}
