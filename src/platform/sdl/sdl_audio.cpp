#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/mixer_gains.h"

namespace {

// 1024 frames at 48 kHz are 21 ms a period: a sound server then holds one period and an effect
// reaches the speaker about 20 ms after it is written. A sound server asks for its data in
// quarters of the period and wakes for each: 512 frames would halve the delay and cost the
// desktop twice as much.
constexpr int kOutputRate = 48000;  // where the output does not name its own
constexpr int kPeriodFrames = 1024;
constexpr int kChannels = 2;
constexpr int kMaxFrames = 4096;  // the largest period SDL may hand us
constexpr int kQueueSize = 8;
// A cut effect ramps down over 4 ms instead of clicking.
constexpr int kFadeFrames = kOutputRate * 4 / 1000;

struct EffectInput {
    bool open = false;
    SDL_AudioStream* stream = nullptr;
    uint32_t frameBytes = 0;  // one sample frame in the device format
    WaveHeader* queue[kQueueSize] = {};
    int queued = 0;
    uint32_t offset = 0;  // bytes of queue[0] already put into the stream
};

struct MusicInput {
    const MusicSource* source = nullptr;
    SDL_AudioStream* stream = nullptr;  // null when the source is in the output format already
    bool paused = false;
};

struct Mixer {
    bool wanted = false;       // sdlAudioInit was called: the output may start
    bool subsystem = false;    // SDL's audio is initialised: only while the output is open
    bool unavailable = false;  // SDL's audio could not start: not tried again
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int period = 0;
    EffectInput effects;
    MusicInput music;
    // What a reset or a close cut off, already converted and ramped down, mixed in first.
    float tail[kFadeFrames * kChannels] = {};
    int tailFrames = 0;
    float scratch[kMaxFrames * kChannels] = {};
    uint8_t pullBuffer[kMaxFrames * 8] = {};
    // Set (device locked) once nothing can sound any more; the audio thread answers with `quiet`
    // after a period in which nothing came out, the fade-outs included.
    bool closing = false;
    std::atomic<bool> quiet{false};
};
Mixer mixer;

// Every change of the device and of the inputs, on any thread, holds `control`; the audio
// callback never takes it. A thread of ours closes the output once it has gone quiet, so that no
// call of the window thread waits for a fade-out or for SDL's own drain at the close.
std::mutex control;
struct Closer {
    std::condition_variable wake;  // with `control`
    bool wanted = false;
    bool quit = false;
    std::thread thread;
};
// Left to the system at an exit without sdlAudioQuit, as a thread still waiting must be.
Closer* closer = nullptr;

void markDone(WaveHeader* h) {
    uint32_t f = h->flags.load();
    while (!h->flags.compare_exchange_weak(f, (f & ~WHDR_INQUEUE) | WHDR_DONE)) {
    }
}

void popFront(EffectInput& fx) {
    markDone(fx.queue[0]);
    std::copy(fx.queue + 1, fx.queue + kQueueSize, fx.queue);
    fx.queue[kQueueSize - 1] = nullptr;
    --fx.queued;
    fx.offset = 0;
}

// Keeps the stream fed until it holds `bytes` of output or the queue is empty; a buffer is done
// once all of it has gone into the stream, so the next one follows without a gap.
void feedEffects(EffectInput& fx, int bytes) {
    while (SDL_AudioStreamAvailable(fx.stream) < bytes && fx.queued > 0) {
        WaveHeader* h = fx.queue[0];
        const uint32_t left = h->bufferLength - fx.offset;
        // Whole frames only: a stray byte at the end of a buffer is not played.
        // Small pieces, so a buffer is marked done close to when it is heard ending.
        uint32_t piece = std::min<uint32_t>(left, 256 * fx.frameBytes);
        piece -= piece % fx.frameBytes;
        if (piece > 0) SDL_AudioStreamPut(fx.stream, h->data + fx.offset, static_cast<int>(piece));
        fx.offset += piece;
        if (piece == 0 || fx.offset >= h->bufferLength) {
            popFront(fx);
            if (fx.queued == 0) SDL_AudioStreamFlush(fx.stream);
        }
    }
}

void addInto(float* out, const float* in, int samples, float gain) {
    for (int i = 0; i < samples; ++i) out[i] += gain * in[i];
}

// Both return whether anything came out.
bool mixEffects(float* out, int frames) {
    EffectInput& fx = mixer.effects;
    if (!fx.open || fx.stream == nullptr) return false;
    const int bytes = frames * kChannels * static_cast<int>(sizeof(float));
    feedEffects(fx, bytes);
    const int got = SDL_AudioStreamGet(fx.stream, mixer.scratch, bytes);
    if (got > 0)
        addInto(out, mixer.scratch, got / static_cast<int>(sizeof(float)),
                mixerGains.effects.load(std::memory_order_relaxed));
    return got > 0;
}

bool mixMusic(float* out, int frames) {
    MusicInput& m = mixer.music;
    if (m.source == nullptr) return false;
    const float gain = mixerGains.music.load(std::memory_order_relaxed);
    const int bytes = frames * kChannels * static_cast<int>(sizeof(float));
    if (m.stream == nullptr) {
        const int got =
            m.source->pull(m.source->context, reinterpret_cast<uint8_t*>(mixer.scratch), bytes);
        if (got > 0) addInto(out, mixer.scratch, got / static_cast<int>(sizeof(float)), gain);
        return got > 0;
    }
    for (int tries = 0; SDL_AudioStreamAvailable(m.stream) < bytes && tries < 16; ++tries) {
        const int got = m.source->pull(m.source->context, mixer.pullBuffer,
                                       static_cast<int>(sizeof mixer.pullBuffer) / 2);
        if (got <= 0) break;
        SDL_AudioStreamPut(m.stream, mixer.pullBuffer, got);
    }
    const int got = SDL_AudioStreamGet(m.stream, mixer.scratch, bytes);
    if (got > 0) addInto(out, mixer.scratch, got / static_cast<int>(sizeof(float)), gain);
    return got > 0;
}

// An effect on top of loud music would clip: above the knee the sum bends smoothly towards full
// scale instead.
float limit(float x) {
    constexpr float kKnee = 0.75f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -y : y;
}

void SDLCALL callback(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = std::min(len / static_cast<int>(kChannels * sizeof(float)), kMaxFrames);
    std::memset(stream, 0, static_cast<size_t>(len));
    bool sounded = mixer.tailFrames > 0;
    if (mixer.tailFrames > 0) {
        const int n = std::min(mixer.tailFrames, frames);
        addInto(out, mixer.tail, n * kChannels, mixerGains.effects.load(std::memory_order_relaxed));
        std::memmove(mixer.tail, mixer.tail + n * kChannels,
                     sizeof(float) * static_cast<size_t>((mixer.tailFrames - n) * kChannels));
        mixer.tailFrames -= n;
    }
    sounded = mixEffects(out, frames) || sounded;
    sounded = mixMusic(out, frames) || sounded;
    for (int i = 0; i < frames * kChannels; ++i) out[i] = limit(out[i]);
    if (mixer.closing && !sounded) mixer.quiet.store(true);
}

SDL_AudioFormat sdlFormat(PcmFormat f) {
    return f == PcmFormat::S16 ? AUDIO_S16SYS : AUDIO_F32SYS;
}

// A converter from the source to the output, or null when the source needs none (also when it
// cannot be made: *ok then says so).
SDL_AudioStream* musicStreamFor(const MusicSource* source, bool* ok) {
    *ok = true;
    if (source == nullptr || (source->format == PcmFormat::F32 && source->channels == kChannels &&
                              source->rate == mixer.rate))
        return nullptr;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(sdlFormat(source->format), static_cast<Uint8>(source->channels),
                           source->rate, AUDIO_F32SYS, kChannels, mixer.rate);
    *ok = stream != nullptr;
    return stream;
}

void closerLoop();

// SDL's audio starts with the output and ends with it: its threads (a sound server's connection,
// ALSA's hot-plug poll) would otherwise wake the idle game.
bool startSubsystem() {
    if (mixer.subsystem) return true;
    if (!mixer.wanted || mixer.unavailable) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // What the desktop's sound settings show for us.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tovrin");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Tovrin");
    // Joystick and audio are counted separately by SDL: each may come and go on its own.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        mixer.unavailable = true;
        return false;
    }
    mixer.subsystem = true;
    if (closer == nullptr) {
        closer = new Closer;
        closer->thread = std::thread(closerLoop);
    }
    return true;
}

