// SPDX-License-Identifier: MIT
#include "ui/x11_connection.h"

#include <QGuiApplication>

namespace ui {

// Other platforms may hold an X connection of their own (offscreen does, for OpenGL); its
// pointer is not the observer's.
xcb_connection_t* x11Connection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

} // namespace ui
