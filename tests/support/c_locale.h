// SPDX-License-Identifier: MIT
#pragma once

#include "support/environment.h"

#include <clocale>
#include <string>

namespace testsupport {

// The C library's locale taken from the environment as Qt's application object takes it,
// setlocale(LC_ALL, "") under LC_ALL=name, for as long as the object lives; the locale in force
// before back afterwards. inForce() is false when the system lacks that locale.
class EnvironmentCLocale {
public:
    explicit EnvironmentCLocale(const char* name)
        : previous_(std::setlocale(LC_ALL, nullptr)), variable_("LC_ALL", name),
          inForce_(std::setlocale(LC_ALL, "") != nullptr) {}
    EnvironmentCLocale(const EnvironmentCLocale&) = delete;
    EnvironmentCLocale& operator=(const EnvironmentCLocale&) = delete;
    ~EnvironmentCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

    bool inForce() const { return inForce_; }

private:
    std::string previous_;
    ScopedVariable variable_;
    bool inForce_;
};

} // namespace testsupport
