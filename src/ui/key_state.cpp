// SPDX-License-Identifier: MIT
#include "ui/key_state.h"

#include "ui/x11_connection.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace ui {
namespace {

std::function<std::optional<bool>(quint32)>& testSource() {
    static std::function<std::optional<bool>(quint32)> source;
    return source;
}

// The X server's keyboard now, one bit a key code: a round trip, so a release made a moment ago
// counts even while its event still waits in the program's queue or went to another window.
std::optional<bool> x11KeyDown(quint32 keyCode) {
    xcb_connection_t* const connection = x11Connection();
    if (connection == nullptr || keyCode == 0 || keyCode > 255) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> reply(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    if (!reply) {
        return std::nullopt;
    }
    return (reply->keys[keyCode / 8] & (1u << (keyCode % 8))) != 0;
}

} // namespace

std::optional<bool> reportedKeyDown(quint32 nativeScanCode) {
    if (testSource()) {
        return testSource()(nativeScanCode);
    }
    return x11KeyDown(nativeScanCode);
}

void reportKeysFrom(std::function<std::optional<bool>(quint32)> source) {
    testSource() = std::move(source);
}

} // namespace ui
