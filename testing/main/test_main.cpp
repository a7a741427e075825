// The main() of every test program: GoogleTest's, with one rule added. A test may not
// skip: a test that cannot run on this machine fails and says what it needs (a locale that
// scripts/setup installs, a window that gets the focus), so that a check CI believes it ran
// never silently drops out. A test that runs only in a tree of its own (an installed
// program, a folder without the report viewer) is disabled in the build tree and run by
// the entry that lays that tree out.
#include <gtest/gtest.h>

namespace {

class SkipIsFailure : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!test.result()->Skipped()) return;
        std::string reason;
        for (int i = 0; i < test.result()->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = test.result()->GetTestPartResult(i);
            if (part.skipped() && part.message()) reason = part.message();
        }
        ADD_FAILURE() << "the test skipped, which a test may not do: " << reason;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Before the printer, which then reports the failure with the test.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new SkipIsFailure);
    if (printer) listeners.Append(printer);
    return RUN_ALL_TESTS();
}
