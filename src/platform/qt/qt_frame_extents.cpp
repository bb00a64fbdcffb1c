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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a property, at most `max` of them; the count read.
int readCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  uint32_t* out, int max) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, type, 0, static_cast<uint32_t>(max)), nullptr);
    int n = 0;
    if (r != nullptr && r->format == 32) {
        n = xcb_get_property_value_length(r) / 4;
        if (n > max) n = max;
        std::memcpy(out, xcb_get_property_value(r), static_cast<std::size_t>(n) * 4);
    }
    std::free(r);
    return n;
}

bool managerSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
    uint32_t atoms[512];
    const int n = readCardinals(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, atoms, 512);
    for (int i = 0; i < n; ++i)
        if (atoms[i] == wanted) return true;
    return false;
}

}  // namespace

QMargins qtFrameExtentsBeforeShow(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return {};
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (geo == nullptr) return {};
    const xcb_window_t root = geo->root;
    std::free(geo);

    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || !managerSupports(c, root, request)) return {};

    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    // The manager answers by setting the property on the still unmapped window; half a second
    // is plenty for a manager that is alive at all.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    do {
        uint32_t v[4] = {};
        if (readCardinals(c, id, extents, XCB_ATOM_CARDINAL, v, 4) == 4)
            return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                            static_cast<int>(v[3]));
        // Short steps: the window waits for this answer, which a manager gives within a ms.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    } while (std::chrono::steady_clock::now() < end);
    return {};
}
