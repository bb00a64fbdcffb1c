// The level tune: an upbeat General-MIDI groove in A minor, written as a Standard MIDI File.
// Four 16-bar sections, A A' B A'', each adding or changing layers so the loop stays fresh; the
// last bar turns back to the first, and every track ends on the same bar line, so the sequencer
// can start it again from the top without a gap.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/assetgen.h"

namespace {

constexpr int kTicksPerQuarter = 480;
constexpr int kSixteenth = kTicksPerQuarter / 4;
constexpr int kBarTicks = 4 * kTicksPerQuarter;
constexpr int kBeatsPerMinute = 136;
constexpr int kSectionBars = 16;
constexpr int kSections = 4;
constexpr int kBars = kSections * kSectionBars;
constexpr int kEndTick = kBars * kBarTicks;

enum Section { SectionA, SectionAPrime, SectionB, SectionAFinal };

// Channels (0-based; 9 is the General-MIDI drum channel) and their programs.
constexpr int kBassChannel = 0, kLeadChannel = 1, kCounterChannel = 2, kPadChannel = 3,
              kArpChannel = 4, kDrumChannel = 9;
constexpr int kSynthBass1 = 38, kSawLead = 81, kSynthBrass1 = 62, kWarmPad = 89, kSquareLead = 80;

// General-MIDI drum keys.
constexpr int kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46, kCrash = 49,
              kRide = 51, kHighTom = 50, kMidTom = 47, kLowTom = 45, kFloorTom = 41;

// ---- Harmony ----

struct Chord {
    int root;  // pitch class, 0 = C
    bool minor;
};
constexpr Chord Am{9, true}, Dm{2, true}, Em{4, true}, F{5, false}, G{7, false}, C{0, false},
    E{4, false};

constexpr Chord kChordsA[kSectionBars] = {Am, F, G, Am, Am, F, G, E, Dm, Dm, Am, Am, F, G, E, E};
constexpr Chord kChordsB[kSectionBars] = {F, G, Em, Am, F, G, C, E, Dm, Em, F, G, Dm, F, E, E};

Section sectionOf(int bar) {
    return static_cast<Section>(bar / kSectionBars);
}

const Chord& chordAt(int bar) {
    const int b = bar % kSectionBars;
    return sectionOf(bar) == SectionB ? kChordsB[b] : kChordsA[b];
}

bool inChord(const Chord& c, int pitch) {
    const int step = ((pitch - c.root) % 12 + 12) % 12;
    return step == 0 || step == (c.minor ? 3 : 4) || step == 7;
}

// The chord's three tones, each placed in [low, low + 12), lowest first.
void chordTones(const Chord& c, int low, int out[3]) {
    const int steps[3] = {0, c.minor ? 3 : 4, 7};
    for (int k = 0; k < 3; ++k) {
        int p = low + ((c.root + steps[k] - low) % 12 + 12) % 12;
        out[k] = p;
    }
    std::sort(out, out + 3);
}

// ---- Melody ----

struct Note {
    int at, length, pitch;  // start and length in sixteenths within the bar
};
using BarNotes = std::vector<Note>;

// Pitches as MIDI keys: 67 G4, 68 G#4, 69 A4, 71 B4, 72 C5, 74 D5, 76 E5, 77 F5, 79 G5, 80 G#5,
// 81 A5, 83 B5, 84 C6, 86 D6, 88 E6, 89 F6, 91 G6.
const BarNotes kMelodyA[kSectionBars] = {
    {{0, 3, 69}, {3, 3, 72}, {6, 2, 76}, {8, 4, 81}, {12, 2, 79}, {14, 2, 76}},
    {{0, 3, 77}, {3, 3, 76}, {6, 2, 72}, {8, 6, 69}, {14, 2, 72}},
    {{0, 3, 74}, {3, 3, 71}, {6, 2, 67}, {8, 2, 71}, {10, 2, 74}, {12, 4, 79}},
    {{0, 6, 76}, {6, 2, 74}, {8, 2, 72}, {10, 2, 71}, {12, 4, 69}},
    {{0, 3, 69}, {3, 3, 72}, {6, 2, 76}, {8, 4, 81}, {12, 2, 79}, {14, 2, 76}},
    {{0, 3, 77}, {3, 3, 76}, {6, 2, 72}, {8, 6, 69}, {14, 2, 72}},
    {{0, 3, 74}, {3, 3, 71}, {6, 2, 67}, {8, 2, 71}, {10, 2, 74}, {12, 2, 77}, {14, 2, 74}},
    {{0, 4, 71}, {4, 4, 68}, {8, 8, 76}},
    {{0, 2, 74}, {2, 2, 77}, {4, 4, 81}, {8, 2, 79}, {10, 2, 77}, {12, 2, 76}, {14, 2, 74}},
    {{0, 6, 77}, {6, 2, 76}, {8, 4, 74}, {12, 4, 69}},
    {{0, 2, 72}, {2, 2, 76}, {4, 4, 81}, {8, 2, 83}, {10, 2, 84}, {12, 2, 83}, {14, 2, 81}},
    {{0, 8, 76}, {12, 2, 76}, {14, 2, 79}},
    {{0, 3, 81}, {3, 3, 79}, {6, 2, 77}, {8, 4, 72}, {12, 4, 77}},
    {{0, 3, 79}, {3, 3, 77}, {6, 2, 74}, {8, 4, 71}, {12, 4, 74}},
    {{0, 4, 76}, {4, 4, 80}, {8, 4, 83}, {12, 4, 80}},
    {{0, 12, 76}},
};

// The second time round, the held bar 12 runs up into bar 13 instead of waiting.
const BarNotes kRunUp = {{0, 6, 76}, {6, 2, 74}, {8, 2, 76}, {10, 2, 79}, {12, 2, 81}, {14, 2, 83}};
// A' hands over to B (which opens on C6) with a rising E major arpeggio.
const BarNotes kIntoB = {{0, 8, 76}, {8, 2, 71}, {10, 2, 76}, {12, 2, 80}, {14, 2, 83}};
// The tune's last bar falls through the leading tone to the A4 that opens it.
const BarNotes kIntoTop = {{0, 8, 76}, {8, 2, 74}, {10, 2, 72}, {12, 2, 71}, {14, 2, 68}};

// B: a soaring line in long notes over the brighter progression.
const BarNotes kMelodyB[kSectionBars] = {
    {{0, 6, 84}, {6, 2, 81}, {8, 8, 77}},
    {{0, 6, 86}, {6, 2, 83}, {8, 8, 79}},
    {{0, 6, 88}, {6, 2, 86}, {8, 4, 83}, {12, 4, 79}},
    {{0, 16, 81}},
    {{0, 4, 81}, {4, 4, 84}, {8, 6, 89}, {14, 2, 88}},
    {{0, 4, 86}, {4, 4, 83}, {8, 4, 79}, {12, 4, 86}},
    {{0, 6, 88}, {6, 2, 86}, {8, 4, 84}, {12, 4, 79}},
    {{0, 8, 80}, {8, 8, 83}},
    {{0, 6, 81}, {6, 2, 77}, {8, 8, 74}},
    {{0, 6, 83}, {6, 2, 79}, {8, 8, 76}},
    {{0, 4, 84}, {4, 4, 81}, {8, 4, 77}, {12, 4, 81}},
    {{0, 4, 83}, {4, 4, 86}, {8, 8, 91}},
    {{0, 6, 89}, {6, 2, 88}, {8, 4, 86}, {12, 4, 81}},
    {{0, 6, 84}, {6, 2, 81}, {8, 4, 77}, {12, 4, 84}},
    {{0, 8, 83}, {8, 8, 80}},
    {{0, 8, 83}, {8, 2, 81}, {10, 2, 80}, {12, 2, 76}, {14, 2, 71}},
};

const BarNotes& leadBar(int bar) {
    const Section s = sectionOf(bar);
    const int b = bar % kSectionBars;
    if (s == SectionB) return kMelodyB[b];
    if (b == 15) return s == SectionA ? kMelodyA[15] : s == SectionAPrime ? kIntoB : kIntoTop;
    if (b == 11 && s != SectionA) return kRunUp;
    return kMelodyA[b];
}

// ---- The file ----

struct Event {
    int tick;
    int order;  // at one tick: set-up first, then note-offs, then note-ons
    std::vector<uint8_t> bytes;
};

struct Track {
    std::vector<Event> events;

