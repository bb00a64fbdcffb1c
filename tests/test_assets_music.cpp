// The level tune: a Standard MIDI File that a sequencer plays and loops from its start.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/text_file.h"

namespace {

// Reads the tune into plain structs and checks it twice over, first as data and then as sound.
// parseMidi() turns the bytes into tracks of events stamped with absolute ticks, and tune() keeps
// that one result for the tests that inspect tempo, length, loop points and instruments. Those
// tests assert m.ok before they look at events, because the helpers rely on what a successful
// parse guarantees. The last test leaves the parser aside: FluidSynth plays the file itself, and
// the test measures the samples it renders.
const std::string kTunePath = std::string(TOVRIN_DATA_DIR) + "/tovrin.mid";

uint32_t be32(const uint8_t* p) {
    // MIDI numbers are big-endian. Each shifted byte is widened first, since a byte of 0x80 or
    // more shifted left by 24 would not fit a signed int. The caller makes sure that four bytes
    // are there.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

struct MidiEvent {
    // Absolute position from the start of the track: parseMidi() adds up the delta times, so
    // events of different tracks can be compared directly.
    uint32_t tick = 0;
    uint8_t status = 0;  // 0xFF for meta events
    uint8_t data1 = 0, data2 = 0;
    uint8_t metaType = 0;
    std::vector<uint8_t> metaData;
    // A note-on with velocity 0 counts as a release, so 0x90 60 0 makes isNoteOn() false and
    // isNoteOff() true.
    bool isNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isNoteOff() const {
        return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0);
    }
    // Counts from 0, so the channel musicians call 10 is 9 here. It means something only for
    // channel messages: a meta event's 0xFF would come out as 15.
    int channel() const { return status & 0x0F; }
};

struct MidiTrack {
    std::vector<MidiEvent> events;  // the closing end-of-track included
};

struct MidiFile {
    // Stays false until parseMidi() has consumed the last byte. After a failure, error holds the
    // reason and tracks may hold those read before it.
    bool ok = false;
    std::string error;
    uint16_t format = 0, division = 0;
    std::vector<MidiTrack> tracks;
};

// A strict reader: header, exactly the announced track chunks, delta times, running status (which
// meta and system-exclusive events cancel), and end-of-track as each track's last event.
MidiFile parseMidi(const std::vector<uint8_t>& file) {
    MidiFile m;
    auto fail = [&m](const std::string& why) {
        m.ok = false;
        m.error = why;
        return m;
    };
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0) return fail("no MThd");
    if (be32(&file[4]) != 6) return fail("MThd is not 6 bytes");
    m.format = be16(&file[8]);
    const uint16_t trackCount = be16(&file[10]);
    m.division = be16(&file[12]);
    // With the top bit set, the division counts SMPTE frames instead of ticks per quarter note,
    // and the arithmetic in lengthSeconds() and the bar check would not apply.
    if (m.division & 0x8000) return fail("SMPTE division");
    size_t pos = 14;
    for (int t = 0; t < trackCount; ++t) {
        // pos never passes the end of the file, so the subtraction cannot wrap. Checking for eight
        // bytes here also makes the subtraction of 8 in the length check below valid.
        if (file.size() - pos < 8 || std::memcmp(&file[pos], "MTrk", 4) != 0)
            return fail("track " + std::to_string(t) + " missing");
        const uint32_t length = be32(&file[pos + 4]);
        if (length > file.size() - pos - 8) return fail("track runs past the end");
        const size_t end = pos + 8 + length;
        size_t p = pos + 8;
        // Reads seven bits per byte, highest group first, while the top bit says that more follow.
        // The bytes 0x81 0x48 give (1 << 7) | 72 = 200. It moves p along, stops at the end of the
        // chunk and refuses a number longer than four bytes.
        auto varLength = [&](uint32_t& v) {
            v = 0;
            for (int k = 0; k < 4; ++k) {
                if (p >= end) return false;
                const uint8_t b = file[p++];
                v = (v << 7) | (b & 0x7F);
                if (!(b & 0x80)) return true;
            }
            return false;
        };
        MidiTrack track;
        uint32_t tick = 0;
        uint8_t running = 0;
        bool ended = false;
        while (p < end) {
            // Reached only if bytes remain after the end-of-track event, which is how that event
            // is held to being the last.
            if (ended) return fail("events after end-of-track");
            uint32_t delta;
            if (!varLength(delta)) return fail("bad delta time");
            tick += delta;
            if (p >= end) return fail("delta without event");
            MidiEvent e;
            e.tick = tick;
            uint8_t status = file[p];
            // A byte below 0x80 is already data, so the previous channel status is used again and
            // p stays put for the data to be read below. Zero in running means there is no status
            // to repeat.
            if (status < 0x80) {
                if (running == 0) return fail("data byte without running status");
                status = running;
            } else {
                ++p;
            }
            e.status = status;
            if (status == 0xFF) {
                if (p >= end) return fail("truncated meta event");
                e.metaType = file[p++];
                uint32_t n;
                // The length is compared with the bytes left in the chunk before anything is
                // copied, so a payload cannot reach into the next track.
                if (!varLength(n) || n > end - p) return fail("bad meta length");
                e.metaData.assign(file.begin() + static_cast<long>(p),
                                  file.begin() + static_cast<long>(p + n));
                p += n;
                running = 0;
                if (e.metaType == 0x2F) ended = true;
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t n;
                if (!varLength(n) || n > end - p) return fail("bad sysex length");
                p += n;
                running = 0;
            } else if (status >= 0xF0) {
                return fail("system message inside a track");
            } else {
                // The mask ignores the bit that separates 0xCn from 0xDn: 0xC5 and 0xD5 both give
                // 0xC0, while 0xE5 gives 0xE0 and takes two bytes.
                const int dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // Cx and Dx take one
                if (end - p < static_cast<size_t>(dataBytes)) return fail("truncated message");
                e.data1 = file[p++];
                if (dataBytes == 2) e.data2 = file[p++];
                if ((e.data1 | e.data2) & 0x80) return fail("status byte where data belongs");
                running = status;
            }
            track.events.push_back(e);
        }
        if (!ended) return fail("track " + std::to_string(t) + " without end-of-track");
        m.tracks.push_back(track);
        pos = end;
    }
    if (pos != file.size()) return fail("bytes after the last track");
    m.ok = true;
    return m;
}

