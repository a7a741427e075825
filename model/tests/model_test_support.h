#pragma once
// Helpers shared by the data-model tests.
#include "drev/test/errors.h"

namespace drev::model::test_support {

using drev::test::errorNumberOf;

}  // namespace drev::model::test_support
