#include "platform/qt/qt_shm_present.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <thread>

#include "gfx/client_surface.h"
#include "platform/surface_host.h"

namespace {

struct Segment {
    void* data = nullptr;
    std::size_t bytes = 0;
    xcb_shm_seg_t seg = 0;  // 0 once the connection is gone
};

xcb_connection_t* conn = nullptr;
uint8_t shmCompletion = 0;  // the completion event's code on this connection
xcb_window_t target = 0;
xcb_gcontext_t gc = 0;
uint8_t depth = 0;
// Puts the server has not yet reported done; the surface must not change under them.
int32_t outstanding = 0;
// The surface's memory: the live one and the one a growing vector is moving out of.
Segment segments[4];

void* allocateShared(std::size_t bytes) {
    if (conn == nullptr || bytes == 0) return nullptr;
    Segment* slot = nullptr;
    for (Segment& s : segments)
        if (s.data == nullptr) slot = &s;
    if (slot == nullptr) return nullptr;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* p = shmat(id, nullptr, 0);
    if (p == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(conn);
    xcb_generic_error_t* err = xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, id, 1));
    // Attached or not, the segment goes away with its last user.
    shmctl(id, IPC_RMID, nullptr);
    if (err != nullptr) {
        std::free(err);
        shmdt(p);
        return nullptr;
    }
    *slot = Segment{p, bytes, seg};
    return p;
}

bool releaseShared(void* p) {
    for (Segment& s : segments) {
        if (s.data != p) continue;
        if (conn != nullptr && s.seg != 0) {
            shmPresentWait();
            xcb_shm_detach(conn, s.seg);
            xcb_flush(conn);
        }
        shmdt(p);
        s = Segment{};
        return true;
    }
    return false;
}

// The segment that holds p, and p's place in it.
xcb_shm_seg_t segmentAt(const void* p, uint32_t* offset) {
    const auto* at = static_cast<const uint8_t*>(p);
    for (const Segment& s : segments) {
        const auto* start = static_cast<const uint8_t*>(s.data);
        if (s.data != nullptr && at >= start && at < start + s.bytes) {
            *offset = static_cast<uint32_t>(at - start);
            return s.seg;
        }
    }
    return 0;
}

// The whole pages of a stretch the surface holds nothing in go back to the system; they read as
// zeros until written again.
void discardShared(void* p, std::size_t bytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_REMOVE);
}

bool useWindow(uint32_t window) {
    if (window == target) return true;
    if (gc != 0) xcb_free_gc(conn, gc);
    gc = 0;
    target = 0;
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (g == nullptr) return false;
    depth = g->depth;
    std::free(g);
    // The surface's pixels are little-endian 32-bit words: the window's depth must store them so.
    const xcb_setup_t* setup = xcb_get_setup(conn);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool fits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == depth && f.data->bits_per_pixel == 32) fits = true;
    if (!fits || (depth != 24 && depth != 32)) return false;
    gc = xcb_generate_id(conn);
    const uint32_t noExposures = 0;
    xcb_create_gc(conn, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    target = window;
    return true;
}

// Sets the connection `c` up for shared memory, or closes it; whether it could.
bool setUp(xcb_connection_t* c) {
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    xcb_shm_query_version_reply_t* v =
        ext != nullptr && ext->present != 0
            ? xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)
            : nullptr;
    if (v == nullptr) {
        xcb_disconnect(c);
        return false;
    }
    std::free(v);
    conn = c;
    shmCompletion = static_cast<uint8_t>(ext->first_event + XCB_SHM_COMPLETION);
    // A server that cannot reach our memory (another machine) refuses the attach.
    void* probe = allocateShared(4096);
    if (probe == nullptr) {
        xcb_disconnect(conn);
        conn = nullptr;
        return false;
    }
    releaseShared(probe);
    return true;
}

// The set-up of the connection made at the start, while the toolkit starts.
struct Preparation {
    std::thread thread;
    bool done = false;  // set up (or refused) there: shmPresentOpen takes its outcome
    // Joined at an exit before the window was made, where a joinable thread would terminate.
    ~Preparation() {
        if (thread.joinable()) thread.join();
    }
};
Preparation preparation;

}  // namespace

