#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/controls.h"
#include "game/loadout.h"

// A game's recording (.tvr): one text line each for the state the rules read at the game's start
// and for every event from outside the steps that changes what they do, tagged with the number of
// steps run before it; every recordingCheckEvery steps and at the end a hash of the play state.
// Replaying the events on the same start state gives the same game, step for step.

constexpr int32_t kRecordingFormat = 1;
constexpr std::size_t kMaxRecordingBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxRecordingLine = 256;
constexpr int64_t kMaxRecordingStep = 100'000'000;  // more than three weeks of play
// A busy half hour holds some 12,000 events; the cap keeps a file of tiny lines from taking a
// gigabyte of memory while it is read.
constexpr std::size_t kMaxRecordingEvents = 1'000'000;
// Steps between two checks of the play state (tests check every step).
extern int32_t recordingCheckEvery;

enum class GameEnd : int32_t { Lost, Won, Abandoned, Quit };

// The fields a level start leaves as they were, which the steps may still read.
constexpr int kCarryCount = 37;

// What the rules read at the start of a game, before its first level starts.
struct RecordingStart {
    std::string program;
    uint64_t random = 0;
    int32_t difficulty = 2;
    Loadout loadout{};
    int32_t carry[kCarryCount]{};
};

enum class RecordedKind : uint8_t {
    KeyDown,
    KeyUp,
    Resume,    // device, joyFire, buttonReleased, client width, height and margin, speed ms, ticks
    Joystick,  // polled, x (-1..1), y (-1..1), any button
    Cheats,    // jump, difficulty, the loadout's fields
    Restart,   // "Level neu starten"
    Retry,     // "Level nochmal versuchen"
    Check,
    End  // how, level (1-based), score
};

constexpr int kRecordedValues = 2 + 20;

struct RecordedEvent {
    int32_t step;
    RecordedKind kind;
    int32_t values[kRecordedValues];
    uint64_t hash;
};

struct Recording {
    RecordingStart start;
    std::vector<RecordedEvent> events;
    bool finished = false;  // ends in an end line; otherwise the game was cut short
    int32_t lastStep = 0;   // the step of the last line: how far it plays
};

enum class RecordingProblem { None, CannotRead, NotARecording, NewerFormat, Damaged };

struct RecordingReadResult {
    RecordingProblem problem = RecordingProblem::None;
    int32_t line = 0;    // 1-based, for Damaged
    std::string detail;  // English, for the simulator's message
};

RecordingReadResult parseRecording(std::string_view text, Recording& out);
// Only a regular file of at most kMaxRecordingBytes.
RecordingReadResult readRecording(const char* path, Recording& out);
// The window's message for a file that cannot be played.
std::string recordingProblemText(const RecordingReadResult& result, const char* path);

// The play state after the last step, as the recording's checks hash it.
uint64_t playStateHash();

// --- Writing, in the window: every game from its first level start to its end. ---

// Right before a new game's first level start: the file begins anew, with the start state.
void recordingBegin();
bool recordingActive();
void recordKey(GameKey key, bool down);
// The layout's margin follows the window's position and sets the field's height with the size.
void recordResume(int32_t device, int32_t clientWidth, int32_t clientHeight, int32_t margin,
                  int32_t speedMs, int32_t speedTicks);
void recordJoystick(bool polled, bool anyButton);
void recordCheats(bool jump);  // after the loadout took the dialog's values
void recordRestart();
void recordRetry();
void recordStepDone();  // right after each game step
void recordingFlush();  // the end of a frame: what it recorded goes to the file
void recordingEnd(GameEnd how);
// The game just ended took this place in the high-score list: the copies move down with it.
void recordingEnteredHighScores(int32_t place);
// Where the recordings lie ("" without a state folder).
std::string recordingPath(const char* name);

// --- Playing: the rules driven from a recording instead of the keys and the joystick. ---

struct Playback {
    bool active = false;
    bool ended = false;
    const Recording* recording = nullptr;
    std::size_t next = 0;
    int64_t step = 0;
    int64_t firstMismatch = -1;  // the first step whose check differs
    bool endMatches = false;     // set when ended at an end line
    int32_t joystick[4]{};       // polled, x, y, any button
    // Applies a recorded client size to the layout (the window's or the simulator's).
    void (*applyClientSize)(int32_t width, int32_t height, int32_t margin) = nullptr;
    void (*applySpeed)(int32_t ms, int32_t ticks) = nullptr;
};

extern Playback playback;

// Sets up the start state and starts the first level; recording stays off until playbackStop.
void playbackBegin(const Recording& recording);
// One frame of the playback: the events due, a step unless paused, the level's end.
void playbackFrame(bool paused);
// Replaces the joystick's poll during playback.
void playbackPollJoystick();
// The game-over dialog's answer: 1 (retry) when the recording retried at this step.
int32_t playbackGameOverChoice();
void playbackStop();

// A client origin's screen x that gives the layout this margin (12 to 15).
constexpr int32_t screenXForMargin(int32_t margin) {
    return (16 - margin) % 4;
}