// Needs a track from a successful parse, which has at least its end-of-track event. As delta times
// cannot be negative, the last event also has the highest tick.
uint32_t endTick(const MidiTrack& t) {
    return t.events.back().tick;
}

// Searches track by track, so the result is the first match in file order, not necessarily the
// earliest tick. The pointer refers into m and is valid only as long as m's events are.
const MidiEvent* findMeta(const MidiFile& m, uint8_t type) {
    for (const MidiTrack& t : m.tracks)
        for (const MidiEvent& e : t.events)
            if (e.status == 0xFF && e.metaType == type) return &e;
    return nullptr;
}

// Playing time in seconds up to the latest end-of-track, following every tempo change.
double lengthSeconds(const MidiFile& m) {
    std::vector<std::pair<uint32_t, uint32_t>> tempos;  // tick, microseconds per quarter
    uint32_t last = 0;
    for (const MidiTrack& t : m.tracks) {
        last = std::max(last, endTick(t));
        for (const MidiEvent& e : t.events)
            if (e.status == 0xFF && e.metaType == 0x51 && e.metaData.size() == 3)
                tempos.push_back({e.tick, (uint32_t{e.metaData[0]} << 16) |
                                              (uint32_t{e.metaData[1]} << 8) | e.metaData[2]});
    }
    // Tempo events may come from several tracks, so they are put in time order here. The sort is
    // stable, so of two at the same tick the later in the file wins: the earlier one governs a
    // stretch of zero ticks.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double micros = 0;
    uint32_t tick = 0, tempo = 500000;  // the default until the first tempo event
    for (const auto& [at, value] : tempos) {
        if (at >= last) break;
        // Each stretch is charged at the tempo in force before the change. With a division of 480
        // and 500000 microseconds per quarter, 960 ticks add 1,000,000 microseconds, or one
        // second.
        micros += static_cast<double>(at - tick) * tempo / m.division;
        tick = at;
        tempo = value;
    }
    micros += static_cast<double>(last - tick) * tempo / m.division;
    return micros / 1e6;
}

const MidiFile& tune() {
    // Parsed on the first call and shared from then on, so pointers from findMeta() stay good for
    // the rest of the run.
    static const MidiFile m = parseMidi(readBytes(kTunePath));
    return m;
}

TEST(LevelTune, IsAFormatOneFileCountedInTicksPerQuarter) {
    const MidiFile& m = tune();
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(m.format, 1);
    EXPECT_GE(m.tracks.size(), 4u) << "drums, bass, melody and harmony on tracks of their own";
    EXPECT_GT(m.division, 0);
}

