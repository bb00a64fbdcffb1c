#include "store/recording.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "game/game_step.h"
#include "game/level_start.h"
#include "game/play_state.h"
#include "game/random.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"

#ifndef TOVRIN_VERSION
#define TOVRIN_VERSION "unknown"
#endif

Playback playback{};
int32_t recordingCheckEvery = 256;

namespace {

constexpr const char* kKeyNames[] = {"up", "down", "left", "right", "fire", "escape",
                                     "1",  "2",    "3",    "4",     "5",    "6"};
constexpr int kKeyCount = sizeof kKeyNames / sizeof kKeyNames[0];
constexpr const char* kEndNames[] = {"lost", "won", "abandoned", "quit"};
constexpr int kLoadoutValues = 19;
constexpr int kJoystickValues = 4;

// --- The fields a level start keeps and the loadout, as lists of numbers. ---

int32_t* const kCarry[kCarryCount] = {
    &ship.x,
    &ship.y,
    &ship.xSpeed,
    &ship.ySpeed,
    &ship.dying,
    &ship.wreckFrame,
    &ship.protection,
    &ship.collectWhileProtected,
    &keyState.up,
    &keyState.down,
    &keyState.left,
    &keyState.right,
    &keyState.fire,
    &keyState.fireRepeat,
    &keyState.escape,
    &joystickState.joyLeft,
    &joystickState.joyRight,
    &joystickState.joyUp,
    &joystickState.joyDown,
    &joystickState.joyFire,
    &joystickState.buttonReleased,
    &play.fieldHeight,
    &play.nextWave,
    &play.nextPowerUp,
    &play.nextBackText,
    &play.nextAutofire,
    &play.dirtyColours,
    &play.loadoutDirty,
    &play.shipTouched,
    &play.powerUpTouched[0],
    &play.powerUpTouched[1],
    &play.powerUpTouched[2],
    &play.pendingEffect,
    &play.shotsInFlight,
    &play.objectCount,
    &play.powerUpCount,
    &play.backTextCount,
};

void loadoutToValues(const Loadout& l, int32_t* v) {
    v[0] = l.level, v[1] = l.score, v[2] = l.energy, v[3] = l.lives, v[4] = l.range;
    v[5] = l.rangeTarget, v[6] = l.weapon;
    for (int w = 0; w < kWeaponCount; ++w) v[7 + w] = l.autofire[w], v[13 + w] = l.shotCount[w];
}

void valuesToLoadout(const int32_t* v, Loadout& l) {
    l.level = v[0], l.score = v[1], l.energy = v[2], l.lives = v[3], l.range = v[4];
    l.rangeTarget = v[5], l.weapon = v[6];
    for (int w = 0; w < kWeaponCount; ++w) l.autofire[w] = v[7 + w], l.shotCount[w] = v[13 + w];
}

// The ranges the game itself keeps (the cheats' and the saved games' limits).
bool loadoutSane(const int32_t* v) {
    const auto in = [](int32_t x, int32_t lo, int32_t hi) { return x >= lo && x <= hi; };
    if (!in(v[0], 0, kLevelCount - 1) || v[1] < 0 || !in(v[2], 1, 9) || !in(v[3], 0, 9) ||
        !in(v[4], 64, 288) || !in(v[5], 64, 288) || !in(v[6], 0, kWeaponCount - 1))
        return false;
    for (int w = 0; w < kWeaponCount; ++w)
        if (!in(v[7 + w], 0, 1) || !in(v[13 + w], 0, 5)) return false;
    return true;
}

// --- The hash: FNV-1a over every field the steps read and write. ---

struct Hasher {
    uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ULL;
        }
    }
    void number(int32_t v) { bytes(&v, sizeof v); }
    // Only up to the end: what lies behind it is left from earlier texts.
    void text(const char* s) { bytes(s, std::strlen(s) + 1); }
};

// --- Writing. ---

struct Writer {
    bool active = false;
    bool lastComplete = false;  // the game that ended last left a whole recording
    int fd = -1;
    int64_t steps = 0;
    int32_t joystick[kJoystickValues]{};
    std::size_t used = 0;
    char pending[32 * 1024];
    char path[4096];
};

Writer writer{};

