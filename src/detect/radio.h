// SPDX-License-Identifier: MIT
#pragma once

#include "detect/iq_source.h"
#include "detect/sdr_settings.h"

#include <memory>

namespace detect {

// The radio `[sdr] device=` names, opened and tuned: an rtl_tcp server for "rtl_tcp:HOST:PORT",
// a SoapySDR device for anything else. Throws DeviceError as they do.
std::unique_ptr<IqSource> openRadio(const SdrSettings& settings);

} // namespace detect
