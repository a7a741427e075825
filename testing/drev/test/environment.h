#pragma once
// An environment variable of the test's own: the user's regional settings (LC_ALL, LANG)
// as another machine would have them.
#include <cstdlib>
#include <optional>
#include <string>

namespace drev::test {

// Sets the variable (nullptr unsets it) and puts the old value back at the end of scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnvironment() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const char* value) {
        if (value) setenv(name_.c_str(), value, 1);
        else unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace drev::test