void stopWriting(const char* why) {
    std::fprintf(stderr, "Tovrin: Die Aufnahme des Spiels wird nicht weiter geschrieben (%s).\n",
                 why);
    closeOpenFile(writer.fd);
    writer.fd = -1;
    writer.active = false;
    writer.used = 0;
}

void flushPending() {
    if (writer.used == 0 || !writer.active) return;
    if (!appendToOpenFile(writer.fd, writer.pending, writer.used)) {
        stopWriting(std::strerror(errno));
        return;
    }
    writer.used = 0;
}

// One line into the fixed buffer: no allocation while the game runs.
void put(const char* format, ...) {
    if (!writer.active) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::size_t room = sizeof writer.pending - writer.used;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(writer.pending + writer.used, room, format, args);
        va_end(args);
        if (n >= 0 && static_cast<std::size_t>(n) < room) {
            writer.used += static_cast<std::size_t>(n);
            return;
        }
        flushPending();
        if (!writer.active) return;
    }
}

void putTag() {
    put("%" PRId64 " ", writer.steps);
}

void putValues(const int32_t* v, int count) {
    for (int i = 0; i < count; ++i) put(" %" PRId32, v[i]);
}

// --- Reading. ---

struct LineReader {
    std::string_view rest;
    std::string_view word;
    bool next() {
        if (rest.empty()) return false;
        const std::size_t space = rest.find(' ');
        word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        return !word.empty();
    }
    bool number(int64_t lo, int64_t hi, int64_t& out) {
        if (!next()) return false;
        std::size_t i = word[0] == '-' ? 1 : 0;
        if (i == word.size() || word.size() - i > 11) return false;
        int64_t v = 0;
        for (; i < word.size(); ++i) {
            if (word[i] < '0' || word[i] > '9') return false;
            v = v * 10 + (word[i] - '0');
        }
        if (word[0] == '-') v = -v;
        if (v < lo || v > hi) return false;
        out = v;
        return true;
    }
    bool number32(int32_t lo, int32_t hi, int32_t& out) {
        int64_t v = 0;
        if (!number(lo, hi, v)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    bool any32(int32_t& out) { return number32(INT32_MIN, INT32_MAX, out); }
    bool hex(uint64_t& out) {
        if (!next() || word.size() != 16) return false;
        uint64_t v = 0;
        for (char c : word) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v << 4 | static_cast<uint64_t>(d);
        }
        out = v;
        return true;
    }
    bool done() const { return rest.empty(); }
};

RecordingReadResult damaged(int32_t line, const std::string& detail) {
    return {RecordingProblem::Damaged, line, "line " + std::to_string(line) + ": " + detail};
}

bool parseEvent(LineReader& r, RecordedEvent& e) {
    const std::string_view kind = r.word;
    int32_t* v = e.values;
    if (kind == "down" || kind == "up") {
        e.kind = kind == "down" ? RecordedKind::KeyDown : RecordedKind::KeyUp;
        if (!r.next()) return false;
        for (int k = 0; k < kKeyCount; ++k)
            if (r.word == kKeyNames[k]) {
                v[0] = k;
                return r.done();
            }
        return false;
    }
    if (kind == "resume") {
        e.kind = RecordedKind::Resume;
        return r.number32(0, 1, v[0]) && r.number32(0, 1, v[1]) && r.number32(0, 1, v[2]) &&
               r.number32(1, 4096, v[3]) && r.number32(1, 4096, v[4]) && r.number32(12, 15, v[5]) &&
               r.number32(1, 1000, v[6]) && r.number32(1, 1000, v[7]) && r.done();
    }
    if (kind == "joy") {
        e.kind = RecordedKind::Joystick;
        return r.number32(0, 1, v[0]) && r.number32(-1, 1, v[1]) && r.number32(-1, 1, v[2]) &&
               r.number32(0, 1, v[3]) && r.done();
    }
    if (kind == "cheats") {
        e.kind = RecordedKind::Cheats;
        if (!r.number32(0, 1, v[0]) || !r.number32(0, 4, v[1])) return false;
        for (int i = 0; i < kLoadoutValues; ++i)
            if (!r.any32(v[2 + i])) return false;
        return loadoutSane(v + 2) && r.done();
    }
    if (kind == "restart" || kind == "retry") {
        e.kind = kind == "restart" ? RecordedKind::Restart : RecordedKind::Retry;
        return r.done();
    }
    if (kind == "check") {
        e.kind = RecordedKind::Check;
        return r.hex(e.hash) && r.done();
    }
    if (kind == "end") {
        e.kind = RecordedKind::End;
        if (!r.next()) return false;
        v[0] = -1;
        for (int k = 0; k < 4; ++k)
            if (r.word == kEndNames[k]) v[0] = k;
        return v[0] >= 0 && r.number32(1, kLevelCount, v[1]) && r.any32(v[2]) && r.hex(e.hash) &&
               r.done();
    }
    return false;
}

// --- Playing. ---

void applyStart(const RecordingStart& s) {
    setRandomState(s.random);
    difficulty = s.difficulty;
    loadout = s.loadout;
    for (int i = 0; i < kCarryCount; ++i) *kCarry[i] = s.carry[i];
}

void restartLevel() {
    restoreSnapshot();
    startLevel(loadout.level);
}

void mismatchAt(int64_t step) {
    if (playback.firstMismatch < 0) playback.firstMismatch = step;
}

void applyEvent(const RecordedEvent& e) {
    const int32_t* v = e.values;
    switch (e.kind) {
        case RecordedKind::KeyDown:
            gameKeyDown(static_cast<GameKey>(v[0]));
            break;
        case RecordedKind::KeyUp:
            gameKeyUp(static_cast<GameKey>(v[0]));
            break;
        case RecordedKind::Resume:
            clearHeldKeys();
            joystickState.joyFire = v[1];
            joystickState.buttonReleased = v[2];
            if (playback.applyClientSize) playback.applyClientSize(v[3], v[4], v[5]);
            if (playback.applySpeed) playback.applySpeed(v[6], v[7]);
            break;
        case RecordedKind::Joystick:
            for (int i = 0; i < kJoystickValues; ++i) playback.joystick[i] = v[i];
            break;
        case RecordedKind::Cheats:
            valuesToLoadout(v + 2, loadout);
            renewLivesText();
            if (v[0] != 0) {
                difficulty = v[1];
                startLevel(loadout.level);
            }
            break;
        case RecordedKind::Restart:
            restartLevel();
            break;
        case RecordedKind::Check:
            if (e.hash != playStateHash()) mismatchAt(e.step);
            break;
        case RecordedKind::Retry:
        case RecordedKind::End:
            break;
    }
}

const RecordedEvent* nextDue() {
    const Recording& r = *playback.recording;
    if (playback.next >= r.events.size()) return nullptr;
    const RecordedEvent& e = r.events[playback.next];
    return e.step == playback.step ? &e : nullptr;
}

// The events due before the next step, up to a retry (the game-over dialog's) or the end.
void applyDue() {
    while (const RecordedEvent* e = nextDue()) {
        if (e->kind == RecordedKind::Retry || e->kind == RecordedKind::End) return;
        applyEvent(*e);
        ++playback.next;
    }
}

void endPlayback() {
    playback.ended = true;
    const Recording& r = *playback.recording;
    if (playback.next < r.events.size() && r.events[playback.next].kind == RecordedKind::End) {
        const RecordedEvent& e = r.events[playback.next];
        playback.endMatches = playback.firstMismatch < 0 && e.hash == playStateHash() &&
                              e.values[1] == loadout.level + 1 && e.values[2] == loadout.score;
        if (!playback.endMatches) mismatchAt(playback.step);
        ++playback.next;
    } else {
        playback.endMatches = playback.firstMismatch < 0;
    }
}

bool atEnd() {
    const Recording& r = *playback.recording;
    if (playback.next >= r.events.size()) return playback.step >= r.lastStep;
    const RecordedEvent& e = r.events[playback.next];
    return e.kind == RecordedKind::End && e.step == playback.step;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

uint64_t playStateHash() {
    Hasher h;
    h.bytes(&play, offsetof(PlayState, scoreText));
    h.text(play.scoreText);
    h.text(play.livesText);
    h.bytes(&ship, sizeof ship);
    h.bytes(shots, sizeof shots);
    h.bytes(objects, sizeof objects);
    h.bytes(powerUps, sizeof powerUps);
    h.bytes(backTexts, sizeof backTexts);
    h.bytes(&loadout, sizeof loadout);
    h.number(difficulty);
    const uint64_t random = randomState();
    h.bytes(&random, sizeof random);
    h.bytes(&keyState, sizeof keyState);
    for (int i = 15; i <= 20; ++i) h.number(*kCarry[i]);
    for (const ColourQuota& q : activeLevel.colours) {
        h.number(q.toDestroy);
        h.number(q.maxDestroy);
        h.number(q.maxMiss);
        h.number(q.destroyed);
    }
    return h.h;
}

std::string recordingPath(const char* name) {
    const char* folder = stateDirectory();
    if (*folder == '\0') return {};
    return std::string(folder) + "/" + name;
}

void recordingBegin() {
    if (playback.active) return;
    if (writer.active) recordingEnd(GameEnd::Abandoned);
    writer.lastComplete = false;
    const std::string path = recordingPath("letztes-spiel.tvr");
    if (path.empty() || path.size() >= sizeof writer.path) {
        std::fprintf(stderr, "Tovrin: Kein Ordner für die Aufnahme des Spiels.\n");
        return;
    }
    std::memcpy(writer.path, path.c_str(), path.size() + 1);
    writer.active = true;
    writer.used = 0;
    writer.steps = 0;
    for (int32_t& j : writer.joystick) j = 0;
    int32_t v[kLoadoutValues];
    loadoutToValues(loadout, v);
    put("tovrin-recording %d\nprogram %s\nrandom %016" PRIx64 "\ndifficulty %" PRId32 "\nloadout",
        kRecordingFormat, TOVRIN_VERSION, randomState(), difficulty);
    putValues(v, kLoadoutValues);
    put("\ncarry");
    for (int32_t* field : kCarry) put(" %" PRId32, *field);
    put("\n");
    writer.fd = replaceFileAndKeepOpen(writer.path, writer.pending, writer.used);
    if (writer.fd < 0) {
        stopWriting(std::strerror(errno));
        return;
    }
    writer.used = 0;
}

bool recordingActive() {
    return writer.active;
}

void recordKey(GameKey key, bool down) {
    // A weapon key's release does nothing.
    if (!writer.active || (!down && key >= GameKey::Weapon1)) return;
    putTag();
    put("%s %s\n", down ? "down" : "up", kKeyNames[static_cast<int>(key)]);
}

void recordResume(int32_t device, int32_t clientWidth, int32_t clientHeight, int32_t margin,
                  int32_t speedMs, int32_t speedTicks) {
    if (!writer.active) return;
    putTag();
    put("resume %d %d %d %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 "\n",
        device != 0 ? 1 : 0, joystickState.joyFire != 0 ? 1 : 0,
        joystickState.buttonReleased != 0 ? 1 : 0, clientWidth, clientHeight, margin, speedMs,
        speedTicks);
    flushPending();
}

void recordJoystick(bool polled, bool anyButton) {
    if (!writer.active) return;
    const JoystickState& j = joystickState;
    const int32_t now[kJoystickValues] = {polled ? 1 : 0, polled ? j.joyRight - j.joyLeft : 0,
                                          polled ? j.joyDown - j.joyUp : 0,
                                          polled && anyButton ? 1 : 0};
    if (std::memcmp(now, writer.joystick, sizeof now) == 0) return;
    std::memcpy(writer.joystick, now, sizeof now);
    putTag();
    put("joy");
    putValues(now, kJoystickValues);
    put("\n");
}

void recordCheats(bool jump) {
    if (!writer.active) return;
    int32_t v[kLoadoutValues];
    loadoutToValues(loadout, v);
    putTag();
    put("cheats %d %" PRId32, jump ? 1 : 0, difficulty);
    putValues(v, kLoadoutValues);
    put("\n");
    flushPending();
}

void recordRestart() {
    if (!writer.active) return;
    putTag();
    put("restart\n");
}

void recordRetry() {
    if (!writer.active) return;
    putTag();
    put("retry\n");
}

void recordStepDone() {
    if (!writer.active) return;
    ++writer.steps;
    if (writer.steps % recordingCheckEvery == 0) {
        putTag();
        put("check %016" PRIx64 "\n", playStateHash());
    }
}

void recordingFlush() {
    flushPending();
}

void recordingEnd(GameEnd how) {
    if (!writer.active) return;
    putTag();
    put("end %s %" PRId32 " %" PRId32 " %016" PRIx64 "\n", kEndNames[static_cast<int>(how)],
        loadout.level + 1, loadout.score, playStateHash());
    flushPending();
    if (!writer.active) return;
    closeOpenFile(writer.fd);
    writer.fd = -1;
    writer.active = false;
    writer.lastComplete = true;
}

void recordingEnteredHighScores(int32_t place) {
    if (!writer.lastComplete || place < 1 || place > 10) return;
    auto copyName = [](int32_t p) {
        return recordingPath(("bestenliste-" + std::to_string(p) + ".tvr").c_str());
    };
    std::remove(copyName(10).c_str());
    for (int32_t p = 9; p >= place; --p) std::rename(copyName(p).c_str(), copyName(p + 1).c_str());
    std::vector<uint8_t> bytes;
    if (readRegularFile(writer.path, kMaxRecordingBytes, bytes) != ReadFileResult::Ok ||
        !replaceFile(copyName(place).c_str(), bytes.data(), bytes.size()))
        std::fprintf(stderr, "Tovrin: Kann die Aufnahme nicht in die Bestenliste kopieren (%s).\n",
                     std::strerror(errno));
}

RecordingReadResult parseRecording(std::string_view text, Recording& out) {
    out = Recording{};
    constexpr std::string_view kMagic = "tovrin-recording ";
    if (text.substr(0, kMagic.size()) != kMagic)
        return {RecordingProblem::NotARecording, 1, "not a Tovrin recording"};
    if (!text.empty() && text.back() != '\n') {
        int32_t lines = 1;
        for (char c : text) lines += c == '\n';
        return damaged(lines, "the last line is cut off");
    }
    int32_t lineNumber = 0;
    std::size_t pos = 0;
    int64_t lastStep = 0;
    bool ended = false;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.size() > kMaxRecordingLine) return damaged(lineNumber, "line too long");
        if (!line.empty() && (line.front() == ' ' || line.back() == ' '))
            return damaged(lineNumber, "a blank at the start or the end of the line");
        LineReader r{line, {}};
        if (lineNumber == 1) {
            r.next();
            int64_t format = 0;
            if (!r.number(0, INT32_MAX, format) || !r.done())
                return {RecordingProblem::NotARecording, 1, "not a Tovrin recording"};
            if (format != kRecordingFormat)
                return {RecordingProblem::NewerFormat, 1,
                        "recording format " + std::to_string(format) + " is not known here"};
            continue;
        }
        if (!r.next()) return damaged(lineNumber, "empty line");
        const std::string_view word = r.word;
        bool ok = true;
        RecordingStart& s = out.start;
        switch (lineNumber) {
            case 2:
                ok = word == "program" && !r.done();
                s.program = std::string(r.rest);
                for (char c : s.program) ok = ok && static_cast<unsigned char>(c) >= 0x20;
                break;
            case 3:
                ok = word == "random" && r.hex(s.random) && r.done();
                break;
            case 4:
                ok = word == "difficulty" && r.number32(0, 4, s.difficulty) && r.done();
                break;
            case 5: {
                int32_t v[kLoadoutValues];
                ok = word == "loadout";
                for (int i = 0; ok && i < kLoadoutValues; ++i) ok = r.any32(v[i]);
                ok = ok && r.done() && loadoutSane(v);
                if (ok) valuesToLoadout(v, s.loadout);
                break;
            }
            case 6:
                ok = word == "carry";
                for (int i = 0; ok && i < kCarryCount; ++i) ok = r.any32(s.carry[i]);
                ok = ok && r.done();
                break;
            default: {
                if (ended) return damaged(lineNumber, "a line after the end");
                int64_t step = 0;
                r.rest = line;
                if (!r.number(0, kMaxRecordingStep, step))
                    return damaged(lineNumber, "a step number from 0 to 100000000 expected");
                if (step < lastStep) return damaged(lineNumber, "step out of order");
                if (!r.next()) return damaged(lineNumber, "an event expected");
                RecordedEvent e{};
                e.step = static_cast<int32_t>(step);
                if (!parseEvent(r, e)) return damaged(lineNumber, "not an event of this format");
                lastStep = step;
                ended = e.kind == RecordedKind::End;
                out.events.push_back(e);
                break;
            }
        }
        if (!ok) return damaged(lineNumber, "not the header line this format has here");
    }
    if (lineNumber < 6) return damaged(lineNumber + 1, "the header is incomplete");
    out.finished = ended;
    out.lastStep = static_cast<int32_t>(lastStep);
    return {};
}

