#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// XDG_CONFIG_HOME at the given folder while the object lives, the old value back afterwards.
class ConfigHome {
public:
    explicit ConfigHome(std::filesystem::path home) : home_(std::move(home)) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            previous_ = old;
        }
        ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;
    ~ConfigHome() {
        if (previous_) {
            ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

    // The program's settings folder and its settings file there.
    std::filesystem::path folder() const { return home_ / "radiometeor"; }
    std::filesystem::path file() const { return folder() / "observ.inf"; }

private:
    std::filesystem::path home_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