void stopSubsystem() {
    if (!mixer.subsystem) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer.subsystem = false;
}

// The rate the default output runs at where it says (a sound server's sink): a conversion of
// the server's own on top of ours would cost it more than the mixing.
int preferredRate() {
    SDL_AudioSpec spec{};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0) return kOutputRate;
    SDL_free(name);
    return spec.freq >= 22050 && spec.freq <= 192000 ? spec.freq : kOutputRate;
}

// With `control` held, as all that follows. A paused music input stays set while the output is
// closed and gets its converter back here.
bool openOutput() {
    if (mixer.device != 0) return true;
    if (!startSubsystem()) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = preferredRate();
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kPeriodFrames;
    want.callback = callback;
    mixer.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (mixer.device == 0) {
        stopSubsystem();
        return false;
    }
    mixer.rate = have.freq;
    mixer.period = have.samples;
    mixer.closing = false;
    bool ok = true;
    mixer.music.stream = musicStreamFor(mixer.music.source, &ok);
    if (!ok) mixer.music = MusicInput{};
    SDL_PauseAudioDevice(mixer.device, 0);
    return true;
}

// Nothing can sound any more: the closer ends the output once its last fade has come out.
// Device locked.
void considerClosing() {
    if (mixer.device == 0 || mixer.effects.open ||
        (mixer.music.source != nullptr && !mixer.music.paused))
        return;
    mixer.closing = true;
    mixer.quiet.store(false);
    if (closer != nullptr) {
        closer->wanted = true;
        closer->wake.notify_one();
    }
}