void shmPresentPrepare(xcb_connection_t* connection) {
    // The toolkit's own switch for its shared memory turns ours off as well.
    if (conn != nullptr || preparation.thread.joinable() || preparation.done ||
        std::getenv("QT_X11_NO_MITSHM") != nullptr) {
        xcb_disconnect(connection);
        return;
    }
    preparation.thread = std::thread([connection] { setUp(connection); });
}

bool shmPresentOpen() {
    if (preparation.thread.joinable()) {
        preparation.thread.join();
        preparation.done = true;
        if (conn == nullptr) return false;
    } else {
        if (conn != nullptr) return true;
        if (std::getenv("QT_X11_NO_MITSHM") != nullptr) return false;
        if (!setUp(xcb_connect(nullptr, nullptr))) return false;
    }
    surfaceHost.allocate = allocateShared;
    surfaceHost.release = releaseShared;
    surfaceHost.discard = discardShared;
    surfaceHost.willChange = shmPresentWait;
    surfaceHost.fieldApart = true;
    return true;
}

void shmPresentWait() {
    while (conn != nullptr && outstanding > 0) {
        // Mostly the completion came long ago: read it without waiting on the socket first.
        xcb_generic_event_t* e = xcb_poll_for_event(conn);
        if (e == nullptr && xcb_connection_has_error(conn) == 0) e = xcb_wait_for_event(conn);
        if (e == nullptr) {  // the connection broke: nobody reads the surface any more
            outstanding = 0;
            return;
        }
        // A refused put reports an error instead of its completion.
        if (e->response_type == 0 || (e->response_type & 0x7F) == shmCompletion) --outstanding;
        std::free(e);
    }
}

bool shmPresentRect(uint32_t window, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (conn == nullptr || !windowDC.exists()) return false;
    if (xcb_connection_has_error(conn) != 0 || !useWindow(window)) return false;
    SurfacePiece pieces[kMostSurfacePieces];
    const int32_t n = surfacePieces({x, y, w, h}, pieces);
    // Every piece's block must lie in our segments before any is put.
    xcb_shm_seg_t segs[kMostSurfacePieces];
    uint32_t offsets[kMostSurfacePieces];
    for (int32_t i = 0; i < n; ++i) {
        segs[i] = segmentAt(windowDC.image(pieces[i].block).data, &offsets[i]);
        if (segs[i] == 0) return false;
    }
    // The pieces count the client's own pixels; the memory and the window hold zoom x zoom
    // blocks of them.
    const int32_t z = windowDC.zoom();
    for (int32_t i = 0; i < n; ++i) {
        const SurfacePiece& p = pieces[i];
        const SurfaceImage image = windowDC.image(p.block);
        xcb_shm_put_image(
            conn, window, gc, static_cast<uint16_t>(image.width),
            static_cast<uint16_t>(image.height), static_cast<uint16_t>(z * p.blockX),
            static_cast<uint16_t>(z * p.blockY), static_cast<uint16_t>(z * p.client.w),
            static_cast<uint16_t>(z * p.client.h), static_cast<int16_t>(z * p.client.x),
            static_cast<int16_t>(z * p.client.y), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segs[i],
            offsets[i]);
        ++outstanding;
    }
    if (n > 0) xcb_flush(conn);
    return true;
}

void shmPresentClose() {
    if (conn == nullptr) return;
    shmPresentWait();
    // The surface keeps its memory until it is freed; only the server lets go of it.
    for (Segment& s : segments) s.seg = 0;
    // Shown the toolkit's way from now on: the field goes back into the surface's lines.
    surfaceHost.fieldApart = false;
    placeSurfaceField(0, 0, 0, 0);
    xcb_disconnect(conn);
    conn = nullptr;
    target = 0;
    gc = 0;
    outstanding = 0;
    surfaceHost.allocate = SurfaceHost{}.allocate;
    surfaceHost.willChange = SurfaceHost{}.willChange;
}
