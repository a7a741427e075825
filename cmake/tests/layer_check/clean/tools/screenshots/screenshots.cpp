// A tool stands above the program it pictures.
#include "drev/program/components.h"
#include "main_window.h"
