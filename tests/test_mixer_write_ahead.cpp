// The write-ahead mixer without a server: a test stands in for the output (it says where the play
// position is and keeps what is written, over-writes included) and for the inputs (a steady music
// level and effects of a level and a length), and checks what would be heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/mixer/write_ahead.h"

namespace {

WriteAhead w;

struct Effect {
    float level;
    int frames;
    WaveHeader header;
};

// The inputs: music at a steady level, the effects queue played one after another, each buffer
// kept for the done flag at its end as the real mixer does.
struct Inputs {
    float music = 0.1f;
    bool musicOn = true;
    std::vector<Effect*> queue;
    int offset = 0;  // frames of queue[0] given
};
Inputs inputs;

int effects(void*, float* dst, int frames, int64_t at) {
    int given = 0;
    while (given < frames && !inputs.queue.empty()) {
        Effect* e = inputs.queue.front();
        const int n = std::min(frames - given, e->frames - inputs.offset);
        for (int i = 0; i < n * kAheadChannels; ++i) dst[given * kAheadChannels + i] = e->level;
        given += n;
        inputs.offset += n;
        if (inputs.offset == e->frames) {
            aheadAddDone(w, &e->header, at + given);
            inputs.queue.erase(inputs.queue.begin());
            inputs.offset = 0;
        }
    }
    return given;
}

int music(void*, float* dst, int frames) {
    if (!inputs.musicOn) return 0;
    for (int i = 0; i < frames * kAheadChannels; ++i) dst[i] = inputs.music;
    return frames;
}

const AheadInputs kInputs{effects, music, nullptr};

// What the output holds: every frame written, over-writes replacing what was there.
struct Stream {
    std::vector<float> left;
    void render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames * kAheadChannels));
        aheadRender(w, kInputs, out.data(), frames, 1.0f, 1.0f);
        for (size_t i = 0; i < static_cast<size_t>(frames); ++i) left.push_back(out[i * 2]);
    }
    void rewrite(int64_t from) {
        std::vector<float> out(static_cast<size_t>(kRingFrames * kAheadChannels));
        const int n = aheadMix(w, from, kRingFrames, out.data(), 1.0f, 1.0f);
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            left[static_cast<size_t>(from) + i] = out[i * 2];
    }
};

constexpr int kAhead = 9600;  // 200 ms at 48 kHz
constexpr int kMargin = 240;  // 5 ms
constexpr int kFade = 192;    // 4 ms

class WriteAheadTest : public ::testing::Test {
protected:
    Stream stream;
    int64_t heard = 0;
    void SetUp() override { restart(true); }
    // A new output, the music on or silent, its first stretch written.
    void restart(bool musicOn) {
        inputs = Inputs{};
        inputs.musicOn = musicOn;
        aheadRestart(w);
        stream = Stream{};
        heard = 0;
        stream.render(kAhead);
    }
    // The play position moves on and the output is topped up, in requests of 50 ms.
    void play(int frames) {
        while (frames > 0) {
            const int n = std::min(frames, 2400);
            heard += n;
            stream.render(static_cast<int>(heard + kAhead - w.written));
            aheadMarkHeard(w, heard);
            frames -= n;
        }
    }
    // An effect written now, as the output does it: queued, and if the effects had ended, begun
    // where aheadEffectStart says and written over what is ahead.
    int64_t write(Effect& e) {
        e.header.flags.store(WHDR_INQUEUE);
        inputs.queue.push_back(&e);
        if (w.effectsSounding) return -1;
        const int64_t from = aheadEffectStart(w, heard, kMargin);
        aheadStartEffects(w, kInputs, from);
        stream.rewrite(from);
        return from;
    }
    bool done(const Effect& e) const { return (e.header.flags.load() & WHDR_DONE) != 0; }
};

size_t firstFrom(const std::vector<float>& x, size_t from, float value) {
    for (size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i] - value) < 1e-4f) return i;
    return x.size();
}

size_t countOf(const std::vector<float>& x, float value) {
    return static_cast<size_t>(std::count_if(
        x.begin(), x.end(), [value](float v) { return std::fabs(v - value) < 1e-4f; }));
}

TEST_F(WriteAheadTest, AnEffectBeginsJustAfterThePlayPositionNotBehindWhatWasWritten) {
    play(4800);
    Effect e{0.25f, 2400, {}};
    const int64_t from = write(e);
    EXPECT_EQ(from, heard + kMargin);
    play(kAhead * 2);
    // Up to the margin the music alone, as it had been written; then music and effect, whole.
    EXPECT_EQ(firstFrom(stream.left, 0, 0.35f), static_cast<size_t>(from));
    EXPECT_EQ(countOf(stream.left, 0.35f), 2400u);
    EXPECT_EQ(countOf(stream.left, 0.1f), stream.left.size() - 2400u);
}

TEST_F(WriteAheadTest, ABufferIsDoneWhenItsEndIsHeardNotWhenRendered) {
    Effect e{0.25f, 2400, {}};
    const int64_t from = write(e);
    ASSERT_GE(from, 0);
    play(2400);  // rendered long ago, its end not yet heard
    EXPECT_FALSE(done(e));
    EXPECT_EQ(aheadMarkHeard(w, heard), from + 2400);
    play(static_cast<int>(from + 2400 - heard));
    EXPECT_TRUE(done(e));
    EXPECT_FALSE(e.header.flags.load() & WHDR_INQUEUE);
    EXPECT_EQ(aheadMarkHeard(w, heard), -1);
}

