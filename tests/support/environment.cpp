// SPDX-License-Identifier: MIT
#include "support/environment.h"

#include <cstdlib>

namespace testsupport {
namespace {

void setVariable(const std::string& name, const char* value) {
    if (value != nullptr) {
        ::setenv(name.c_str(), value, 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        previous_ = old;
    }
    setVariable(name_, value);
}

ScopedVariable::~ScopedVariable() {
    setVariable(name_, previous_ ? previous_->c_str() : nullptr);
}

} // namespace testsupport
