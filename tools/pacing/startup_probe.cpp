// tovrin-startup-probe: how long a program takes from its exec until its window is on the screen
// of the X server in DISPLAY, told by the server itself. It starts the program (in a process
// group of its own) and reports, in ms after the exec:
//   mapped   the first MapNotify of a top-level window (on the root window, as any client sees
//            it; under a window manager that is the frame's),
//   content  the first drawing request of the program into one of its own windows once one is
//            mapped, as the server takes it in (the RECORD extension intercepts every request of
//            the clients that connect after the probe: images put with or without shared memory,
//            copies and the core drawing requests), so a paint that the program only meant to
//            send does not count,
// and the program's peak memory (VmHWM) once it has stood for --hold ms after its content. It
// then ends the program with SIGTERM (SIGKILL after 2 s) and prints one line:
//   mapped 31.2 content 35.9 vmhwm 30512
// (vmhwm in KiB; "-" where a figure was not seen before --timeout). --log also writes every
// mapping and every drawing request into the program's windows to stderr, with its time.
//
//   tovrin-startup-probe [--hold MS] [--timeout MS] [--log] -- PROGRAM [ARGS...]

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/record.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// What a block of recorded data is (the protocol's numbers; the header names none).
enum Category : uint8_t {
    kFromServer = 0,
    kFromClient,
    kClientStarted,
    kClientDied,
    kStartOfData,
    kEndOfData
};

std::mutex seenLock;
Clock::time_point execAt, mappedAt, contentAt;
bool mapped = false, content = false;
std::set<uint32_t> newClients;  // their resource id bases: the program's connections
std::set<uint32_t> ownWindows;  // created by them
uint32_t watcher = 0;           // the id base of the connection that watches the root window
uint8_t shmMajor = 0;
bool logAll = false;

double msAfterExec(Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - execAt).count();
}

