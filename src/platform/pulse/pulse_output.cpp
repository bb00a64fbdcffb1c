#include "platform/pulse/pulse_output.h"

#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// What is kept written ahead of the play position, and how much must be missing before the
// server asks for more: the server's sink then runs at about the difference and wakes a few
// times a second, we wake at each request. An effect does not wait for either: it is written
// over the stretch ahead, from a few milliseconds after the play position on.
constexpr int kAheadMs = 200;
constexpr int kRequestMs = 50;
// A server that does not answer within this is taken for none.
constexpr int kConnectMs = 500;
constexpr int kFrameBytes = 8;  // stereo float

// libpulse's functions, resolved by name at the first open.
// clang-format off
#define TOVRIN_PULSE_FUNCTIONS(X) \
    X(pa_threaded_mainloop_new) \
    X(pa_threaded_mainloop_free) \
    X(pa_threaded_mainloop_start) \
    X(pa_threaded_mainloop_stop) \
    X(pa_threaded_mainloop_lock) \
    X(pa_threaded_mainloop_unlock) \
    X(pa_threaded_mainloop_wait) \
    X(pa_threaded_mainloop_signal) \
    X(pa_threaded_mainloop_get_api) \
    X(pa_threaded_mainloop_set_name) \
    X(pa_proplist_new) \
    X(pa_proplist_sets) \
    X(pa_proplist_free) \
    X(pa_context_new_with_proplist) \
    X(pa_context_connect) \
    X(pa_context_disconnect) \
    X(pa_context_unref) \
    X(pa_context_get_state) \
    X(pa_context_set_state_callback) \
    X(pa_context_get_server_info) \
    X(pa_context_get_sink_info_by_name) \
    X(pa_operation_unref) \
    X(pa_operation_get_state) \
    X(pa_stream_new_with_proplist) \
    X(pa_stream_connect_playback) \
    X(pa_stream_disconnect) \
    X(pa_stream_unref) \
    X(pa_stream_get_state) \
    X(pa_stream_set_state_callback) \
    X(pa_stream_set_write_callback) \
    X(pa_stream_begin_write) \
    X(pa_stream_write) \
    X(pa_stream_get_time) \
    X(pa_stream_get_timing_info)
// clang-format on

struct Library {
    void* handle = nullptr;
    bool tried = false;
// The member has the function's own name, which cannot stand in parentheses.
#define TOVRIN_DECLARE(f) decltype(&::f) f = nullptr;  // NOLINT(bugprone-macro-parentheses)
    TOVRIN_PULSE_FUNCTIONS(TOVRIN_DECLARE)
#undef TOVRIN_DECLARE
};
Library pa;

