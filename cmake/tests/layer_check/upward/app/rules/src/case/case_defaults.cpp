// The rules reach the Qt binding library: refused.
#include "drev/ui/form_binder.h"
