// SPDX-License-Identifier: MIT
#pragma once

#include "report/station/station.h"

#include <optional>
#include <string_view>

namespace report {

// The names of "tls" in [rmob] and of --tls: "required", "if-offered", "never".
const char* tlsName(TlsUse use);
// The use a name stands for; nothing for any other text.
std::optional<TlsUse> tlsUse(std::string_view name);
// "required, if-offered or never", for the messages that refuse another text.
inline constexpr const char* tlsNames = "required, if-offered or never";

} // namespace report