TEST(LevelTune, PlaysBetweenOneAndThreeMinutesAtAnUpbeatTempo) {
    const MidiFile& m = tune();
    ASSERT_TRUE(m.ok) << m.error;
    const MidiEvent* tempo = findMeta(m, 0x51);
    ASSERT_NE(tempo, nullptr) << "without a tempo event the sequencer plays at 120 bpm";
    EXPECT_EQ(tempo->tick, 0u);
    ASSERT_EQ(tempo->metaData.size(), 3u);
    const uint32_t micros = (uint32_t{tempo->metaData[0]} << 16) |
                            (uint32_t{tempo->metaData[1]} << 8) | tempo->metaData[2];
    // The event stores microseconds per quarter note, so faster tunes have smaller values: 120 bpm
    // is 500000 and 160 bpm is 375000.
    const double beatsPerMinute = 60e6 / micros;
    EXPECT_GE(beatsPerMinute, 120.0);
    EXPECT_LE(beatsPerMinute, 160.0);
    const double seconds = lengthSeconds(m);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
}

// The player starts the file again from tick 0 when it ends: every track must stop on the same
// bar line, sound begins on the first beat, and no note is left hanging into the repeat.
TEST(LevelTune, EndsOnABarLineAndLoopsWithoutGapOrHangingNotes) {
    const MidiFile& m = tune();
    ASSERT_TRUE(m.ok) << m.error;
    const MidiEvent* metre = findMeta(m, 0x58);
    ASSERT_NE(metre, nullptr);
    ASSERT_EQ(metre->metaData.size(), 4u);
    EXPECT_EQ(metre->tick, 0u);
    // The metre event stores the beat unit as a power of two, hence the shift, which is applied
    // after the products. At 480 ticks per quarter, 4/4 gives 480 * 4 * 4 >> 2 = 1920 ticks, and
    // 6/8 gives 480 * 4 * 6 >> 3 = 1440.
    const uint32_t barTicks = m.division * 4 * metre->metaData[0] >> metre->metaData[1];
    const uint32_t end = endTick(m.tracks[0]);
    EXPECT_GT(end, 0u);
    EXPECT_EQ(end % barTicks, 0u) << "the tune stops inside a bar";
    // If the tune had no notes, this value would survive to the final check and fail it.
    uint32_t firstNote = UINT32_MAX;
    for (size_t t = 0; t < m.tracks.size(); ++t) {
        EXPECT_EQ(endTick(m.tracks[t]), end) << "track " << t << " ends elsewhere";
        std::map<std::pair<int, int>, int> sounding;  // channel and key
        for (const MidiEvent& e : m.tracks[t].events) {
            const auto key = std::pair{e.channel(), int{e.data1}};
            if (e.isNoteOn()) {
                firstNote = std::min(firstNote, e.tick);
                // The value before the increment is compared, so a key struck again before its
                // release shows 1. A release and a new strike at the same tick must therefore
                // stand in that order in the track.
                EXPECT_EQ(sounding[key]++, 0)
                    << "track " << t << " strikes key " << key.second << " twice at " << e.tick;
            } else if (e.isNoteOff()) {
                EXPECT_EQ(sounding[key]--, 1) << "track " << t << " releases a silent key";
            }
        }
        for (const auto& [key, count] : sounding)
            EXPECT_EQ(count, 0) << "track " << t << " leaves key " << key.second << " sounding";
    }
    EXPECT_EQ(firstNote, 0u) << "silence before the first note is heard at every repeat";
}

TEST(LevelTune, EveryChannelChoosesItsInstrumentBeforeItsFirstNote) {
    const MidiFile& m = tune();
    ASSERT_TRUE(m.ok) << m.error;
    // Both arrays outlive the track loop, so a program change in one track also serves notes of
    // the same channel in a later track.
    bool programmed[16] = {}, played[16] = {};
    std::vector<int> drumKeys;
    for (const MidiTrack& t : m.tracks) {
        for (const MidiEvent& e : t.events) {
            if (e.status == 0xFF) continue;
            if ((e.status & 0xF0) == 0xC0) programmed[e.channel()] = true;
            if (e.isNoteOn()) {
                EXPECT_TRUE(programmed[e.channel()])
                    << "channel " << e.channel() + 1 << " plays before its program change";
                played[e.channel()] = true;
                // Channel index 9 is the General MIDI drum channel, where the key number selects a
                // drum instead of a pitch. That is also why it is left out of the melodic count
                // below.
                if (e.channel() == 9) drumKeys.push_back(e.data1);
            }
        }
    }
    int melodic = 0;
    for (int c = 0; c < 16; ++c)
        if (played[c] && c != 9) ++melodic;
    EXPECT_GE(melodic, 3) << "bass, lead and a harmony part";
    // One key from the list is enough, because General MIDI has several variants of the same drum.
    auto uses = [&drumKeys](std::initializer_list<int> keys) {
        for (int k : keys)
            if (std::find(drumKeys.begin(), drumKeys.end(), k) != drumKeys.end()) return true;
        return false;
    };
    EXPECT_TRUE(uses({35, 36})) << "no kick on channel 10";
    EXPECT_TRUE(uses({38, 40})) << "no snare on channel 10";
    EXPECT_TRUE(uses({42, 44, 46})) << "no hi-hat on channel 10";
}

