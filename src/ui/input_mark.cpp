// SPDX-License-Identifier: MIT
#include "ui/input_mark.h"

#include "ui/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace ui {
namespace {

class NoMark final : public InputMark {
public:
    bool send(std::function<void()>) override { return false; }
};

// The X server sends its events to a client in the order it generated them, so a client message
// the program sends itself comes back after every input event the server had for it by then.
// Qt takes the events it has read in that order, shows each to the native event filters first,
// and dispatches the input among them before it returns to the event loop, with the glib
// dispatcher as with its own; a call posted on seeing the mark therefore runs after that input.
class X11Mark final : public QObject, public InputMark, public QAbstractNativeEventFilter {
public:
    // A child of the application, so that it leaves the event dispatcher before that goes.
    explicit X11Mark(xcb_connection_t* connection)
        : QObject(QCoreApplication::instance()), connection_(connection) {
        const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // A window of its own, never shown, that only this program's marks are addressed to.
        window_ = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = QByteArrayLiteral("_RADIOMETEOR_INPUT_MARK");
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0,
                                                  static_cast<std::uint16_t>(name.size()),
                                                  name.constData()),
                                  nullptr),
            &std::free);
        type_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool send(std::function<void()> back) override {
        if (type_ == XCB_ATOM_NONE) {
            return false;
        }
        back_ = std::move(back);
        xcb_client_message_event_t mark{};
        mark.response_type = XCB_CLIENT_MESSAGE;
        mark.format = 32;
        mark.window = window_;
        mark.type = type_;
        mark.data.data32[0] = ++sent_;
        // No event mask: the server delivers it to the window's creator, this program.
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&mark));
        xcb_flush(connection_);
        return true;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* mark = static_cast<const xcb_client_message_event_t*>(message);
        if (mark->window != window_ || mark->type != type_) {
            return false;
        }
        // Only the latest mark answers; an earlier one's input came before it anyway.
        if (mark->data.data32[0] == sent_ && back_) {
            QMetaObject::invokeMethod(qApp, std::exchange(back_, {}), Qt::QueuedConnection);
        }
        return true;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t type_ = XCB_ATOM_NONE;
    std::uint32_t sent_ = 0;
    std::function<void()> back_;
};

InputMark* systemMark() {
    if (xcb_connection_t* const connection = x11Connection()) {
        return new X11Mark(connection);
    }
    static NoMark none;
    return &none;
}

InputMark*& installed() {
    static InputMark* mark = nullptr;
    return mark;
}

} // namespace

InputMark& windowSystemMark() {
    if (installed() != nullptr) {
        return *installed();
    }
    static InputMark* const mark = systemMark();
    return *mark;
}

void installInputMark(InputMark* replacement) {
    installed() = replacement;
}

} // namespace ui
