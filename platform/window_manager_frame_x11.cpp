/*
 * Asks an X11 window manager, over Qt's own XCB connection, what frame it will draw around a
 * window, before that window is mapped. The manager must list _NET_REQUEST_FRAME_EXTENTS as
 * supported. If _NET_FRAME_EXTENTS is already set on the window, that value is used. Otherwise the
 * request goes to the root window and the property is polled every few milliseconds until it
 * appears or the wait runs out. Every step is a blocking round trip on the calling thread.
 */
#include "window_manager_frame.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace platform {
namespace {

// How long the first show waits for the window manager's answer; an answer takes a round
// trip, so only a window manager that never answers costs the whole of it.
constexpr auto kAnswerWait = std::chrono::milliseconds(250);
constexpr auto kAnswerPoll = std::chrono::milliseconds(2);

// XCB replies come from malloc and the caller must release them with free; Reply ties that release
// to scope.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* X11Connection() {
    // Without an X11 application there is no connection, so the caller gets nothing. That covers
    // another Qt platform plugin, or no QGuiApplication yet.
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    // A failed intern counts as XCB_ATOM_NONE, which AskWindowManager treats as unsupported.
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t Root(xcb_connection_t* connection) {
    // The first screen's root window.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool SupportedByWindowManager(xcb_connection_t* connection, xcb_atom_t atom) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, Root(connection), Atom(connection, "_NET_SUPPORTED"),
                         XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so with format 32 each atom takes four. At most 4096 atoms are
    // fetched.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, atom) != atoms + count;
}

// _NET_FRAME_EXTENTS of a window: left, right, top, bottom.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t extents) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // Exactly four 32-bit values (16 bytes) are required; an absent property or a partial value
    // reads as no answer yet.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The property holds left, right, top, bottom, while QMargins takes left, top, right, bottom;
    // hence indices 0, 2, 1, 3.
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                    static_cast<int>(value[1]), static_cast<int>(value[3]));
}

}  // namespace

std::optional<QMargins> AskWindowManager(QWidget* window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return std::nullopt;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !SupportedByWindowManager(connection, request))
        return std::nullopt;

    // The native window exists from here on, with the type and decorations it will be shown with.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // A manager that already set the extents answers without a request.
    if (auto known = FrameExtents(connection, id, extents)) return known;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The client message is sent to the root window with the substructure masks, which is where a
    // window manager listens for such requests.
    xcb_send_event(connection, 0, Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    // A do-while reads the property at least once after the request. A manager that never answers
    // holds the caller for about kAnswerWait.
    do {
        if (auto answer = FrameExtents(connection, id, extents)) return answer;
        std::this_thread::sleep_for(kAnswerPoll);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

}  // namespace platform
