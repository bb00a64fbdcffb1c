#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/mixer_gains.h"
#include "platform/pulse/pulse_output.h"
#include "platform/sdl/audio_mixer.h"

namespace {

// Where a sound server plays us, it is our own stream on it (pulse_output.cpp), written far ahead
// with new effects written over the part about to play. Everywhere else SDL's device plays us,
// one period at a time: through a sound server SDL holds one period, which trades the desktop's
// cost against an effect's delay, so 1024 frames (21 ms at 48 kHz) there; straight to the sound
// card or a file periods of 10 ms cost little and delay an effect no more than that (a whole
// number of ms also keeps the disk driver's pace true).
constexpr int kOutputRate = 48000;  // where the output does not name its own
constexpr int kServerPeriodFrames = 1024;
constexpr int kDevicePeriodsPerSecond = 100;
// A rewrite begins this far after the play position, so that it reaches the server in time.
constexpr int kMarginMs = 5;

enum class Kind { None, Sdl, Pulse };

struct Output {
    bool wanted = false;       // sdlAudioInit was called: the output may start
    bool subsystem = false;    // SDL's audio is initialised: only while its device is open
    bool unavailable = false;  // SDL's audio could not start: not tried again
    bool noServer = false;     // no sound server answered: SDL's device for the rest of the run
    Kind kind = Kind::None;
    SDL_AudioDeviceID device = 0;
    int period = 0;
    // The music was set while it was silent: it begins as soon as its source gives samples.
    bool musicStarting = false;
    // Set (output locked) once nothing can sound any more; the audio thread answers with `quiet`
    // once what came out last was silence, the fade-outs included.
    bool closing = false;
    std::atomic<bool> quiet{false};
};
Output output;

// Every change of the output and of the inputs, on any thread, holds `control`; the audio thread
// never takes it. A thread of ours closes the output once it has gone quiet, so that no call of
// the window thread waits for a fade-out or for the output's own drain at the close.
std::mutex control;
struct Closer {
    std::condition_variable wake;  // with `control`
    bool wanted = false;
    bool quit = false;
    std::thread thread;
};
// Left to the system at an exit without sdlAudioQuit, as a thread still waiting must be.
Closer* closer = nullptr;

void lockOutput() {
    if (output.kind == Kind::Pulse) pulseLock();
    if (output.kind == Kind::Sdl) SDL_LockAudioDevice(output.device);
}

void unlockOutput() {
    if (output.kind == Kind::Pulse) pulseUnlock();
    if (output.kind == Kind::Sdl) SDL_UnlockAudioDevice(output.device);
}

void SDLCALL callback(void*, Uint8* stream, int len) {
    const bool sounded = mixPeriod(reinterpret_cast<float*>(stream),
                                   len / static_cast<int>(kMixChannels * sizeof(float)));
    if (output.closing && !sounded) output.quiet.store(true);
}

// -- The sound server's stream (output locked) --

int marginFrames() {
    return audioMixer.rate * kMarginMs / 1000;
}

// Marks done what has been heard, and sets the stream's timer for the next buffer's end (or, while
// closing, for the end of the last sound).
void markHeard() {
    WriteAhead& w = audioMixer.written;
    const int64_t heard = pulseHeardFrame();
    int64_t next = aheadMarkHeard(w, heard);
    if (output.closing && !output.quiet.load()) {
        if (heard >= w.soundEnd && !w.effectsSounding && !w.musicSounding)
            output.quiet.store(true);
        else if (next < 0 || w.soundEnd < next)
            next = std::max(w.soundEnd, heard + marginFrames());
    }
    if (next >= 0) pulseWakeAt(next);
}

void fillAhead(float* out, int frames) {
    aheadRender(audioMixer.written, aheadInputs, out, frames,
                mixerGains.effects.load(std::memory_order_relaxed),
                mixerGains.music.load(std::memory_order_relaxed));
    markHeard();
}

void renderAgain(float* out, int64_t from, int frames) {
    aheadMix(audioMixer.written, from, frames, out,
             mixerGains.effects.load(std::memory_order_relaxed),
             mixerGains.music.load(std::memory_order_relaxed));
}

void rewriteFrom(int64_t from) {
    const int64_t frames = audioMixer.written.written - from;
    if (frames > 0) pulseRewrite(from, static_cast<int>(frames), renderAgain);
    markHeard();
}

// The effects had ended: the queue's first buffer begins right after the last one if that is
// still to be heard, else just after the play position.
void startEffectsAhead() {
    WriteAhead& w = audioMixer.written;
    const int64_t from = aheadEffectStart(w, pulseFirstWritable(), marginFrames());
    SDL_AudioStreamClear(audioMixer.effects.stream);
    aheadStartEffects(w, aheadInputs, from);
    rewriteFrom(from);
}

void cutEffectsAhead() {
    WriteAhead& w = audioMixer.written;
    const bool sounding = w.effectsSounding;
    const int64_t from = std::min(pulseFirstWritable() + marginFrames(), w.written);
    const bool unheard = sounding || w.effectsEnd > from;
    aheadCutEffects(w, from, fadeFrames());
    cutEffects();
    if (unheard) rewriteFrom(from);
}

// Music set while silent begins just after the play position, once its source gives samples.
void startMusicAhead() {
    WriteAhead& w = audioMixer.written;
    if (w.musicSounding || audioMixer.music.source == nullptr) {
        output.musicStarting = false;
        return;
    }
    const int64_t from = aheadMusicStart(w, pulseFirstWritable(), marginFrames());
    aheadStartMusic(w, aheadInputs, from);
    if (w.musicSounding || w.musicEnd > from) {
        output.musicStarting = false;
        rewriteFrom(from);
    }
}

void wakeAhead() {
    markHeard();
}

// The server went away with what was written: the effects end at once as at a reset, each buffer
// done, so that nothing waits for a sound that will never be heard. The music plays on silently.
void lostAhead() {
    WriteAhead& w = audioMixer.written;
    aheadCutEffects(w, std::min(pulseFirstWritable(), w.written), 0);
    cutEffects();
    aheadMarkAllDone(w);
    markHeard();
}

// -- Opening and closing --

void closerLoop();

// SDL's audio starts with its device and ends with it: its threads (a sound server's connection,
// ALSA's hot-plug poll) would otherwise wake the idle game.
bool startSubsystem() {
    if (output.subsystem) return true;
    if (output.unavailable) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // What the desktop's sound settings show for us.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tovrin");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Tovrin");
    // Joystick and audio are counted separately by SDL: each may come and go on its own.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        output.unavailable = true;
        return false;
    }
    output.subsystem = true;
    return true;
}

