#include "platform/sdl/audio_mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/mixer_gains.h"

AudioMixer audioMixer;

namespace {

constexpr int kFloatFrameBytes = kMixChannels * static_cast<int>(sizeof(float));

// The first buffer has gone into the converter whole. On SDL's device it is done now (the next
// one follows without a gap); written ahead, it is done when the play position passes where its
// samples end: `at` is where the converter's next sample goes.
void popFront(EffectInput& fx, int64_t at) {
    WaveHeader* h = fx.queue[0];
    std::copy(fx.queue + 1, fx.queue + kQueueSize, fx.queue);
    fx.queue[kQueueSize - 1] = nullptr;
    --fx.queued;
    fx.offset = 0;
    if (fx.queued == 0) SDL_AudioStreamFlush(fx.stream);
    if (!audioMixer.ahead) return markWaveDone(h);
    aheadAddDone(audioMixer.written, h,
                 at + SDL_AudioStreamAvailable(fx.stream) / kFloatFrameBytes);
}

// Keeps the converter fed until it holds `bytes` of output or the queue is empty.
void feedEffects(EffectInput& fx, int bytes, int64_t at) {
    while (SDL_AudioStreamAvailable(fx.stream) < bytes && fx.queued > 0) {
        WaveHeader* h = fx.queue[0];
        const uint32_t left = h->bufferLength - fx.offset;
        // Whole frames only: a stray byte at the end of a buffer is not played.
        // Small pieces, so a buffer is marked done close to when it is heard ending.
        uint32_t piece = std::min<uint32_t>(left, 256 * fx.frameBytes);
        piece -= piece % fx.frameBytes;
        if (piece > 0) SDL_AudioStreamPut(fx.stream, h->data + fx.offset, static_cast<int>(piece));
        fx.offset += piece;
        if (piece == 0 || fx.offset >= h->bufferLength) popFront(fx, at);
    }
}

// The effects' next converted frames into dst; how many.
int getEffects(float* dst, int frames, int64_t at) {
    EffectInput& fx = audioMixer.effects;
    if (!fx.open || fx.stream == nullptr) return 0;
    const int bytes = frames * kFloatFrameBytes;
    feedEffects(fx, bytes, at);
    const int got = SDL_AudioStreamGet(fx.stream, dst, bytes);
    return got > 0 ? got / kFloatFrameBytes : 0;
}

// Stereo float below the output's rate at a ratio ours takes: ours converts it.
bool resampledByUs(const MusicSource* source) {
    return source != nullptr && source->format == PcmFormat::F32 &&
           source->channels == kResampleChannels && source->rate != audioMixer.rate &&
           resampleRatesFit(source->rate, audioMixer.rate);
}

// The music through our converter: the source renders straight into its input.
int getResampled(const MusicSource* source, float* dst, int frames) {
    FixedResampler& r = audioMixer.resampler;
    if (audioMixer.resampled != source) {
        resampleRestart(r, source->rate, audioMixer.rate);
        audioMixer.resampled = source;
    }
    int made = resampleOut(r, dst, frames);
    while (made < frames) {
        int room = 0;
        float* in = resampleRoom(r, &room);
        const int want = std::min(room, resampleInputFor(r, frames - made));
        const int pulled =
            source->pull(source->context, reinterpret_cast<uint8_t*>(in), want * kFloatFrameBytes);
        if (pulled <= 0) break;
        resampleAdded(r, pulled / kFloatFrameBytes);
        made += resampleOut(r, dst + made * kMixChannels, frames - made);
    }
    return made;
}

// The music's next frames into dst; how many.
int getMusic(float* dst, int frames) {
    MusicInput& m = audioMixer.music;
    if (m.source == nullptr) return 0;
    int got = 0;
    if (m.stream == nullptr && resampledByUs(m.source)) return getResampled(m.source, dst, frames);
    if (m.stream == nullptr) {
        got = m.source->pull(m.source->context, reinterpret_cast<uint8_t*>(dst),
                             frames * kFloatFrameBytes);
    } else {
        const int bytes = frames * kFloatFrameBytes;
        for (int tries = 0; SDL_AudioStreamAvailable(m.stream) < bytes && tries < 16; ++tries) {
            const int pulled = m.source->pull(m.source->context, audioMixer.pullBuffer,
                                              static_cast<int>(sizeof audioMixer.pullBuffer) / 2);
            if (pulled <= 0) break;
            SDL_AudioStreamPut(m.stream, audioMixer.pullBuffer, pulled);
        }
        got = SDL_AudioStreamGet(m.stream, dst, bytes);
    }
    return got > 0 ? std::min(got / kFloatFrameBytes, frames) : 0;
}

void addInto(float* out, const float* in, int samples, float gain) {
    for (int i = 0; i < samples; ++i) out[i] += gain * in[i];
}

int aheadEffects(void*, float* dst, int frames, int64_t at) {
    return getEffects(dst, frames, at);
}

int aheadMusic(void*, float* dst, int frames) {
    return getMusic(dst, frames);
}

}  // namespace