// Ends SDL's audio and its threads. Every effect buffer is done already, as the effects' device
// is closed.
void closeOutput() {
    SDL_CloseAudioDevice(mixer.device);
    mixer.device = 0;
    mixer.closing = false;
    mixer.tailFrames = 0;
    if (mixer.music.stream) SDL_FreeAudioStream(mixer.music.stream);
    mixer.music.stream = nullptr;
    stopSubsystem();
}

void closerLoop() {
    std::unique_lock<std::mutex> guard(control);
    for (;;) {
        closer->wake.wait(guard, [] { return closer->quit || closer->wanted; });
        if (closer->quit) return;
        closer->wanted = false;
        // The audio thread says when the fades have come out; the bound is for a stalled one.
        for (int i = 0; i < 250 && mixer.closing && !mixer.quiet.load() && !closer->quit; ++i)
            closer->wake.wait_for(guard, std::chrono::milliseconds(2));
        if (closer->quit) return;
        if (mixer.closing && mixer.device != 0) closeOutput();
    }
}

// Ends the sounding buffer and everything queued, all marked done; what was sounding fades out
// over a few milliseconds. Called with the device locked.
void cutEffects(EffectInput& fx) {
    if (fx.stream == nullptr) return;
    if (fx.queued > 0 && mixer.tailFrames == 0) {
        const int bytes = kFadeFrames * kChannels * static_cast<int>(sizeof(float));
        feedEffects(fx, bytes);
        const int got = SDL_AudioStreamGet(fx.stream, mixer.tail, bytes);
        const int frames = got > 0 ? got / static_cast<int>(kChannels * sizeof(float)) : 0;
        for (int i = 0; i < frames; ++i) {
            const float gain = 1.0f - static_cast<float>(i + 1) / static_cast<float>(frames);
            mixer.tail[i * kChannels] *= gain;
            mixer.tail[i * kChannels + 1] *= gain;
        }
        mixer.tailFrames = frames;
    }
    while (fx.queued > 0) popFront(fx);
    SDL_AudioStreamClear(fx.stream);
}

int32_t waveOpen(const uint8_t* format, uint32_t size) {
    if (format == nullptr || size < 16) return WAVERR_FAILED;
    const auto u16 = [format](int at) { return format[at] | (format[at + 1] << 8); };
    const int tag = u16(0), channels = u16(2), blockAlign = u16(12), bits = u16(14);
    const int rate = static_cast<int>(format[4] | (format[5] << 8) | (format[6] << 16) |
                                      (static_cast<uint32_t>(format[7]) << 24));
    SDL_AudioFormat sdl = 0;
    if (bits == 8) sdl = AUDIO_U8;
    if (bits == 16) sdl = AUDIO_S16LSB;
    if (bits == 32) sdl = AUDIO_S32LSB;
    if (tag != 1 || sdl == 0 || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
        blockAlign != channels * bits / 8)
        return WAVERR_FAILED;
    std::lock_guard<std::mutex> guard(control);
    if (mixer.effects.open || !openOutput()) return WAVERR_FAILED;
    SDL_AudioStream* stream = SDL_NewAudioStream(sdl, static_cast<Uint8>(channels), rate,
                                                 AUDIO_F32SYS, kChannels, mixer.rate);
    if (stream == nullptr) return WAVERR_FAILED;
    SDL_LockAudioDevice(mixer.device);
    mixer.effects.stream = stream;
    mixer.effects.frameBytes = static_cast<uint32_t>(blockAlign);
    mixer.effects.queued = 0;
    mixer.effects.offset = 0;
    mixer.effects.open = true;
    mixer.closing = false;
    SDL_UnlockAudioDevice(mixer.device);
    return WAVERR_NONE;
}

