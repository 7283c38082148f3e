// SPDX-License-Identifier: MIT
#include "report/station/tls_use.h"

#include <array>
#include <utility>

namespace report {
namespace {

constexpr std::array<std::pair<TlsUse, const char*>, 3> names{{
    {TlsUse::required, "required"},
    {TlsUse::ifOffered, "if-offered"},
    {TlsUse::never, "never"},
}};

} // namespace

const char* tlsName(TlsUse use) {
    for (const auto& [each, name] : names) {
        if (each == use) {
            return name;
        }
    }
    return "";
}

std::optional<TlsUse> tlsUse(std::string_view name) {
    for (const auto& [use, each] : names) {
        if (name == each) {
            return use;
        }
    }
    return std::nullopt;
}

} // namespace report