void stopSubsystem() {
    if (!output.subsystem) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    output.subsystem = false;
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

bool throughServer(const char* driver) {
    if (driver == nullptr) return false;
    for (const char* server : {"pulseaudio", "pipewire", "jack", "sndio", "nas", "esd", "arts"})
        if (std::strcmp(driver, server) == 0) return true;
    return false;
}

// TOVRIN_AUDIO=sdl keeps to SDL's device; so does an SDL_AUDIODRIVER that names something other
// than a sound server's (the tests' and tools' disk driver, "alsa", "dummy").
bool serverWanted() {
    if (output.noServer) return false;
    const char* forced = std::getenv("TOVRIN_AUDIO");
    if (forced != nullptr && std::strcmp(forced, "sdl") == 0) return false;
    if (forced != nullptr && std::strcmp(forced, "pulse") == 0) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0 ||
           std::strcmp(driver, "pipewire") == 0;
}

bool openPulse() {
    if (!serverWanted()) return false;
    audioMixer.ahead = true;
    aheadRestart(audioMixer.written);
    int rate = 0, request = 0;
    // The rings hold what is ahead, and a request more.
    const int mostAhead = kRingFrames - kRingFrames / 4;
    if (!pulseOpen(PulseOutputCallbacks{fillAhead, wakeAhead, lostAhead}, mostAhead, &rate,
                   &request)) {
        audioMixer.ahead = false;
        output.noServer = true;
        return false;
    }
    pulseLock();
    output.kind = Kind::Pulse;
    audioMixer.rate = rate;
    output.period = request;
    bool ok = true;
    audioMixer.music.stream = musicStreamFor(audioMixer.music.source, &ok);
    if (!ok) audioMixer.music = MusicInput{};
    output.musicStarting = audioMixer.music.source != nullptr && !audioMixer.music.paused;
    if (output.musicStarting) startMusicAhead();
    pulseUnlock();
    return true;
}

bool openSdl() {
    if (!startSubsystem()) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = preferredRate();
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = static_cast<Uint16>(throughServer(SDL_GetCurrentAudioDriver())
                                           ? kServerPeriodFrames
                                           : want.freq / kDevicePeriodsPerSecond);
    want.callback = callback;
    output.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output.device == 0) {
        stopSubsystem();
        return false;
    }
    audioMixer.ahead = false;
    audioMixer.rate = have.freq;
    audioMixer.tailFrames = 0;
    output.period = have.samples;
    output.kind = Kind::Sdl;
    bool ok = true;
    audioMixer.music.stream = musicStreamFor(audioMixer.music.source, &ok);
    if (!ok) audioMixer.music = MusicInput{};
    SDL_PauseAudioDevice(output.device, 0);
    return true;
}

