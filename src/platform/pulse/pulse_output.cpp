#include "platform/pulse/pulse_output.h"

#include "platform/pulse/pulse_library.h"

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
// A server lost while playing is looked for again after these waits, doubling up to the last;
// an attempt that has not got a stream after kAttemptMs is given up like a refused one.
constexpr int kFirstRetryMs = 500;
constexpr int kLastRetryMs = 5000;
constexpr int kAttemptMs = 2000;
// Without a server the game goes on silently: the inputs are pulled at the clock's pace (the
// music moves on, an effect ends when it would have been heard ending), a stretch at a time.
constexpr int kSilentTickMs = 200;
constexpr int kSilentFrames = 4096;

// Opening: pulseOpen waits for the server itself. Playing: the stream runs. Lost: no server,
// the next attempt is timed. Connecting: an attempt is under way (without blocking: the stream's
// thread and the game's lock are never held up by it).
enum class Phase { Opening, Playing, Lost, Connecting };

struct Output {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    // A lost connection is let go of at the next attempt, not in libpulse's own callback.
    pa_context* lostContext = nullptr;
    pa_stream* lostStream = nullptr;
    pa_time_event* timer = nullptr;
    pa_time_event* retry = nullptr;
    pa_time_event* tick = nullptr;
    Phase phase = Phase::Opening;
    int retryMs = kFirstRetryMs;
    PulseOutputCallbacks callbacks{};
    int rate = 0;
    uint32_t serverRate = 0;
    char sink[256] = {};  // the default sink's name
    int64_t written = 0;  // frames written in order (over-writes do not move it)
    // The frame the current stream began at: the frames count on over a reconnection.
    int64_t origin = 0;
    int64_t lastHeard = 0;
    // Without a stream the play position runs on with the clock from `silentFrom`.
    int64_t silentFrom = 0;
    std::chrono::steady_clock::time_point silentSince;
    // PulseAudio rewinds its sink over what it has already taken from us; PipeWire's pulse server
    // cannot: there an over-write must begin after what the server has read.
    bool rewinds = true;
    int64_t mostAhead = 0;
    float silent[kSilentFrames * 2] = {};
};
Output output;
// The rate of the stream of the last open that found a server; 0 while none has.
int knownRate = 0;

pa_mainloop_api* api() {
    return pa.pa_threaded_mainloop_get_api(output.loop);
}

timeval after(int64_t usec) {
    timeval when{};
    gettimeofday(&when, nullptr);
    when.tv_sec += static_cast<time_t>(usec / 1000000);
    when.tv_usec += static_cast<suseconds_t>(usec % 1000000);
    if (when.tv_usec >= 1000000) {
        when.tv_sec += 1;
        when.tv_usec -= 1000000;
    }
    return when;
}

void restartIn(pa_time_event* event, int64_t usec) {
    const timeval when = after(usec);
    api()->time_restart(event, &when);
}

void dropStream(pa_stream*& stream) {
    if (stream == nullptr) return;
    pa.pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa.pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa.pa_stream_disconnect(stream);
    pa.pa_stream_unref(stream);
    stream = nullptr;
}

void dropContext(pa_context*& context) {
    if (context == nullptr) return;
    pa.pa_context_set_state_callback(context, nullptr, nullptr);
    pa.pa_context_disconnect(context);
    pa.pa_context_unref(context);
    context = nullptr;
}

int64_t silentHeard() {
    const auto since = std::chrono::steady_clock::now() - output.silentSince;
    const int64_t frames = std::chrono::duration_cast<std::chrono::microseconds>(since).count() *
                           output.rate / 1000000;
    return std::min(output.silentFrom + frames, output.written);
}

// What a silent output has played is made again, as far ahead as a stream is written.
void fillSilently() {
    const int64_t heard = silentHeard();
    if (heard >= output.written) {
        // Behind the clock (a stall): the play position goes on from what was written.
        output.silentFrom = output.written;
        output.silentSince = std::chrono::steady_clock::now();
    }
    for (int64_t want = heard + output.mostAhead - output.written; want > 0;) {
        const int n = static_cast<int>(std::min<int64_t>(want, kSilentFrames));
        output.callbacks.fill(output.silent, n);
        output.written += n;
        want -= n;
    }
}

void onTick(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    if (output.phase != Phase::Lost && output.phase != Phase::Connecting) return;
    fillSilently();
    restartIn(output.tick, kSilentTickMs * 1000);
}

