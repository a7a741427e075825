// The Feed tab reaches the Configuration tab, a higher subject: refused.
#include "drev/rules/configuration/configuration_tab.h"
