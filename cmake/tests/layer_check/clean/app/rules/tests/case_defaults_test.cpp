// A test stands above whatever it uses, the program's components included.
#include "drev/program/components.h"
#include "drev/rules/case/case_defaults.h"
