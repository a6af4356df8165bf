#pragma once
// An environment variable set, or unset, for the object's lifetime.

#include <cstdlib>
#include <optional>
#include <string>

namespace vodaris::test {

class ScopedEnv {
public:
    // `value` nullptr: the variable is unset meanwhile.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) earlier_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (earlier_) {
            ::setenv(name_, earlier_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> earlier_;
};

}  // namespace vodaris::test