RecordingReadResult readRecording(const char* path, Recording& out) {
    std::vector<uint8_t> bytes;
    const ReadFileResult r = readRegularFile(path, kMaxRecordingBytes, bytes);
    if (r == ReadFileResult::TooLarge) return {RecordingProblem::Damaged, 0, "larger than 64 MiB"};
    if (r != ReadFileResult::Ok) {
        const int why = errno;
        return {RecordingProblem::CannotRead, 0,
                why == EINVAL ? "not a regular file" : std::strerror(why)};
    }
    return parseRecording(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
}

std::string recordingProblemText(const RecordingReadResult& result, const char* path) {
    std::string name;
    for (const char* p = path; *p != 0 && name.size() < 200; ++p)
        name += static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F ? '?' : *p;
    const std::string quoted = "„" + name + "“";
    switch (result.problem) {
        case RecordingProblem::None:
            return {};
        case RecordingProblem::CannotRead:
            return "Kann die Aufnahme " + quoted + " nicht lesen.";
        case RecordingProblem::NotARecording:
            return "Die Datei " + quoted + " ist keine Aufnahme von Tovrin.";
        case RecordingProblem::NewerFormat:
            return "Die Aufnahme " + quoted +
                   " stammt aus einer anderen Version von Tovrin und kann mit dieser nicht "
                   "abgespielt werden.";
        case RecordingProblem::Damaged:
            break;
    }
    return "Die Aufnahme " + quoted + " ist beschädigt" +
           (result.line > 0 ? " (Zeile " + std::to_string(result.line) + ")" : std::string()) +
           " und kann nicht abgespielt werden.";
}

void playbackBegin(const Recording& recording) {
    if (writer.active) recordingEnd(GameEnd::Abandoned);
    playback.active = true;
    playback.ended = false;
    playback.recording = &recording;
    playback.next = 0;
    playback.step = 0;
    playback.firstMismatch = -1;
    playback.endMatches = false;
    for (int32_t& j : playback.joystick) j = 0;
    applyStart(recording.start);
    startLevel(loadout.level);
}

void playbackFrame(bool paused) {
    if (!playback.active || playback.ended) return;
    applyDue();
    if (atEnd()) {
        endPlayback();
        return;
    }
    if (!paused && gameRunning) {
        gameStep();
        ++playback.step;
        applyDue();
    }
    finishLevel();
    const RecordedEvent* e = nextDue();
    if (e != nullptr && e->kind == RecordedKind::Retry) mismatchAt(playback.step), ++playback.next;
    applyDue();
    if (atEnd()) {
        endPlayback();
        return;
    }
    // A game that ended here while the recording goes on has gone another way.
    if (!gameRunning && !paused) {
        mismatchAt(playback.step);
        playback.ended = true;
    }
}

void playbackPollJoystick() {
    JoystickState& j = joystickState;
    j.joyLeft = j.joyRight = j.joyUp = j.joyDown = 0;
    const int32_t* v = playback.joystick;
    if (v[0] == 0) return;
    j.joyLeft = v[1]<0, j.joyRight = v[1]> 0;
    j.joyUp = v[2]<0, j.joyDown = v[2]> 0;
    joystickButtons(v[3] != 0);
}

int32_t playbackGameOverChoice() {
    const RecordedEvent* e = playback.active ? nextDue() : nullptr;
    if (e != nullptr && e->kind == RecordedKind::Retry) {
        ++playback.next;
        return 1;
    }
    return 2;
}

void playbackStop() {
    playback.active = false;
    playback.recording = nullptr;
}