std::string findSoundFont() {
    namespace fs = std::filesystem;
    const fs::path dir = "/usr/share/sounds/sf2";
    std::error_code ec;
    if (fs::exists(dir / "default-GM.sf2", ec)) return (dir / "default-GM.sf2").string();
    std::vector<std::string> found;
    // With the error code passed in, a missing directory yields an empty range instead of an
    // exception, and the caller gets an empty string and skips its test.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".sf2") found.push_back(entry.path().string());
    // Directory order is unspecified, so sorting makes the choice repeatable on a given machine.
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

TEST(LevelTune, FluidSynthPlaysItAudiblyWithoutClipping) {
    const std::string soundFont = findSoundFont();
    if (soundFont.empty()) GTEST_SKIP() << "no SoundFont in /usr/share/sounds/sf2";
    constexpr int kRate = 44100;
    fluid_settings_t* settings = new_fluid_settings();
    ASSERT_NE(settings, nullptr);
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    // The player follows the rendered samples, not the wall clock, so rendering is exact.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    ASSERT_NE(synth, nullptr);
    ASSERT_NE(fluid_synth_sfload(synth, soundFont.c_str(), 1), FLUID_FAILED) << soundFont;
    fluid_player_t* player = new_fluid_player(synth);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(fluid_player_add(player, kTunePath.c_str()), FLUID_OK);
    ASSERT_EQ(fluid_player_play(player), FLUID_OK);

    constexpr int kBlock = 1024;
    // Integer division gives 441000 / 1024 = 430 whole blocks, just under ten seconds.
    constexpr int kBlocks = 10 * kRate / kBlock;
    int16_t block[2 * kBlock];
    double squares = 0, firstSecondSquares = 0;
    long samples = 0, firstSecondSamples = 0, clipped = 0;
    for (int b = 0; b < kBlocks; ++b) {
        // Left and right go into one buffer, starting at offsets 0 and 1 and each advancing by 2,
        // so a block of 1024 frames fills all 2048 values.
        ASSERT_EQ(fluid_synth_write_s16(synth, kBlock, block, 0, 2, block, 1, 2), FLUID_OK);
        for (int16_t v : block) {
            squares += static_cast<double>(v) * v;
            // Decided per block: blocks 0 to 43 start before sample 44100, so the "first second"
            // covers 44 blocks, or 45056 frames.
            if (b * kBlock < kRate) {
                firstSecondSquares += static_cast<double>(v) * v;
                ++firstSecondSamples;
            }
            if (v >= 32767 || v <= -32768) ++clipped;
        }
        samples += 2 * kBlock;
    }
    EXPECT_EQ(fluid_player_get_status(player), FLUID_PLAYER_PLAYING) << "stopped within 10 s";
    const double rms = std::sqrt(squares / static_cast<double>(samples)) / 32768;
    const double firstSecondRms =
        std::sqrt(firstSecondSquares / static_cast<double>(firstSecondSamples)) / 32768;
    // Levels are relative to full scale, as the RMS was divided by 32768. The limit of -45 dB is
    // an RMS of about 184 in 16-bit units.
    EXPECT_GT(20 * std::log10(rms), -45.0) << "next to silent";
    // The small addend keeps the logarithm finite: complete silence reads as -240 dB.
    EXPECT_GT(20 * std::log10(firstSecondRms + 1e-12), -50.0) << "the first second is silent";
    EXPECT_LT(static_cast<double>(clipped) / static_cast<double>(samples), 0.001) << "clips";

    // Released in reverse order of creation, because the player uses the synth and the synth uses
    // the settings.
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

}  // namespace
