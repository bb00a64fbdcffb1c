/*
 * Lets the player pick the difficulty with radio buttons. A click stores the choice in difficulty
 * at once, so OK has nothing left to save.
 */
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/loadout.h"
#include "res/dialog_ids.h"

namespace {

using namespace difficulty_dialog;

void difficultyProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        host.checkItem(kVeryEasy + difficulty, true);
        return;
    }
    if (event != DialogEvent::Command) return;
    if (id >= kVeryEasy && id <= kVeryHard) {
        // The button ids run in order of difficulty, with kVeryEasy standing for 0.
        difficulty = id - kVeryEasy;
        host.checkItem(id, true);
    } else if (id == kIdOk) {
        host.endDialog(1);
    }
}

}  // namespace

int32_t showDifficultyDialog() {
    return runDialog(kTemplate, difficultyProc);
}
