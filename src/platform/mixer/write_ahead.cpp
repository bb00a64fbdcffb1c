#include "platform/mixer/write_ahead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kScratchFrames = 1024;

int ringAt(int64_t position) {
    return static_cast<int>(position & (kRingFrames - 1));
}

// The frames from `at` that fit before the ring wraps, at most `frames`.
int piece(int64_t at, int64_t frames) {
    return static_cast<int>(std::min<int64_t>(frames, kRingFrames - ringAt(at)));
}

void clearFrames(float* dst, int frames) {
    std::memset(dst, 0, sizeof(float) * static_cast<size_t>(frames * kAheadChannels));
}

}  // namespace

float limit(float x) {
    constexpr float kKnee = 0.75f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return x < 0 ? -y : y;
}

void aheadRestart(WriteAhead& w) {
    for (int i = 0; i < w.pendingCount; ++i) markWaveDone(w.pending[i].header);
    w.pendingCount = 0;
    w.written = 0;
    w.effectsSounding = false;
    w.effectsEnd = 0;
    w.musicSounding = false;
    w.musicEnd = 0;
    w.soundEnd = 0;
}

// Final samples of [from, from + frames) from the rings; the span does not wrap.
void mixPiece(WriteAhead& w, int64_t from, int frames, float* out, float effectsGain,
              float musicGain) {
    const float* e = w.effects + ringAt(from) * kAheadChannels;
    const float* m = w.music + ringAt(from) * kAheadChannels;
    int lastSound = -1;
    for (int i = 0; i < frames * kAheadChannels; ++i) {
        out[i] = limit(e[i] * effectsGain + m[i] * musicGain);
        if (out[i] != 0.0f) lastSound = i;
    }
    if (lastSound >= 0) w.soundEnd = std::max(w.soundEnd, from + lastSound / kAheadChannels + 1);
}

// The input's next `n` frames at `at` into its ring, silence after what it gave; keeps whether it
// sounds on and where it ended.
void pullInto(float* ring, int64_t at, int n, int got, bool& sounding, int64_t& end) {
    clearFrames(ring + got * kAheadChannels, n - got);
    if (got == 0 && !sounding) return;
    sounding = got == n;
    if (!sounding) end = at + got;
}

void aheadRender(WriteAhead& w, const AheadInputs& in, float* out, int frames, float effectsGain,
                 float musicGain) {
    while (frames > 0) {
        const int64_t at = w.written;
        const int n = piece(at, frames);
        float* e = w.effects + ringAt(at) * kAheadChannels;
        float* m = w.music + ringAt(at) * kAheadChannels;
        pullInto(m, at, n, std::clamp(in.music(in.context, m, n), 0, n), w.musicSounding,
                 w.musicEnd);
        pullInto(e, at, n, std::clamp(in.effects(in.context, e, n, at), 0, n), w.effectsSounding,
                 w.effectsEnd);
        mixPiece(w, at, n, out, effectsGain, musicGain);
        w.written += n;
        out += n * kAheadChannels;
        frames -= n;
    }
}

int64_t aheadEffectStart(const WriteAhead& w, int64_t heard, int margin) {
    return std::min(std::max(heard + margin, w.effectsEnd), w.written);
}

int64_t aheadMusicStart(const WriteAhead& w, int64_t heard, int margin) {
    return std::min(std::max(heard + margin, w.musicEnd), w.written);
}

void aheadStartEffects(WriteAhead& w, const AheadInputs& in, int64_t from) {
    w.effectsSounding = true;
    for (int64_t at = from; at < w.written && w.effectsSounding;) {
        const int n = std::min(piece(at, w.written - at), kScratchFrames);
        const int got = std::clamp(in.effects(in.context, w.scratch, n, at), 0, n);
        float* e = w.effects + ringAt(at) * kAheadChannels;
        for (int i = 0; i < got * kAheadChannels; ++i) e[i] += w.scratch[i];
        if (got < n) {
            w.effectsSounding = false;
            w.effectsEnd = at + got;
        }
        at += n;
    }
}

void aheadStartMusic(WriteAhead& w, const AheadInputs& in, int64_t from) {
    w.musicSounding = true;
    for (int64_t at = from; at < w.written && w.musicSounding;) {
        const int n = piece(at, w.written - at);
        float* m = w.music + ringAt(at) * kAheadChannels;
        const int got = std::clamp(in.music(in.context, m, n), 0, n);
        clearFrames(m + got * kAheadChannels, n - got);
        if (got < n) {
            w.musicSounding = false;
            w.musicEnd = at + got;
        }
        at += n;
    }
}

void aheadCutEffects(WriteAhead& w, int64_t from, int fadeFrames) {
    const int64_t end = w.effectsSounding ? w.written : w.effectsEnd;
    w.effectsSounding = false;
    w.effectsEnd = std::min(end, from);
    for (int64_t at = from; at < end; ++at) {
        const int64_t k = at - from;
        const float gain = k < fadeFrames
                               ? 1.0f - static_cast<float>(k + 1) / static_cast<float>(fadeFrames)
                               : 0.0f;
        float* e = w.effects + ringAt(at) * kAheadChannels;
        for (int c = 0; c < kAheadChannels; ++c) e[c] *= gain;
    }
}

int aheadMix(WriteAhead& w, int64_t from, int frames, float* out, float effectsGain,
             float musicGain) {
    const int64_t to = std::min(w.written, from + frames);
    for (int64_t at = from; at < to;) {
        const int n = piece(at, to - at);
        mixPiece(w, at, n, out + (at - from) * kAheadChannels, effectsGain, musicGain);
        at += n;
    }
    return static_cast<int>(std::max<int64_t>(0, to - from));
}

void markWaveDone(WaveHeader* h) {
    uint32_t f = h->flags.load();
    while (!h->flags.compare_exchange_weak(f, (f & ~WHDR_INQUEUE) | WHDR_DONE)) {
    }
}

void aheadAddDone(WriteAhead& w, WaveHeader* header, int64_t end) {
    if (w.pendingCount == kMaxPendingDone) return markWaveDone(header);
    w.pending[w.pendingCount++] = PendingDone{header, end};
}

int64_t aheadMarkHeard(WriteAhead& w, int64_t heard) {
    int64_t next = -1;
    int kept = 0;
    for (int i = 0; i < w.pendingCount; ++i) {
        if (w.pending[i].end <= heard) {
            markWaveDone(w.pending[i].header);
            continue;
        }
        if (next < 0 || w.pending[i].end < next) next = w.pending[i].end;
        w.pending[kept++] = w.pending[i];
    }
    w.pendingCount = kept;
    return next;
}

void aheadMarkAllDone(WriteAhead& w) {
    for (int i = 0; i < w.pendingCount; ++i) markWaveDone(w.pending[i].header);
    w.pendingCount = 0;
}
