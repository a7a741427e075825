// A folder of the rules that the order of subjects does not name: refused.
#include "drev/rules/settings/settings.h"
