// The target that compiles testing/main/test_headers.h once for the test programs.
#include "test_headers.h"