// With `control` held, as all that follows. A paused music input stays set while the output is
// closed and gets its converter back here.
bool openOutput() {
    if (output.kind != Kind::None) return true;
    if (!output.wanted) return false;
    if (closer == nullptr) {
        closer = new Closer;
        closer->thread = std::thread(closerLoop);
    }
    output.closing = false;
    output.quiet.store(false);
    return openPulse() || openSdl();
}

// Nothing can sound any more: the closer ends the output once its last fade has come out.
// Output locked.
void considerClosing() {
    if (output.kind == Kind::None || audioMixer.effects.open ||
        (audioMixer.music.source != nullptr && !audioMixer.music.paused))
        return;
    output.closing = true;
    output.quiet.store(false);
    if (output.kind == Kind::Pulse) markHeard();
    if (closer != nullptr) {
        closer->wanted = true;
        closer->wake.notify_one();
    }
}

// Ends the output and its thread. Every effect buffer is done already, as the effects' device
// is closed.
void closeOutput() {
    if (output.kind == Kind::Pulse) {
        pulseClose();
        aheadRestart(audioMixer.written);
    }
    if (output.kind == Kind::Sdl) {
        SDL_CloseAudioDevice(output.device);
        output.device = 0;
        stopSubsystem();
    }
    output.kind = Kind::None;
    output.closing = false;
    output.musicStarting = false;
    audioMixer.tailFrames = 0;
    audioMixer.ahead = false;
    if (audioMixer.music.stream) SDL_FreeAudioStream(audioMixer.music.stream);
    audioMixer.music.stream = nullptr;
    audioMixer.resampled = nullptr;
}

void closerLoop() {
    std::unique_lock<std::mutex> guard(control);
    for (;;) {
        closer->wake.wait(guard, [] { return closer->quit || closer->wanted; });
        if (closer->quit) return;
        closer->wanted = false;
        // The audio thread says when the fades have come out (written ahead: when the play
        // position has passed the last sound); the bound is for a stalled one.
        for (int i = 0; i < 250 && output.closing && !output.quiet.load() && !closer->quit; ++i)
            closer->wake.wait_for(guard, std::chrono::milliseconds(4));
        if (closer->quit) return;
        if (output.closing && output.kind != Kind::None) closeOutput();
    }
}

// -- The effects' wave device --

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
    if (audioMixer.effects.open || !openOutput()) return WAVERR_FAILED;
    SDL_AudioStream* stream = SDL_NewAudioStream(sdl, static_cast<Uint8>(channels), rate,
                                                 AUDIO_F32SYS, kMixChannels, audioMixer.rate);
    if (stream == nullptr) return WAVERR_FAILED;
    lockOutput();
    EffectInput& fx = audioMixer.effects;
    fx.stream = stream;
    fx.frameBytes = static_cast<uint32_t>(blockAlign);
    fx.queued = 0;
    fx.offset = 0;
    fx.open = true;
    output.closing = false;
    unlockOutput();
    return WAVERR_NONE;
}

