#include "platform/qt/qt_frame_extents.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

struct Question {
    xcb_connection_t* connection = nullptr;  // null: nothing was asked
    xcb_window_t window = 0;
    xcb_atom_t extents = XCB_ATOM_NONE;
    std::chrono::steady_clock::time_point asked;
};
Question question;

xcb_intern_atom_cookie_t internAtom(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t atomOf(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

xcb_get_property_cookie_t getCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                       xcb_atom_t type, int max) {
    return xcb_get_property(c, 0, w, property, type, 0, static_cast<uint32_t>(max));
}

// The 32-bit values of a property, at most `max` of them; the count read.
int readCardinals(xcb_connection_t* c, xcb_get_property_cookie_t cookie, uint32_t* out, int max) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    int n = 0;
    if (r != nullptr && r->format == 32) {
        n = xcb_get_property_value_length(r) / 4;
        if (n > max) n = max;
        std::memcpy(out, xcb_get_property_value(r), static_cast<std::size_t>(n) * 4);
    }
    std::free(r);
    return n;
}

}  // namespace

void qtAskFrameExtents(QWidget* window) {
    question = {};
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    // All questions at once: one wait for the server instead of one for each.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c, id);
    const xcb_intern_atom_cookie_t requestCookie = internAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_intern_atom_cookie_t extentsCookie = internAtom(c, "_NET_FRAME_EXTENTS");
    const xcb_intern_atom_cookie_t supportedCookie = internAtom(c, "_NET_SUPPORTED");
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, geometry, nullptr);
    const xcb_atom_t request = atomOf(c, requestCookie);
    const xcb_atom_t extents = atomOf(c, extentsCookie);
    const xcb_atom_t supported = atomOf(c, supportedCookie);
    if (geo == nullptr) return;
    const xcb_window_t root = geo->root;
    std::free(geo);
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) return;

    uint32_t atoms[512];
    const int n =
        readCardinals(c, getCardinals(c, root, supported, XCB_ATOM_ATOM, 512), atoms, 512);
    bool managerAnswers = false;
    for (int i = 0; i < n && !managerAnswers; ++i) managerAnswers = atoms[i] == request;
    if (!managerAnswers) return;

    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    question = {c, id, extents, std::chrono::steady_clock::now()};
}

QMargins qtFrameExtentsAnswer() {
    const Question q = question;
    question = {};
    if (q.connection == nullptr) return {};
    // The manager answers by setting the property on the still unmapped window; half a second
    // is plenty for a manager that is alive at all.
    const auto end = q.asked + std::chrono::milliseconds(500);
    for (;;) {
        uint32_t v[4] = {};
        if (readCardinals(q.connection,
                          getCardinals(q.connection, q.window, q.extents, XCB_ATOM_CARDINAL, 4), v,
                          4) == 4)
            return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3]));
        if (std::chrono::steady_clock::now() >= end) return {};
        // Short steps: the window waits for this answer, which a manager gives within a ms.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

bool qtWindowViewable(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return true;
    xcb_connection_t* c = x11->connection();
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window->winId())), nullptr);
    const bool viewable = r == nullptr || r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
}