TEST_F(WriteAheadTest, AnEffectWrittenWhileTheLastIsStillAheadFollowsItWithoutAGap) {
    // Each case: how long after the first effect's write the second comes, in frames.
    for (int later : {0, 1200, 2000, 3000}) {
        SCOPED_TRACE(later);
        restart(true);
        play(2400);
        Effect first{0.25f, 2400, {}}, second{-0.25f, 1200, {}};
        const int64_t from = write(first);
        play(later);
        const int64_t next = write(second);
        play(kAhead * 2);
        const size_t a = firstFrom(stream.left, 0, 0.35f);
        ASSERT_EQ(a, static_cast<size_t>(from));
        // The first was rendered whole before the second came: the second begins at its end,
        // or (once the first was heard ending) just after the play position.
        const int64_t expected = std::max<int64_t>(from + 2400, from - kMargin + later + kMargin);
        EXPECT_EQ(next, expected);
        EXPECT_EQ(firstFrom(stream.left, 0, -0.15f), static_cast<size_t>(expected));
        EXPECT_EQ(countOf(stream.left, 0.35f), 2400u);
        EXPECT_EQ(countOf(stream.left, -0.15f), 1200u);
    }
}

TEST_F(WriteAheadTest, ACutFadesOutFromJustAfterThePlayPositionAndMarksAllDone) {
    Effect e{0.45f, 24000, {}}, queued{0.25f, 2400, {}};
    write(e);
    write(queued);
    play(4800);
    const int64_t from = std::min(heard + kMargin, w.written);
    aheadCutEffects(w, from, kFade);
    aheadMarkAllDone(w);
    inputs.queue.clear();  // the mixer drops its queue, each buffer marked done
    stream.rewrite(from);
    play(kAhead * 2);
    const std::vector<float>& x = stream.left;
    // Full level up to the cut, down to the music alone in even steps, nothing of either after.
    EXPECT_FLOAT_EQ(x[static_cast<size_t>(from - 1)], 0.55f);
    float steepest = 0;
    for (int64_t i = from - 1; i < from + kFade; ++i)
        steepest = std::max(steepest,
                            std::fabs(x[static_cast<size_t>(i + 1)] - x[static_cast<size_t>(i)]));
    EXPECT_LT(steepest, 0.45f / kFade * 1.5f);
    EXPECT_FLOAT_EQ(x[static_cast<size_t>(from + kFade - 1)], 0.1f);
    EXPECT_EQ(countOf(x, 0.35f), 0u);
    EXPECT_EQ(countOf(x, 0.1f), x.size() - static_cast<size_t>(from + kFade - 1 - kMargin));
    // The next effect begins at once, on top of what is left of the fade.
    Effect next{0.25f, 480, {}};
    EXPECT_EQ(write(next), heard + kMargin);
}

TEST_F(WriteAheadTest, AnEffectOnLoudMusicBendsBelowFullScale) {
    inputs.music = 0.7f;
    play(2400);
    Effect e{0.7f, 2400, {}};
    write(e);
    play(kAhead * 2);
    const float top = *std::max_element(stream.left.begin(), stream.left.end());
    EXPECT_GT(top, 0.75f);
    EXPECT_LT(top, 1.0f);
    EXPECT_FLOAT_EQ(limit(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(limit(-3.0f), -limit(3.0f));
}

TEST_F(WriteAheadTest, MusicThatContinuesIsWrittenFromThePlayPositionAndItsSilenceIsKnown) {
    restart(false);
    play(4800);  // the music gave nothing: it is silent from the start
    EXPECT_FALSE(w.musicSounding);
    EXPECT_EQ(w.soundEnd, 0);
    inputs.musicOn = true;
    const int64_t from = aheadMusicStart(w, heard, kMargin);
    EXPECT_EQ(from, heard + kMargin);
    aheadStartMusic(w, kInputs, from);
    stream.rewrite(from);
    EXPECT_TRUE(w.musicSounding);
    play(kAhead);
    EXPECT_EQ(firstFrom(stream.left, 0, 0.1f), static_cast<size_t>(from));
    EXPECT_EQ(countOf(stream.left, 0.1f), stream.left.size() - static_cast<size_t>(from));
    EXPECT_EQ(w.soundEnd, w.written);
}

TEST_F(WriteAheadTest, TheRingsWrapWithoutATrace) {
    // Several times round the ring, an effect written across its wrap each time.
    for (int round = 0; round < 4; ++round) {
        play(static_cast<int>((3 * kRingFrames - 1000 - kMargin - heard % kRingFrames) %
                              kRingFrames));
        Effect e{0.25f, 2000, {}};
        write(e);
        play(kAhead);
        EXPECT_TRUE(done(e));
    }
    play(kAhead);
    EXPECT_EQ(countOf(stream.left, 0.35f), 4u * 2000u);
    EXPECT_EQ(countOf(stream.left, 0.1f), stream.left.size() - 4u * 2000u);
}

}  // namespace
