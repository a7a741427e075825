#pragma once
// A folder of the running test's own below the system's temporary folder, named
// "<prefix>-<process>-<suite>-<test>-<kind>" (a slash in the names becomes "_"): empty
// when made, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace drev::test {

class TempFolder {
public:
    TempFolder(const std::string& prefix, const std::string& kind) {
        // Outside a test (a fuzz target that builds a test's fixture) the process alone
        // names it.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string of = test ? oneLevel(test->test_suite_name()) + "-" + oneLevel(test->name()) : "run";
        path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + of + "-" + kind);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    // A parameterized suite or test is named "Prefix/Suite" or "Test/3": the slash would
    // make nested folders, of which only the innermost is removed.
    static std::string oneLevel(std::string name) {
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    std::filesystem::path path_;
};

}  // namespace drev::test
