// Small helpers shared by the tests: an environment variable saved and put back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Saves an environment variable and puts it back afterwards.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name(name) {
        if (const char* value = std::getenv(name)) saved = value;
    }
    ~SavedVariable() {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};
