// The rules reach a window's header through the windows' include folder: refused.
#include <string>

#include "main_window.h"
