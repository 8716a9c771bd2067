// Sets or clears an environment variable for a scope, then puts back what was there. The
// module reads the process's environment when its editor opens.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace moduletest {

class ScopedEnv {
public:
    // `value` null clears the variable.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        set(value);
    }
    ~ScopedEnv() { set(previous ? previous->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value) {
#ifdef _WIN32
        // An empty value removes the variable there.
        _putenv_s(name.c_str(), value != nullptr ? value : "");
#else
        if (value != nullptr) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
#endif
    }

    std::string name;
    std::optional<std::string> previous;
};

}  // namespace moduletest
