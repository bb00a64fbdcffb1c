#include "store/recording.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "game/play_state.h"
#include "game/random.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "store/recording_fields.h"

#ifndef TOVRIN_VERSION
#define TOVRIN_VERSION "unknown"
#endif

int32_t recordingCheckEvery = 256;

using namespace recording_fields;

namespace {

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

}  // namespace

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
