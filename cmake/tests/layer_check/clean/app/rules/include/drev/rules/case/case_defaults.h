#pragma once
// A case from defaults uses the settings, a lower subject of the rules: passes.
#include "drev/rules/settings/settings.h"
