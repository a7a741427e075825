// A window includes its own header and the rules below it.
#include "main_window.h"

#include "drev/rules/case/case_defaults.h"
