// Loading the report view module (report_view.h) when the first report window opens.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "drev/gui/windows/report_view.h"

namespace drev::gui {

namespace {

// Where the module is looked for, as the program's data is: beside the program (a build
// tree), else where the installation puts it, "../<libdir>/drev" beside the program.
QStringList moduleCandidates() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.filePath(DREV_REPORT_VIEW_FILE),
            QDir::cleanPath(programFolder.filePath(QStringLiteral("../" DREV_INSTALL_LIBDIR "/drev/") +
                                                   DREV_REPORT_VIEW_FILE))};
}

struct LoadedModule {
    MakeReportView make = nullptr;
    std::string error;
    QLibrary* library = nullptr;
};

LoadedModule loadModule() {
    const QStringList candidates = moduleCandidates();
    for (const QString& file : candidates) {
        if (!QFileInfo(file).isFile()) continue;
        // Kept loaded until the process ends (the web engine cannot be unloaded), and
        // reachable from the loaded module's record.
        auto* library = new QLibrary(file);
        if (!library->load())
            return {nullptr,
                    "The report viewer " + QDir::toNativeSeparators(file).toStdString() +
                        " cannot be loaded: " + library->errorString().toStdString() + ". Reinstall DREV to view and print reports.",
                    library};
        if (auto make = reinterpret_cast<MakeReportView>(library->resolve(kMakeReportViewSymbol)))
            return {make, {}, library};
        return {nullptr,
                "The report viewer " + QDir::toNativeSeparators(file).toStdString() + " is not DREV's (it has no " +
                    kMakeReportViewSymbol + "). Reinstall DREV to view and print reports.",
                library};
    }
    return {nullptr, "The report viewer " + std::string(DREV_REPORT_VIEW_FILE) + " is missing: it is looked for in " +
                         QDir::toNativeSeparators(QFileInfo(candidates.at(0)).path()).toStdString() + " and in " +
                         QDir::toNativeSeparators(QFileInfo(candidates.at(1)).path()).toStdString() +
                         ". Reinstall DREV to view and print reports."};
}

}  // namespace

MakeReportView LoadReportViewModule(std::string* error) {
    // Once per process: a module that failed to load fails the same way again.
    static const LoadedModule loaded = loadModule();
    if (error) *error = loaded.error;
    return loaded.make;
}

}  // namespace drev::gui
