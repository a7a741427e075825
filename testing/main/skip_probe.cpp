// A test that skips: the program must fail (the test skip_is_failure expects it to).
#include <gtest/gtest.h>

TEST(SkipProbe, Skips) { GTEST_SKIP() << "on purpose"; }