bool loadLibrary() {
    if (pa.tried) return pa.handle != nullptr;
    pa.tried = true;
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    bool ok = true;
#define TOVRIN_RESOLVE(f)                                       \
    pa.f = reinterpret_cast<decltype(&::f)>(dlsym(handle, #f)); \
    ok = ok && pa.f != nullptr;
    TOVRIN_PULSE_FUNCTIONS(TOVRIN_RESOLVE)
#undef TOVRIN_RESOLVE
    if (!ok) {
        dlclose(handle);
        return false;
    }
    pa.handle = handle;
    return true;
}

struct Output {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* timer = nullptr;
    PulseOutputCallbacks callbacks{};
    int rate = 0;
    uint32_t serverRate = 0;
    char sink[256] = {};  // the default sink's name
    int64_t written = 0;  // frames written in order (over-writes do not move it)
    // PulseAudio rewinds its sink over what it has already taken from us; PipeWire's pulse server
    // cannot: there an over-write must begin after what the server has read.
    bool rewinds = true;
    int64_t mostAhead = 0;
};
Output output;

void onContextState(pa_context*, void*) {
    pa.pa_threaded_mainloop_signal(output.loop, 0);
}

void onStreamState(pa_stream*, void*) {
    pa.pa_threaded_mainloop_signal(output.loop, 0);
}

void onServerInfo(pa_context*, const pa_server_info* info, void*) {
    if (info != nullptr) {
        output.serverRate = info->sample_spec.rate;
        output.rewinds =
            info->server_name == nullptr || std::strstr(info->server_name, "PipeWire") == nullptr;
        if (info->default_sink_name != nullptr)
            (void)std::snprintf(output.sink, sizeof output.sink, "%s", info->default_sink_name);
    }
    pa.pa_threaded_mainloop_signal(output.loop, 0);
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void*) {
    if (eol == 0 && info != nullptr) output.serverRate = info->sample_spec.rate;
    pa.pa_threaded_mainloop_signal(output.loop, 0);
}

int64_t heardFrame() {
    pa_usec_t usec = 0;
    if (output.stream == nullptr || pa.pa_stream_get_time(output.stream, &usec) < 0) return 0;
    return static_cast<int64_t>(usec * static_cast<uint64_t>(output.rate) / 1000000);
}

// The server asks for what its sink read. Over-writes leave its count and libpulse's apart (the
// server asks for a little more after each), so what is ahead of the play position is held to a
// bound here: the server only asks again a little later.
void onWrite(pa_stream* stream, size_t bytes, void*) {
    const int64_t room = heardFrame() + output.mostAhead - output.written;
    bytes = static_cast<size_t>(
                std::clamp<int64_t>(room, 0, static_cast<int64_t>(bytes) / kFrameBytes)) *
            kFrameBytes;
    while (bytes >= kFrameBytes) {
        void* data = nullptr;
        size_t n = bytes;
        if (pa.pa_stream_begin_write(stream, &data, &n) < 0 || data == nullptr) return;
        n -= n % kFrameBytes;
        if (n == 0) return;
        output.callbacks.fill(static_cast<float*>(data), static_cast<int>(n / kFrameBytes));
        if (pa.pa_stream_write(stream, data, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        output.written += static_cast<int64_t>(n / kFrameBytes);
        bytes -= n;
    }
}

void onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    output.callbacks.wake();
}

// Waits (locked) until `done` holds or the connection time is over.
template <typename F>
bool waitUntil(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // The state callbacks signal; a server that never answers leaves the bound to this poll.
        pa.pa_threaded_mainloop_unlock(output.loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pa.pa_threaded_mainloop_lock(output.loop);
    }
    return true;
}

void teardown() {
    if (output.loop == nullptr) return;
    pa.pa_threaded_mainloop_lock(output.loop);
    if (output.timer != nullptr)
        pa.pa_threaded_mainloop_get_api(output.loop)->time_free(output.timer);
    output.timer = nullptr;
    if (output.stream != nullptr) {
        pa.pa_stream_set_write_callback(output.stream, nullptr, nullptr);
        pa.pa_stream_set_state_callback(output.stream, nullptr, nullptr);
        pa.pa_stream_disconnect(output.stream);
        pa.pa_stream_unref(output.stream);
        output.stream = nullptr;
    }
    if (output.context != nullptr) {
        pa.pa_context_set_state_callback(output.context, nullptr, nullptr);
        pa.pa_context_disconnect(output.context);
        pa.pa_context_unref(output.context);
        output.context = nullptr;
    }
    pa.pa_threaded_mainloop_unlock(output.loop);
    pa.pa_threaded_mainloop_stop(output.loop);
    pa.pa_threaded_mainloop_free(output.loop);
    output.loop = nullptr;
}

bool connect() {
    pa_proplist* props = pa.pa_proplist_new();
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tovrin");
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "tovrin");
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tovrin");
    output.context = pa.pa_context_new_with_proplist(pa.pa_threaded_mainloop_get_api(output.loop),
                                                     "Tovrin", props);
    pa.pa_proplist_free(props);
    if (output.context == nullptr) return false;
    pa.pa_context_set_state_callback(output.context, onContextState, nullptr);
    if (pa.pa_context_connect(output.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    const bool answered = waitUntil([] {
        const pa_context_state_t s = pa.pa_context_get_state(output.context);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    });
    return answered && pa.pa_context_get_state(output.context) == PA_CONTEXT_READY;
}

void finish(pa_operation* o) {
    if (o == nullptr) return;
    waitUntil([o] { return pa.pa_operation_get_state(o) != PA_OPERATION_RUNNING; });
    pa.pa_operation_unref(o);
}

// The rate of the default sink (else the server's default), where it is a usual one.
int serverRate() {
    output.sink[0] = '\0';
    finish(pa.pa_context_get_server_info(output.context, onServerInfo, nullptr));
    if (output.sink[0] != '\0')
        finish(
            pa.pa_context_get_sink_info_by_name(output.context, output.sink, onSinkInfo, nullptr));
    return output.serverRate >= 22050 && output.serverRate <= 96000
               ? static_cast<int>(output.serverRate)
               : 48000;
}

bool startStream() {
    output.rate = serverRate();
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(output.rate), 2};
    pa_proplist* props = pa.pa_proplist_new();
    pa.pa_proplist_sets(props, PA_PROP_MEDIA_NAME, "Tovrin");
    pa.pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tovrin");
    output.stream = pa.pa_stream_new_with_proplist(output.context, "Tovrin", &spec, nullptr, props);
    pa.pa_proplist_free(props);
    if (output.stream == nullptr) return false;
    pa.pa_stream_set_state_callback(output.stream, onStreamState, nullptr);
    pa.pa_stream_set_write_callback(output.stream, onWrite, nullptr);
    const auto bytes = [](int ms) {
        return static_cast<uint32_t>(output.rate * ms / 1000 * kFrameBytes);
    };
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = bytes(kAheadMs);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = bytes(kRequestMs);
    attr.fragsize = static_cast<uint32_t>(-1);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa.pa_stream_connect_playback(output.stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        return false;
    const bool ready = waitUntil([] {
        const pa_stream_state_t s = pa.pa_stream_get_state(output.stream);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    });
    if (!ready || pa.pa_stream_get_state(output.stream) != PA_STREAM_READY) return false;
    output.timer =
        pa.pa_threaded_mainloop_get_api(output.loop)
            ->time_new(pa.pa_threaded_mainloop_get_api(output.loop), nullptr, onTimer, nullptr);
    return output.timer != nullptr;
}

}  // namespace

bool pulseOpen(const PulseOutputCallbacks& callbacks, int mostAhead, int* rate,
               int* requestFrames) {
    if (output.loop != nullptr) return false;
    if (!loadLibrary()) return false;
    output.callbacks = callbacks;
    output.serverRate = 0;
    output.written = 0;
    output.mostAhead = mostAhead;
    output.loop = pa.pa_threaded_mainloop_new();
    if (output.loop == nullptr) return false;
    pa.pa_threaded_mainloop_set_name(output.loop, "tovrin-audio");
    if (pa.pa_threaded_mainloop_start(output.loop) < 0) {
        pa.pa_threaded_mainloop_free(output.loop);
        output.loop = nullptr;
        return false;
    }
    pa.pa_threaded_mainloop_lock(output.loop);
    const bool ok = connect() && startStream();
    pa.pa_threaded_mainloop_unlock(output.loop);
    if (!ok) {
        teardown();
        return false;
    }
    *rate = output.rate;
    *requestFrames = output.rate * kRequestMs / 1000;
    // Twice what is asked for is plenty (the sink's own latency lies on top of it).
    output.mostAhead = std::min<int64_t>(output.mostAhead, output.rate * 2 * kAheadMs / 1000);
    return true;
}

void pulseClose() {
    teardown();
}

void pulseLock() {
    pa.pa_threaded_mainloop_lock(output.loop);
}

void pulseUnlock() {
    pa.pa_threaded_mainloop_unlock(output.loop);
}

int64_t pulseHeardFrame() {
    return heardFrame();
}

int64_t pulseFirstWritable() {
    const int64_t heard = heardFrame();
    if (output.rewinds || output.stream == nullptr) return heard;
    const pa_timing_info* t = pa.pa_stream_get_timing_info(output.stream);
    if (t == nullptr || t->read_index_corrupt) return heard;
    timeval now{};
    gettimeofday(&now, nullptr);
    const int64_t usec =
        (now.tv_sec - t->timestamp.tv_sec) * 1000000 + (now.tv_usec - t->timestamp.tv_usec);
    const int64_t read = t->read_index / kFrameBytes +
                         (t->playing ? std::max<int64_t>(usec, 0) * output.rate / 1000000 : 0);
    return std::max(heard, read);
}

bool pulseRewrite(int64_t from, int frames, void (*render)(float* out, int64_t from, int frames)) {
    if (output.stream == nullptr) return false;
    while (frames > 0) {
        void* data = nullptr;
        size_t n = static_cast<size_t>(frames) * kFrameBytes;
        if (pa.pa_stream_begin_write(output.stream, &data, &n) < 0 || data == nullptr) return false;
        n -= n % kFrameBytes;
        if (n == 0) return false;
        const int count = static_cast<int>(n / kFrameBytes);
        render(static_cast<float*>(data), from, count);
        if (pa.pa_stream_write(output.stream, data, n, nullptr, from * kFrameBytes,
                               PA_SEEK_ABSOLUTE) < 0)
            return false;
        from += count;
        frames -= count;
    }
    return true;
}

void pulseWakeAt(int64_t frame) {
    if (output.timer == nullptr) return;
    const int64_t ahead = frame - pulseHeardFrame();
    const int64_t usec = ahead > 0 ? ahead * 1000000 / output.rate : 0;
    timeval when{};
    gettimeofday(&when, nullptr);
    when.tv_sec += static_cast<time_t>(usec / 1000000);
    when.tv_usec += static_cast<suseconds_t>(usec % 1000000);
    if (when.tv_usec >= 1000000) {
        when.tv_sec += 1;
        when.tv_usec -= 1000000;
    }
    pa_mainloop_api* api = pa.pa_threaded_mainloop_get_api(output.loop);
    api->time_restart(output.timer, &when);
}