int32_t wavePrepare(WaveHeader* h) {
    std::lock_guard<std::mutex> guard(control);
    if (!audioMixer.effects.open || h->data == nullptr) return WAVERR_FAILED;
    h->flags.fetch_or(WHDR_PREPARED);
    return WAVERR_NONE;
}

int32_t waveUnprepare(WaveHeader* h) {
    if (h->flags.load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    h->flags.fetch_and(~WHDR_PREPARED);
    return WAVERR_NONE;
}

int32_t waveWrite(WaveHeader* h) {
    std::lock_guard<std::mutex> guard(control);
    if (!audioMixer.effects.open) return WAVERR_FAILED;
    const uint32_t f = h->flags.load();
    if (!(f & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (f & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    lockOutput();
    int32_t result = WAVERR_FAILED;
    h->flags.store((f & ~WHDR_DONE) | WHDR_INQUEUE);
    if (queueEffect(h)) {
        result = WAVERR_NONE;
        // Behind a sounding effect it follows by itself; else it is written over what is ahead.
        if (output.kind == Kind::Pulse && !audioMixer.written.effectsSounding) startEffectsAhead();
    } else {
        h->flags.store(f);
    }
    unlockOutput();
    return result;
}

void resetEffects() {
    if (output.kind == Kind::Pulse)
        cutEffectsAhead();
    else
        cutEffects();
}

void waveReset() {
    std::lock_guard<std::mutex> guard(control);
    if (!audioMixer.effects.open) return;
    lockOutput();
    resetEffects();
    unlockOutput();
}

void closeEffects() {
    EffectInput& fx = audioMixer.effects;
    if (!fx.open) return;
    lockOutput();
    resetEffects();
    SDL_AudioStream* stream = fx.stream;
    fx.stream = nullptr;
    fx.open = false;
    considerClosing();
    unlockOutput();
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
    output.wanted = true;
    output.unavailable = false;
    return true;
}

void sdlAudioQuit() {
    if (!output.wanted) return;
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
    if (output.kind != Kind::None) {
        closeEffects();
        closeOutput();
    }
    stopSubsystem();
    audioMixer.music = MusicInput{};
    output.wanted = false;
    output.noServer = false;
}

int sdlAudioOutputRate() {
    std::lock_guard<std::mutex> guard(control);
    return output.kind != Kind::None ? audioMixer.rate : 0;
}

int sdlAudioPeriodFrames() {
    std::lock_guard<std::mutex> guard(control);
    return output.kind != Kind::None ? output.period : 0;
}

bool sdlAudioSetMusic(const MusicSource* source) {
    std::lock_guard<std::mutex> guard(control);
    if (source != nullptr && !openOutput()) return false;
    if (output.kind == Kind::None) {
        audioMixer.music = MusicInput{};
        return true;
    }
    // The same source again keeps its converter and what is in it.
    MusicInput& m = audioMixer.music;
    SDL_AudioStream* stream = m.stream;
    if (source != m.source) {
        bool ok = true;
        stream = musicStreamFor(source, &ok);
        if (!ok) return false;
    }
    lockOutput();
    SDL_AudioStream* old = m.stream;
    // Another source begins with our converter empty.
    if (source != m.source) audioMixer.resampled = nullptr;
    m.source = source;
    m.stream = stream;
    m.paused = false;
    if (source != nullptr) output.closing = false;
    if (output.kind == Kind::Pulse && source != nullptr) {
        output.musicStarting = true;
        startMusicAhead();
    }
    considerClosing();
    unlockOutput();
    if (old && old != stream) SDL_FreeAudioStream(old);
    return true;
}

void sdlAudioMusicPaused() {
    std::lock_guard<std::mutex> guard(control);
    if (output.kind == Kind::None) {
        audioMixer.music.paused = true;
        return;
    }
    lockOutput();
    audioMixer.music.paused = true;
    output.musicStarting = false;
    considerClosing();
    unlockOutput();
}

void sdlAudioLock() {
    control.lock();
    lockOutput();
}

void sdlAudioUnlock() {
    // A music device starts its source after setting it (the MIDI player's play): it is heard
    // from here, not a stretch later.
    if (output.kind == Kind::Pulse && output.musicStarting) startMusicAhead();
    unlockOutput();
    control.unlock();
}