    void meta(int tick, uint8_t type, std::vector<uint8_t> data) {
        std::vector<uint8_t> b = {0xFF, type, static_cast<uint8_t>(data.size())};
        b.insert(b.end(), data.begin(), data.end());
        events.push_back({tick, 0, b});
    }
    void name(const std::string& text) { meta(0, 0x03, {text.begin(), text.end()}); }
    void program(int channel, int number) {
        events.push_back(
            {0, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(number)}});
    }
    void control(int channel, int controller, int value) {
        events.push_back({0,
                          0,
                          {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
                           static_cast<uint8_t>(value)}});
    }
    void note(int channel, int tick, int length, int pitch, int velocity) {
        const auto on = static_cast<uint8_t>(0x90 | channel);
        velocity = std::clamp(velocity, 1, 127);
        events.push_back(
            {tick, 2, {on, static_cast<uint8_t>(pitch), static_cast<uint8_t>(velocity)}});
        // A note-on of velocity 0 ends the note and keeps the running status.
        events.push_back(
            {std::min(tick + length, kEndTick), 1, {on, static_cast<uint8_t>(pitch), 0}});
    }
    // The instrument set-up every track starts with.
    void setUp(const std::string& title, int channel, int programNumber, int volume, int pan,
               int reverb, int chorus) {
        name(title);
        program(channel, programNumber);
        control(channel, 7, volume);
        control(channel, 10, pan);
        control(channel, 91, reverb);
        control(channel, 93, chorus);
    }
};

