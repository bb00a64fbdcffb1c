#include "game/controls.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/random.h"
#include "store/recording.h"
#include "store/recording_fields.h"

Playback playback{};

using namespace recording_fields;

namespace {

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

void playbackBegin(const Recording& recording) {
    if (recordingActive()) recordingEnd(GameEnd::Abandoned);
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
    // A retry the level's end did not take: this game did not lose here.
    if (e != nullptr && e->kind == RecordedKind::Retry) {
        mismatchAt(playback.step);
        ++playback.next;
    }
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
    j.joyLeft = v[1] < 0 ? 1 : 0;
    j.joyRight = v[1] > 0 ? 1 : 0;
    j.joyUp = v[2] < 0 ? 1 : 0;
    j.joyDown = v[2] > 0 ? 1 : 0;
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
