// DREV: start-up, then the main window's event loop.
//
//   drev [--screenshot FILE [--screenshot-limit SECONDS]] [PROJECT.drev]
//
// PROJECT.drev is opened at start-up (quotes around it are taken off). With --screenshot
// the program starts up as usual, writes a picture of the main window with what stands
// over it once the first project is open (PNG, or an uncompressed bitmap for a FILE ending
// in ".bmp"; /dev/null writes nothing) and ends.
#include "program.h"

int main(int argc, char** argv) { return drev::program::RunProgram(argc, argv); }