uint32_t word(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The window a recorded request draws into, or 0 when it draws nothing. A request of the
// BIG-REQUESTS form (length 0, then a 32-bit length) has its fields 4 bytes further on.
uint32_t drawnWindow(const uint8_t* req, size_t bytes) {
    const size_t at = req[2] == 0 && req[3] == 0 ? 4 : 0;
    if (bytes < 12 + at) return 0;
    const uint8_t major = req[0];
    if (major == XCB_COPY_AREA || major == XCB_COPY_PLANE) return word(req + 8 + at);
    if ((major >= XCB_POLY_POINT && major <= XCB_PUT_IMAGE) ||
        (major >= XCB_POLY_TEXT_8 && major <= XCB_IMAGE_TEXT_16))
        return word(req + 4 + at);
    if (shmMajor != 0 && major == shmMajor && req[1] == XCB_SHM_PUT_IMAGE)
        return word(req + 4 + at);
    return 0;
}

// The requests of one intercepted block, each with its own length.
void takeRequests(uint32_t client, const uint8_t* data, size_t bytes, Clock::time_point at) {
    while (bytes >= 4) {
        size_t length = 4u * (data[2] | (data[3] << 8));
        if (length == 0 && bytes >= 8) length = 4u * word(data + 4);  // BIG-REQUESTS
        if (length < 4 || length > bytes) return;
        if (data[0] == XCB_CREATE_WINDOW && length >= 8 && newClients.count(client))
            ownWindows.insert(word(data + 4));
        const uint32_t window = drawnWindow(data, length);
        if (logAll && window != 0 && ownWindows.count(window))
            std::fprintf(stderr, "%.2f ms: request %u.%u into 0x%x, %zu bytes\n", msAfterExec(at),
                         data[0], data[1], window, length);
        if (window != 0 && mapped && !content && ownWindows.count(window)) {
            content = true;
            contentAt = at;
        }
        data += length;
        bytes -= length;
    }
}

// The events delivered to the watcher: its MapNotify on the root window.
void takeEvents(uint32_t client, const uint8_t* data, size_t bytes, Clock::time_point at) {
    for (; client == watcher && bytes >= 32; data += 32, bytes -= 32) {
        if (logAll && (data[0] & 0x7f) == XCB_MAP_NOTIFY)
            std::fprintf(stderr, "%.2f ms: MapNotify 0x%x\n", msAfterExec(at), word(data + 8));
        if ((data[0] & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
            mapped = true;
            mappedAt = at;
        }
    }
}

// Reads what the RECORD context sends until it ends. Requests and events come in the one order
// the server handled them, so a draw is after the mapping exactly when the server saw it so.
void readRecorded(xcb_connection_t* data, xcb_record_enable_context_cookie_t cookie) {
    while (xcb_record_enable_context_reply_t* reply =
               xcb_record_enable_context_reply(data, cookie, nullptr)) {
        const Clock::time_point at = Clock::now();
        const int category = reply->category;
        const uint8_t* bytes = xcb_record_enable_context_data(reply);
        const auto length = static_cast<size_t>(xcb_record_enable_context_data_length(reply));
        {
            std::lock_guard<std::mutex> guard(seenLock);
            // A client of the other byte order is none of ours: the program runs here.
            if (reply->client_swapped) {
                (void)0;
            } else if (category == kClientStarted) {
                newClients.insert(reply->xid_base);
            } else if (category == kFromClient) {
                takeRequests(reply->xid_base, bytes, length, at);
            } else if (category == kFromServer) {
                takeEvents(reply->xid_base, bytes, length, at);
            }
        }
        std::free(reply);
        if (category == kEndOfData) break;
    }
}

long peakKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: tovrin-startup-probe [--hold MS] [--timeout MS] [--log] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int holdMs = 500, timeoutMs = 5000, first = argc;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            first = i + 1;
            break;
        }
        if (a == "--log") {
            logAll = true;
            continue;
        }
        if ((a == "--hold" || a == "--timeout") && i + 1 < argc) {
            (a == "--hold" ? holdMs : timeoutMs) = std::atoi(argv[++i]);
            continue;
        }
        return usage();
    }
    if (first >= argc) return usage();

    xcb_connection_t* control = xcb_connect(nullptr, nullptr);
    xcb_connection_t* data = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(control) || xcb_connection_has_error(data)) {
        std::fprintf(stderr, "tovrin-startup-probe: no X server on DISPLAY\n");
        return 1;
    }
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(control, &xcb_record_id);
    if (!record || !record->present) {
        std::fprintf(stderr, "tovrin-startup-probe: the X server has no RECORD extension\n");
        return 1;
    }
    xcb_query_extension_reply_t* shm =
        xcb_query_extension_reply(control, xcb_query_extension(control, 7, "MIT-SHM"), nullptr);
    if (shm && shm->present) shmMajor = shm->major_opcode;
    std::free(shm);

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(control)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(control, screen->root, XCB_CW_EVENT_MASK, &mask);

    xcb_record_range_t ranges[2] = {};
    ranges[0].core_requests = {XCB_CREATE_WINDOW, XCB_CREATE_WINDOW};
    ranges[0].delivered_events = {XCB_MAP_NOTIFY, XCB_MAP_NOTIFY};
    ranges[0].client_started = 1;
    ranges[1].core_requests = {XCB_COPY_AREA, XCB_IMAGE_TEXT_16};
    if (shmMajor != 0) {
        ranges[1].ext_requests.major = {shmMajor, shmMajor};
        ranges[1].ext_requests.minor = {XCB_SHM_PUT_IMAGE, XCB_SHM_PUT_IMAGE};
    }
    // Every client, the watcher among them (its events); the program's are those that start later.
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    watcher = xcb_get_setup(control)->resource_id_base;
    const xcb_record_context_t context = xcb_generate_id(control);
    xcb_generic_error_t* error = xcb_request_check(
        control, xcb_record_create_context_checked(control, context, 0, 1, 2, &clients, ranges));
    if (error) {
        std::fprintf(stderr, "tovrin-startup-probe: RECORD refused the context\n");
        return 1;
    }
    const xcb_record_enable_context_cookie_t cookie = xcb_record_enable_context(data, context);
    xcb_flush(data);
    std::thread reader(readRecorded, data, cookie);
    // Time for the server to take the context on before anything it should see happens.
    std::free(xcb_get_input_focus_reply(control, xcb_get_input_focus(control), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    execAt = Clock::now();
    if (posix_spawnp(&pid, argv[first], nullptr, &attr, argv + first, environ) != 0) {
        std::fprintf(stderr, "tovrin-startup-probe: cannot start %s\n", argv[first]);
        return 1;
    }

    if (logAll)
        std::fprintf(stderr, "exec at %lld ns of the monotonic clock\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                execAt.time_since_epoch())
                                                .count()));
    const int fd = xcb_get_file_descriptor(control);
    const Clock::time_point deadline = execAt + std::chrono::milliseconds(timeoutMs);
    Clock::time_point holdUntil = deadline;
    for (;;) {
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::mutex> guard(seenLock);
            if (content && holdUntil == deadline)
                holdUntil = std::min(deadline, contentAt + std::chrono::milliseconds(holdMs));
        }
        if (now >= holdUntil) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(holdUntil - now);
        poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 20)));
        while (xcb_generic_event_t* event = xcb_poll_for_event(control)) std::free(event);
    }
    const long peak = pid != 0 ? peakKiB(pid) : -1;
    if (pid != 0) {
        kill(-pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) != pid; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
    }

    xcb_record_disable_context(control, context);
    xcb_record_free_context(control, context);
    xcb_flush(control);
    reader.join();

    std::lock_guard<std::mutex> guard(seenLock);
    std::printf("mapped ");
    mapped ? std::printf("%.1f", msAfterExec(mappedAt)) : std::printf("-");
    std::printf(" content ");
    content ? std::printf("%.1f", msAfterExec(contentAt)) : std::printf("-");
    std::printf(" vmhwm ");
    peak >= 0 ? std::printf("%ld\n", peak) : std::printf("-\n");
    return mapped && content ? 0 : 1;
}
