// SPDX-License-Identifier: MIT
#include "detect/radio.h"

#include "detect/rtl_tcp_client.h"
#include "detect/soapy_device.h"

namespace detect {

std::unique_ptr<IqSource> openRadio(const SdrSettings& settings) {
    if (const std::optional<RtlTcpAddress> address = rtlTcpAddress(settings.device)) {
        return std::make_unique<RtlTcpClient>(*address, settings);
    }
    return std::make_unique<SoapyDevice>(settings);
}

} // namespace detect
