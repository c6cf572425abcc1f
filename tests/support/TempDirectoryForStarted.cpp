#include <cstdlib>

#include "tests/support/OwnProcess.h"

TempDirectoryForStarted::TempDirectoryForStarted(const std::string& directory) {
    for (const std::string& name : TempDirectoryVariables()) {
        const char* value = std::getenv(name.c_str());
        previous_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        SetInheritedVariable(name.c_str(), directory.c_str());
    }
}

TempDirectoryForStarted::~TempDirectoryForStarted() {
    for (const Previous& previous : previous_) {
        SetInheritedVariable(previous.name.c_str(), previous.set ? previous.value.c_str() : nullptr);
    }
}