void putVarLength(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n > 1) out.push_back(groups[--n] | 0x80);
    out.push_back(groups[0]);
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int k = bytes - 1; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// One MTrk chunk: the events in time order with running status, closed by end-of-track on the
// final bar line.
void putTrack(std::vector<uint8_t>& out, Track track) {
    std::stable_sort(track.events.begin(), track.events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int last = 0;
    uint8_t running = 0;
    for (const Event& e : track.events) {
        putVarLength(body, static_cast<uint32_t>(e.tick - last));
        last = e.tick;
        size_t from = 0;
        if (e.bytes[0] == 0xFF) {
            running = 0;  // a meta event cancels running status
        } else if (e.bytes[0] == running) {
            from = 1;
        } else {
            running = e.bytes[0];
        }
        body.insert(body.end(), e.bytes.begin() + static_cast<long>(from), e.bytes.end());
    }
    putVarLength(body, static_cast<uint32_t>(kEndTick - last));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    putBigEndian(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

int barStart(int bar) {
    return bar * kBarTicks;
}
int at(int bar, int sixteenth) {
    return barStart(bar) + sixteenth * kSixteenth;
}

// ---- The parts ----

Track conductorTrack() {
    Track t;
    t.name("Tovrin");
    t.meta(0, 0x58, {4, 2, 24, 8});  // 4/4, metronome every quarter, 8 32nds a quarter
    const uint32_t microsPerQuarter = 60000000 / kBeatsPerMinute;
    t.meta(0, 0x51,
           {static_cast<uint8_t>(microsPerQuarter >> 16),
            static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)});
    t.meta(0, 0x59, {0, 1});  // A minor
    return t;
}

Track leadTrack() {
    Track t;
    t.setUp("Lead", kLeadChannel, kSawLead, 96, 60, 50, 20);
    for (int bar = 0; bar < kBars; ++bar) {
        const bool soaring = sectionOf(bar) == SectionB;
        for (const Note& n : leadBar(bar)) {
            const int velocity = (n.at % 4 == 0 ? 100 : 88) + (soaring ? 4 : 0);
            // Slightly detached notes keep the hook punchy; the long ones are held to the end.
            const int length = n.length * kSixteenth - (n.length <= 2 ? 20 : 10);
            t.note(kLeadChannel, at(bar, n.at), length, n.pitch, velocity);
        }
    }
    return t;
}

// Brass under the lead: an octave below it in A' and B, chord tones a third or more below it
// in A'' for a fuller last round. Silent in the first A, so the loop opens lighter.
Track counterTrack() {
    Track t;
    t.setUp("Brass", kCounterChannel, kSynthBrass1, 78, 78, 40, 10);
    for (int bar = kSectionBars; bar < kBars; ++bar) {
        const Chord& chord = chordAt(bar);
        for (const Note& n : leadBar(bar)) {
            int pitch = n.pitch - 12;
            if (sectionOf(bar) == SectionAFinal) {
                pitch = n.pitch - 3;
                while (!inChord(chord, pitch)) --pitch;
            }
            const int length = n.length * kSixteenth - (n.length <= 2 ? 20 : 10);
            t.note(kCounterChannel, at(bar, n.at), length, pitch, n.at % 4 == 0 ? 78 : 68);
        }
    }
    return t;
}

Track bassTrack() {
    Track t;
    t.setUp("Bass", kBassChannel, kSynthBass1, 104, 64, 8, 0);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chordAt(bar);
        // The root between E1 and D#2, where a synth bass is round but still clear.
        const int root = 28 + ((chord.root - 4) % 12 + 12) % 12;
        const Section s = sectionOf(bar);
        const int b = bar % kSectionBars;
        if (s == SectionB && b < 8) {
            // Half-time feel: a 3-3-2 pattern that leaves room for the long melody.
            static constexpr int kAt[] = {0, 3, 6, 8, 11, 14};
            static constexpr int kLen[] = {3, 3, 2, 3, 3, 2};
            static constexpr int kUp[] = {0, 0, 12, 0, 0, 12};
            for (int k = 0; k < 6; ++k)
                t.note(kBassChannel, at(bar, kAt[k]), kLen[k] * kSixteenth - 30, root + kUp[k],
                       k % 3 == 0 ? 104 : 90);
        } else if (s == SectionAFinal && b != 15) {
            // Pumping sixteenths for the last round.
            static constexpr int kUp[] = {0, 0, 12, 0};
            for (int k = 0; k < 16; ++k)
                t.note(kBassChannel, at(bar, k), kSixteenth - 25, root + kUp[k % 4],
                       k % 4 == 0 ? 106 : 84);
        } else {
            static constexpr int kUp[] = {0, 0, 12, 0, 0, 12, 0, 12};
            int pitches[8];
            for (int k = 0; k < 8; ++k) pitches[k] = root + kUp[k];
            if (b == 15) {
                // Walk down to the next section's root: fifth, then the leading tone.
                pitches[6] = root + 7;
                pitches[7] = root + 4;
            }
            for (int k = 0; k < 8; ++k)
                t.note(kBassChannel, at(bar, 2 * k), 2 * kSixteenth - 50, pitches[k],
                       k % 2 == 0 ? 104 : 88);
        }
    }
    return t;
}

Track padTrack() {
    Track t;
    t.setUp("Pad", kPadChannel, kWarmPad, 76, 44, 72, 40);
    static constexpr int kVelocity[kSections] = {60, 64, 76, 70};
    int bar = 0;
    while (bar < kBars) {
        // A chord held over several bars sounds as one long chord.
        int end = bar + 1;
        while (end < kBars && end % kSectionBars != 0 && chordAt(end).root == chordAt(bar).root &&
               chordAt(end).minor == chordAt(bar).minor)
            ++end;
        int tones[3];
        chordTones(chordAt(bar), 55, tones);
        for (int tone : tones)
            t.note(kPadChannel, barStart(bar), (end - bar) * kBarTicks - 15, tone,
                   kVelocity[sectionOf(bar)]);
        bar = end;
    }
    return t;
}

// Sixteenth-note arpeggios, up and down the chord; they join in A', the second half of B and A''.
Track arpTrack() {
    Track t;
    t.setUp("Arpeggio", kArpChannel, kSquareLead, 62, 88, 55, 10);
    static constexpr int kStep[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3};
    for (int bar = kSectionBars; bar < kBars; ++bar) {
        const Section s = sectionOf(bar);
        if (s == SectionB && bar % kSectionBars < 8) continue;
        int tones[4];
        chordTones(chordAt(bar), 62, tones);
        tones[3] = tones[0] + 12;
        for (int k = 0; k < 16; ++k)
            t.note(kArpChannel, at(bar, k), kSixteenth - 20, tones[kStep[k]], k % 4 == 0 ? 76 : 58);
    }
    return t;
}

Track drumTrack() {
    Track t;
    t.setUp("Drums", kDrumChannel, 0, 100, 64, 30, 0);
    auto hit = [&t](int tick, int key, int velocity) {
        t.note(kDrumChannel, tick, kSixteenth / 2, key, velocity);
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const Section s = sectionOf(bar);
        const int b = bar % kSectionBars;
        const bool lastBar = b == 15;
        const bool halfTime = s == SectionB && b < 8;
        const bool rollBar = s == SectionB && b == 15;
        // Crashes mark every section start, and every phrase in the last round.
        if (b == 0 || (s == SectionAFinal && b % 4 == 0)) hit(barStart(bar), kCrash, 104);

        if (halfTime) {
            hit(at(bar, 0), kKick, 110);
            hit(at(bar, 10), kKick, 96);
            hit(at(bar, 8), kSnare, 108);
            for (int q = 0; q < 4; ++q) hit(at(bar, 4 * q), kRide, q == 0 ? 84 : 70);
            continue;
        }
        if (rollBar) {
            // The build into A'': snare sixteenths swelling over kicks on the beat.
            for (int q = 0; q < 4; ++q) hit(at(bar, 4 * q), kKick, 108);
            for (int k = 0; k < 16; ++k) hit(at(bar, k), kSnare, 52 + 4 * k);
            continue;
        }
        // The groove: a syncopated kick, snare on two and four.
        const int grooveEnd = lastBar ? 8 : 16;
        hit(at(bar, 0), kKick, 112);
        if (b % 4 == 3 && !lastBar) hit(at(bar, 6), kKick, 92);
        if (grooveEnd > 8) {
            hit(at(bar, 8), kKick, 106);
            hit(at(bar, 10), kKick, 96);
        }
        hit(at(bar, 4), kSnare, 108);
        if (grooveEnd > 12) hit(at(bar, 12), kSnare, 110);
        if (s == SectionAFinal) {
            hit(at(bar, 4), kClap, 84);
            if (grooveEnd > 12) hit(at(bar, 12), kClap, 88);
        }
        if (s != SectionA && b % 2 == 1 && grooveEnd > 15) hit(at(bar, 15), kSnare, 44);
        // Hats: eighths at first, sixteenths later, the ride in B; an open hat every other bar.
        const bool sixteenths = s == SectionAPrime || s == SectionAFinal;
        const int hat = s == SectionB ? kRide : kClosedHat;
        for (int k = 0; k < grooveEnd; k += sixteenths ? 1 : 2) {
            if (k == 14 && b % 2 == 1 && s != SectionB) {
                hit(at(bar, k), kOpenHat, 78);
                break;
            }
            hit(at(bar, k), hat, k % 4 == 0 ? 82 : (k % 2 == 0 ? 64 : 46));
        }
        if (s == SectionB && b >= 12) {
            // The second half of B steps up to snare eighths before the roll.
            for (int k = 2; k < 16; k += 4) hit(at(bar, k), kSnare, 60 + 4 * (b - 12));
        }
        if (lastBar) {
            // Tom fill over the second half of the bar, into the next section's crash.
            static constexpr int kToms[8] = {kSnare,  kSnare,  kHighTom, kHighTom,
                                             kMidTom, kMidTom, kLowTom,  kFloorTom};
            for (int k = 0; k < 8; ++k) hit(at(bar, 8 + k), kToms[k], 84 + 3 * k);
            hit(at(bar, 8), kKick, 104);
            hit(at(bar, 12), kKick, 104);
        }
    }
    return t;
}

std::vector<uint8_t> encodeTune() {
    const Track tracks[] = {conductorTrack(), drumTrack(), bassTrack(), leadTrack(),
                            counterTrack(),   padTrack(),  arpTrack()};
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    putBigEndian(out, 6, 4);
    putBigEndian(out, 1, 2);  // format 1: simultaneous tracks
    putBigEndian(out, sizeof tracks / sizeof tracks[0], 2);
    putBigEndian(out, kTicksPerQuarter, 2);
    for (const Track& t : tracks) putTrack(out, t);
    return out;
}

}  // namespace

bool writeMusic(const std::string& dataDir) {
    const std::string path = dataDir + "/tovrin.mid";
    const std::vector<uint8_t> bytes = encodeTune();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fclose(f) == 0 && ok;
        if (!ok) std::remove(path.c_str());
    }
    if (!ok) std::fprintf(stderr, "tovrin-assetgen: cannot write %s\n", path.c_str());
    return ok;
}
