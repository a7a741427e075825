#pragma once
// The program as it runs: the application object, start-up (settings, data folder,
// component registration, the configuration, the main window and the first project) and
// the main window's event loop. `drev`'s main() is this function; the journey tests call
// it too, so that they run exactly the program a user starts.
#include <functional>

namespace drev::program {

struct ProgramHooks {
    // Called once the application object exists, before start-up (the journey tests start
    // driving the windows from here).
    std::function<void()> applicationReady;
};

// drev [--screenshot FILE] [PROJECT.drev]: the program's exit code.
int RunProgram(int argc, char** argv, const ProgramHooks& hooks = {});

}  // namespace drev::program