int32_t wavePrepare(WaveHeader* h) {
    std::lock_guard<std::mutex> guard(control);
    if (!mixer.effects.open || h->data == nullptr) return WAVERR_FAILED;
    h->flags.fetch_or(WHDR_PREPARED);
    return WAVERR_NONE;
}

int32_t waveUnprepare(WaveHeader* h) {
    if (h->flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    h->flags.fetch_and(~WHDR_PREPARED);
    return WAVERR_NONE;
}

int32_t waveWrite(WaveHeader* h) {
    EffectInput& fx = mixer.effects;
    std::lock_guard<std::mutex> guard(control);
    if (!fx.open) return WAVERR_FAILED;
    const uint32_t f = h->flags.load();
    if (!(f & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (f & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    SDL_LockAudioDevice(mixer.device);
    int32_t result = WAVERR_FAILED;
    if (fx.queued < kQueueSize) {
        h->flags.store((f & ~WHDR_DONE) | WHDR_INQUEUE);
        fx.queue[fx.queued++] = h;
        result = WAVERR_NONE;
    }
    SDL_UnlockAudioDevice(mixer.device);
    return result;
}

void waveReset() {
    std::lock_guard<std::mutex> guard(control);
    if (!mixer.effects.open) return;
    SDL_LockAudioDevice(mixer.device);
    cutEffects(mixer.effects);
    SDL_UnlockAudioDevice(mixer.device);
}

void closeEffects() {
    EffectInput& fx = mixer.effects;
    if (!fx.open) return;
    SDL_LockAudioDevice(mixer.device);
    cutEffects(fx);
    SDL_AudioStream* stream = fx.stream;
    fx.stream = nullptr;
    fx.open = false;
    considerClosing();
    SDL_UnlockAudioDevice(mixer.device);
    SDL_FreeAudioStream(stream);
}

void waveClose() {
    std::lock_guard<std::mutex> guard(control);
    closeEffects();
}

}  // namespace

const WaveHost sdlWaveHost{waveOpen, wavePrepare, waveUnprepare, waveWrite, waveReset, waveClose};

bool sdlAudioInit() {
    std::lock_guard<std::mutex> guard(control);
    mixer.wanted = true;
    mixer.unavailable = false;
    return true;
}

void sdlAudioQuit() {
    if (!mixer.wanted) return;
    if (closer != nullptr) {
        {
            std::lock_guard<std::mutex> guard(control);
            closer->quit = true;
        }
        closer->wake.notify_all();
        closer->thread.join();
        delete closer;
        closer = nullptr;
    }
    std::lock_guard<std::mutex> guard(control);
    if (mixer.device != 0) {
        closeEffects();
        closeOutput();
    }
    stopSubsystem();
    mixer.music = MusicInput{};
    mixer.wanted = false;
}

int sdlAudioOutputRate() {
    std::lock_guard<std::mutex> guard(control);
    return mixer.device != 0 ? mixer.rate : 0;
}

int sdlAudioPeriodFrames() {
    std::lock_guard<std::mutex> guard(control);
    return mixer.device != 0 ? mixer.period : 0;
}

bool sdlAudioSetMusic(const MusicSource* source) {
    std::lock_guard<std::mutex> guard(control);
    if (source != nullptr && !openOutput()) return false;
    if (mixer.device == 0) {
        mixer.music = MusicInput{};
        return true;
    }
    // The same source again keeps its converter and what is in it.
    SDL_AudioStream* stream = mixer.music.stream;
    if (source != mixer.music.source) {
        bool ok = true;
        stream = musicStreamFor(source, &ok);
        if (!ok) return false;
    }
    SDL_LockAudioDevice(mixer.device);
    SDL_AudioStream* old = mixer.music.stream;
    mixer.music.source = source;
    mixer.music.stream = stream;
    mixer.music.paused = false;
    if (source != nullptr) mixer.closing = false;
    considerClosing();
    SDL_UnlockAudioDevice(mixer.device);
    if (old && old != stream) SDL_FreeAudioStream(old);
    return true;
}

void sdlAudioMusicPaused() {
    std::lock_guard<std::mutex> guard(control);
    if (mixer.device == 0) {
        mixer.music.paused = true;
        return;
    }
    SDL_LockAudioDevice(mixer.device);
    mixer.music.paused = true;
    considerClosing();
    SDL_UnlockAudioDevice(mixer.device);
}

void sdlAudioLock() {
    control.lock();
    if (mixer.device != 0) SDL_LockAudioDevice(mixer.device);
}

void sdlAudioUnlock() {
    if (mixer.device != 0) SDL_UnlockAudioDevice(mixer.device);
    control.unlock();
}