const AheadInputs aheadInputs{aheadEffects, aheadMusic, nullptr};

int fadeFrames() {
    return std::clamp(audioMixer.rate * kFadeMs / 1000, 1, kMaxFadeFrames);
}

bool mixPeriod(float* out, int frames) {
    frames = std::min(frames, kMaxPeriodFrames);
    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames * kMixChannels));
    const float effectsGain = mixerGains.effects.load(std::memory_order_relaxed);
    bool sounded = audioMixer.tailFrames > 0;
    if (audioMixer.tailFrames > 0) {
        const int n = std::min(audioMixer.tailFrames, frames);
        addInto(out, audioMixer.tail, n * kMixChannels, effectsGain);
        std::memmove(
            audioMixer.tail, audioMixer.tail + n * kMixChannels,
            sizeof(float) * static_cast<size_t>((audioMixer.tailFrames - n) * kMixChannels));
        audioMixer.tailFrames -= n;
    }
    int got = getEffects(audioMixer.scratch, frames, 0);
    addInto(out, audioMixer.scratch, got * kMixChannels, effectsGain);
    sounded = sounded || got > 0;
    got = getMusic(audioMixer.scratch, frames);
    addInto(out, audioMixer.scratch, got * kMixChannels,
            mixerGains.music.load(std::memory_order_relaxed));
    sounded = sounded || got > 0;
    for (int i = 0; i < frames * kMixChannels; ++i) out[i] = limit(out[i]);
    return sounded;
}

bool queueEffect(WaveHeader* h) {
    EffectInput& fx = audioMixer.effects;
    if (fx.queued >= kQueueSize) return false;
    fx.queue[fx.queued++] = h;
    return true;
}

void cutEffects() {
    EffectInput& fx = audioMixer.effects;
    if (fx.stream == nullptr) return;
    if (!audioMixer.ahead && fx.queued > 0 && audioMixer.tailFrames == 0) {
        const int frames = fadeFrames();
        const int bytes = frames * kFloatFrameBytes;
        feedEffects(fx, bytes, 0);
        const int got = SDL_AudioStreamGet(fx.stream, audioMixer.tail, bytes);
        const int n = got > 0 ? got / kFloatFrameBytes : 0;
        for (int i = 0; i < n; ++i) {
            const float gain = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n);
            audioMixer.tail[i * kMixChannels] *= gain;
            audioMixer.tail[i * kMixChannels + 1] *= gain;
        }
        audioMixer.tailFrames = n;
    }
    while (fx.queued > 0) {
        markWaveDone(fx.queue[0]);
        std::copy(fx.queue + 1, fx.queue + kQueueSize, fx.queue);
        fx.queue[kQueueSize - 1] = nullptr;
        --fx.queued;
    }
    fx.offset = 0;
    aheadMarkAllDone(audioMixer.written);
    SDL_AudioStreamClear(fx.stream);
}

SDL_AudioStream* musicStreamFor(const MusicSource* source, bool* ok) {
    *ok = true;
    if (source == nullptr || resampledByUs(source) ||
        (source->format == PcmFormat::F32 && source->channels == kMixChannels &&
         source->rate == audioMixer.rate))
        return nullptr;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(source->format == PcmFormat::S16 ? AUDIO_S16SYS : AUDIO_F32SYS,
                           static_cast<Uint8>(source->channels), source->rate, AUDIO_F32SYS,
                           kMixChannels, audioMixer.rate);
    *ok = stream != nullptr;
    return stream;
}