// The context or the stream failed (or an attempt came to nothing): the output goes on silently
// and tries again later. Stream's thread, locked.
void lose() {
    if (output.phase == Phase::Playing) {
        std::fprintf(stderr, "Tovrin: Der Tonserver ist weg; das Spiel läuft ohne Ton weiter.\n");
        output.silentFrom = std::min(output.lastHeard, output.written);
        output.silentSince = std::chrono::steady_clock::now();
        output.retryMs = kFirstRetryMs;
        output.phase = Phase::Lost;
        output.callbacks.lost();
        restartIn(output.tick, 0);
    } else {
        output.retryMs = std::min(output.retryMs * 2, kLastRetryMs);
        output.phase = Phase::Lost;
    }
    if (output.stream != nullptr) {
        pa.pa_stream_set_write_callback(output.stream, nullptr, nullptr);
        pa.pa_stream_set_state_callback(output.stream, nullptr, nullptr);
        dropStream(output.lostStream);
        output.lostStream = output.stream;
        output.stream = nullptr;
    }
    if (output.context != nullptr) {
        pa.pa_context_set_state_callback(output.context, nullptr, nullptr);
        dropContext(output.lostContext);
        output.lostContext = output.context;
        output.context = nullptr;
    }
    restartIn(output.retry, static_cast<int64_t>(output.retryMs) * 1000);
}

void played() {
    output.phase = Phase::Playing;
    output.origin = output.written;
    output.lastHeard = output.written;
    api()->time_restart(output.retry, nullptr);
    api()->time_restart(output.tick, nullptr);
    std::fprintf(stderr, "Tovrin: Der Tonserver ist wieder da.\n");
}

void openStreamAgain();
void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*);

// While pulseOpen waits, the state callbacks only wake it; after that they drive the output.
void onContextState(pa_context* context, void*) {
    pa.pa_threaded_mainloop_signal(output.loop, 0);
    if (output.phase == Phase::Opening || context != output.context) return;
    const pa_context_state_t s = pa.pa_context_get_state(context);
    if (s == PA_CONTEXT_READY && output.phase == Phase::Connecting && output.stream == nullptr)
        openStreamAgain();
    else if (!PA_CONTEXT_IS_GOOD(s))
        lose();
}

void onStreamState(pa_stream* stream, void*) {
    pa.pa_threaded_mainloop_signal(output.loop, 0);
    if (output.phase == Phase::Opening || stream != output.stream) return;
    const pa_stream_state_t s = pa.pa_stream_get_state(stream);
    if (s == PA_STREAM_READY && output.phase == Phase::Connecting)
        played();
    else if (!PA_STREAM_IS_GOOD(s))
        lose();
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
    if (output.phase == Phase::Lost || output.phase == Phase::Connecting) return silentHeard();
    pa_usec_t usec = 0;
    if (output.stream == nullptr || pa.pa_stream_get_time(output.stream, &usec) < 0)
        return output.lastHeard;
    output.lastHeard =
        output.origin + static_cast<int64_t>(usec * static_cast<uint64_t>(output.rate) / 1000000);
    return output.lastHeard;
}

