#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/loadout.h"

namespace {

constexpr int32_t kFirstGrade = 101;  // "&sehr leicht"; 105 "s&ehr schwer"

void difficultyProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        host.checkItem(kFirstGrade + difficulty, true);
        return;
    }
    if (event != DialogEvent::Command) return;
    if (id >= kFirstGrade && id <= kFirstGrade + 4) {
        difficulty = id - kFirstGrade;
        host.checkItem(id, true);
    } else if (id == kIdOk) {
        host.endDialog(1);
    }
}

}  // namespace

int32_t showDifficultyDialog() {
    return runDialog("SCHWIERIGKEIT", difficultyProc);
}
