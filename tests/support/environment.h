// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// An environment variable set to the value, or unset for nullptr, while the object lives; its
// value before, or its absence, back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable();

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
