// SPDX-License-Identifier: MIT
#include "ui/pointer_buttons.h"

#include "ui/x11_connection.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace ui {
namespace {

std::function<std::optional<Qt::MouseButtons>()>& testSource() {
    static std::function<std::optional<Qt::MouseButtons>()> source;
    return source;
}

// The X server's pointer state now: a round trip, so a release made a moment ago counts even while
// its event still waits in the program's queue or went to a window that does not take it.
std::optional<Qt::MouseButtons> x11Buttons() {
    xcb_connection_t* const connection = x11Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr),
        &std::free);
    if (!reply) {
        return std::nullopt;
    }
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, (reply->mask & XCB_BUTTON_MASK_1) != 0);
    buttons.setFlag(Qt::MiddleButton, (reply->mask & XCB_BUTTON_MASK_2) != 0);
    buttons.setFlag(Qt::RightButton, (reply->mask & XCB_BUTTON_MASK_3) != 0);
    return buttons;
}

} // namespace

std::optional<Qt::MouseButtons> reportedMouseButtons() {
    if (testSource()) {
        return testSource()();
    }
    return x11Buttons();
}

void reportMouseButtonsFrom(std::function<std::optional<Qt::MouseButtons>()> source) {
    testSource() = std::move(source);
}

} // namespace ui
