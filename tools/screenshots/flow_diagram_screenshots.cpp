// Pictures of the flow diagram for the documentation: a one-pass and a two-pass system in
// the "System Configuration" frame, written as PNG files into the folder named on the
// command line.
//   flow_diagram_screenshots docs/screenshots
#include <QApplication>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/pages/flow_diagram_widget.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "drev/ui/form_binder.h"
#include "flow_diagram_designs.h"

namespace {

using drev::test::DiagramCase;
using drev::test::DiagramPass;

// A brackish-water plant: acid dosing, a feed pump of 225 psig, two stages of 4 and 2
// vessels with a booster ahead of the second, and part of the feed blended into the permeate.
DiagramCase onePass() {
    DiagramCase c;
    c.passes = {DiagramPass{.stages = {{.vessels = 4, .elements = 6, .pumpPressure = 225},
                                       {.vessels = 2, .elements = 6, .pumpPressure = 30}},
                            .feedFlow = 200,
                            .permeateFlow = 150}};
    c.acidDosing = true;
    c.dosingChemical = "H2SO4";
    c.adjustedPH = 6.8;
    c.blend = true;
    c.blendFlow = 10;
    return c;
}

// A two-pass seawater plant: pass 1 of one stage with a back-pressure valve; pass 2 of two
// stages, caustic dosing and a degasifier ahead of it, stage recirculation, and part of its
// concentrate returned to the feed of pass 1.
DiagramCase twoPasses() {
    DiagramCase c;
    c.passes = {DiagramPass{.stages = {{.vessels = 8, .elements = 7, .pumpPressure = 900, .backPressure = 15}},
                            .feedFlow = 400,
                            .permeateFlow = 180,
                            .sideStream = 10},
                DiagramPass{.stages = {{.vessels = 3, .elements = 7, .pumpPressure = 200, .recycleFlow = 20},
                                       {.vessels = 1, .elements = 7, .pumpPressure = 40}},
                            .feedFlow = 180,
                            .permeateFlow = 150,
                            .sideFeedPH = 9.5,
                            .sideFeedChemical = "NaOH",
                            .degas = 1}};
    return c;
}

// Messages of the rules go to the error stream; a question is answered No.
class ConsoleHost : public drev::UserHost {
public:
    bool askYesNo(const std::string& text) override {
        notify(text);
        return false;
    }
    void notify(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// The shipped configuration and its look-up lists, as start-up loads them: the program's
// title, the program's files located through start-up's own step (the shipped data folder,
// the log in `logFolder`), the configuration archive and the lists built from it.
void loadShippedConfiguration(drev::UserHost& host, const std::filesystem::path& logFolder) {
    namespace main_window = drev::rules::main_window;
    auto& storage = drev::storage::state();
    storage.AppTitle = main_window::ProgramTitle();
    storage.Host = &host;
    main_window::StartupOptions programFiles;
    programFiles.programFolder = QCoreApplication::applicationDirPath().toStdString();
    programFiles.dataFolder = DREV_DATA_DIR;
    programFiles.logFolder = logFolder;
    main_window::LocateProgramFiles(programFiles);
    auto document = std::make_shared<drev::xml::Document>();
    drev::storage::ZipFile(storage.DataFolder).LoadCFG(*document, drev::rules::state().CfgDBFile);
    storage.CfgDoc = document;
    drev::storage::LoadLookupLists(*storage.CfgDoc);
}

bool shoot(const DiagramCase& design, int pass, int stage, const std::string& file) {
    drev::test::DiagramForm f(drev::test::diagramProject(design));
    f.select(pass, stage);

    QWidget window;
    window.setWindowTitle("Flow diagram");
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new QGroupBox(&window);
    frame->setObjectName("FrameDrawing");
    layout->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* picture = new drev::gui::FlowDiagramWidget(f.form, frame);
    frameLayout->addWidget(picture);
    drev::gui::FormBinder binder(window, f.form.state);

    f.diagram().RefreshDiagram();
    window.resize(820, 460);
    window.show();
    QApplication::processEvents();
    const bool saved = frame->grab().save(QString::fromStdString(file), "PNG");
    if (!saved) std::fprintf(stderr, "Cannot write %s\n", file.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: flow_diagram_screenshots FOLDER\n");
        return 2;
    }
    // The configuration tab looks up the element products of the pass it shows.
    ConsoleHost host;
    const QTemporaryDir logFolder;
    loadShippedConfiguration(host, logFolder.path().toStdString());
    const std::string folder = argv[1];
    bool ok = shoot(onePass(), 1, 2, folder + "/flow_diagram_one_pass.png");
    ok = shoot(twoPasses(), 2, 1, folder + "/flow_diagram_two_passes.png") && ok;
    return ok ? 0 : 1;
}