// The server asks for what its sink read. Over-writes leave its count and libpulse's apart (the
// server asks for a little more after each), so what is ahead of the play position is held to a
// bound here: the server only asks again a little later.
void onWrite(pa_stream* stream, size_t bytes, void*) {
    if (output.phase == Phase::Lost || output.phase == Phase::Connecting) return;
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

void freeEvent(pa_time_event*& event) {
    if (event != nullptr) api()->time_free(event);
    event = nullptr;
}

void teardown() {
    if (output.loop == nullptr) return;
    pa.pa_threaded_mainloop_lock(output.loop);
    for (pa_time_event** event : {&output.timer, &output.retry, &output.tick}) freeEvent(*event);
    dropStream(output.stream);
    dropStream(output.lostStream);
    dropContext(output.context);
    dropContext(output.lostContext);
    pa.pa_threaded_mainloop_unlock(output.loop);
    pa.pa_threaded_mainloop_stop(output.loop);
    pa.pa_threaded_mainloop_free(output.loop);
    output.loop = nullptr;
    output.phase = Phase::Opening;
}

// A context on its way to the server; false when it could not even start.
bool beginConnect() {
    pa_proplist* props = pa.pa_proplist_new();
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tovrin");
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "tovrin");
    pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tovrin");
    output.context = pa.pa_context_new_with_proplist(api(), "Tovrin", props);
    pa.pa_proplist_free(props);
    if (output.context == nullptr) return false;
    pa.pa_context_set_state_callback(output.context, onContextState, nullptr);
    return pa.pa_context_connect(output.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool connect() {
    if (!beginConnect()) return false;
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

// A playback stream at output.rate on its way; false when it could not even start.
bool beginStream() {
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
    return pa.pa_stream_connect_playback(output.stream, nullptr, &attr, flags, nullptr, nullptr) >=
           0;
}

bool startStream() {
    output.rate = serverRate();
    if (!beginStream()) return false;
    const bool ready = waitUntil([] {
        const pa_stream_state_t s = pa.pa_stream_get_state(output.stream);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    });
    return ready && pa.pa_stream_get_state(output.stream) == PA_STREAM_READY;
}

// Back on a server: the stream keeps the rate the mixer was made for (the server converts where
// its sink now runs at another), so nothing written ahead nor any converter has to change.
void onServerInfoAgain(pa_context* context, const pa_server_info* info, void*) {
    onServerInfo(context, info, nullptr);
    if (output.phase != Phase::Connecting || context != output.context || output.stream != nullptr)
        return;
    if (!beginStream()) lose();
}

void openStreamAgain() {
    pa_operation* o = pa.pa_context_get_server_info(output.context, onServerInfoAgain, nullptr);
    if (o == nullptr) return lose();
    pa.pa_operation_unref(o);
}

// The next attempt, or the end of one that took too long.
void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*) {
    if (output.phase == Phase::Connecting) return lose();
    if (output.phase != Phase::Lost) return;
    dropStream(output.lostStream);
    dropContext(output.lostContext);
    output.phase = Phase::Connecting;
    if (!beginConnect()) return lose();
    restartIn(output.retry, static_cast<int64_t>(kAttemptMs) * 1000);
}

}  // namespace

bool pulseOpen(const PulseOutputCallbacks& callbacks, int mostAhead, int* rate,
               int* requestFrames) {
    if (output.loop != nullptr) return false;
    if (!loadPulseLibrary()) return false;
    output.callbacks = callbacks;
    output.serverRate = 0;
    output.written = 0;
    output.origin = 0;
    output.lastHeard = 0;
    output.silentFrom = 0;
    output.phase = Phase::Opening;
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
    output.timer = api()->time_new(api(), nullptr, onTimer, nullptr);
    output.retry = api()->time_new(api(), nullptr, onRetry, nullptr);
    output.tick = api()->time_new(api(), nullptr, onTick, nullptr);
    bool ok = output.timer != nullptr && output.retry != nullptr && output.tick != nullptr;
    const bool connected = ok && connect() && startStream();
    if (connected) {
        knownRate = output.rate;
        // A failure from here on is a lost server, not a failed open.
        output.phase = Phase::Playing;
        if (!PA_STREAM_IS_GOOD(pa.pa_stream_get_state(output.stream)) ||
            !PA_CONTEXT_IS_GOOD(pa.pa_context_get_state(output.context)))
            lose();
    } else if (ok && knownRate > 0) {
        // The server was there before in this run and went away: it is waited for as by an
        // output that lost it, silent meanwhile, rather than given up on for SDL's device.
        dropStream(output.stream);
        dropContext(output.context);
        output.rate = knownRate;
        output.phase = Phase::Lost;
        output.silentSince = std::chrono::steady_clock::now();
        output.retryMs = kFirstRetryMs;
        restartIn(output.tick, 0);
        restartIn(output.retry, static_cast<int64_t>(output.retryMs) * 1000);
    } else {
        ok = false;
    }
    // Twice what is asked for is plenty (the sink's own latency lies on top of it).
    output.mostAhead = std::min<int64_t>(output.mostAhead, output.rate * 2 * kAheadMs / 1000);
    pa.pa_threaded_mainloop_unlock(output.loop);
    if (!ok) {
        teardown();
        return false;
    }
    *rate = output.rate;
    *requestFrames = output.rate * kRequestMs / 1000;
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
    if (output.rewinds || output.phase != Phase::Playing || output.stream == nullptr) return heard;
    const pa_timing_info* t = pa.pa_stream_get_timing_info(output.stream);
    if (t == nullptr || t->read_index_corrupt) return heard;
    timeval now{};
    gettimeofday(&now, nullptr);
    const int64_t usec =
        (now.tv_sec - t->timestamp.tv_sec) * 1000000 + (now.tv_usec - t->timestamp.tv_usec);
    const int64_t read = output.origin + t->read_index / kFrameBytes +
                         (t->playing ? std::max<int64_t>(usec, 0) * output.rate / 1000000 : 0);
    return std::max(heard, read);
}

bool pulseRewrite(int64_t from, int frames, void (*render)(float* out, int64_t from, int frames)) {
    if (output.phase != Phase::Playing || output.stream == nullptr) return false;
    // What lies before the current stream was played (or passed) without a server.
    if (from < output.origin) {
        frames -= static_cast<int>(std::min<int64_t>(output.origin - from, frames));
        from = output.origin;
    }
    while (frames > 0) {
        void* data = nullptr;
        size_t n = static_cast<size_t>(frames) * kFrameBytes;
        if (pa.pa_stream_begin_write(output.stream, &data, &n) < 0 || data == nullptr) return false;
        n -= n % kFrameBytes;
        if (n == 0) return false;
        const int count = static_cast<int>(n / kFrameBytes);
        render(static_cast<float*>(data), from, count);
        if (pa.pa_stream_write(output.stream, data, n, nullptr,
                               (from - output.origin) * kFrameBytes, PA_SEEK_ABSOLUTE) < 0)
            return false;
        from += count;
        frames -= count;
    }
    return true;
}

void pulseWakeAt(int64_t frame) {
    if (output.timer == nullptr) return;
    const int64_t ahead = frame - pulseHeardFrame();
    restartIn(output.timer, ahead > 0 ? ahead * 1000000 / output.rate : 0);
}
