#pragma once
// A user host for tests: records every question and notice, answers No.
#include "drev/base/host.h"

namespace drev::test {

using RecordingHost = drev::RecordingHost;

}  // namespace drev::test
