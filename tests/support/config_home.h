// SPDX-License-Identifier: MIT
#pragma once

#include "support/environment.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

// A folder that an environment variable such as HOME names while the object lives, the
// variable's old value back afterwards: a fresh temporary folder of its own, removed with the
// object, or the one given.
class HomeFolder {
public:
    explicit HomeFolder(const char* variable)
        : own_(std::in_place), path_(own_->path()), variable_(variable, path_.c_str()) {}
    HomeFolder(const char* variable, std::filesystem::path folder)
        : path_(std::move(folder)), variable_(variable, path_.c_str()) {}
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::optional<TempDir> own_;
    std::filesystem::path path_;
    ScopedVariable variable_;
};

// XDG_CONFIG_HOME at a temporary folder of its own, or at the one given, while the object lives.
class ConfigHome : public HomeFolder {
public:
    ConfigHome() : HomeFolder("XDG_CONFIG_HOME") {}
    explicit ConfigHome(std::filesystem::path home)
        : HomeFolder("XDG_CONFIG_HOME", std::move(home)) {}

    // The program's settings folder and its settings file there.
    std::filesystem::path folder() const { return path() / "radiometeor"; }
    std::filesystem::path file() const { return folder() / "observ.inf"; }
};

} // namespace testsupport
