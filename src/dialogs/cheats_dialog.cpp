#include "dialogs/cheats_dialog.h"

#include <cstdio>
#include <string>

#include "clock/frame_clock.h"
#include "dialogs/dialog_common.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/help_host.h"
#include "platform/window_host.h"
#include "res/dialog_ids.h"
#include "store/recording.h"

namespace {

namespace ids = cheats_dialog;

// The grade the trackbar shows; only the level jump applies it.
int32_t dialogDifficulty = 2;

void setNumber(DialogHost& host, int32_t id, int32_t value) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    host.setItemText(id, text);
}

int32_t readNumber(DialogHost& host, int32_t id, int32_t lo, int32_t hi) {
    return readClampedNumber(host.itemText(id).substr(0, 99).c_str(), lo, hi);
}

void open(DialogHost& host) {
    centreOnScreen(host);
    host.setRange(ids::kLevelUpDown, 1, 100);
    for (int32_t w = 1; w <= kWeaponCount; ++w) host.setRange(ids::shotsUpDown(w), 0, 5);
    host.setRange(ids::kLivesUpDown, 0, 9);
    host.setRange(ids::kEnergyUpDown, 1, 9);
    host.setRange(ids::kRangeUpDown, 0, 7);
    host.setRange(ids::kDifficultyBar, 0, 4);

    // Copied afresh at each opening, so a grade moved and then cancelled is forgotten.
    dialogDifficulty = difficulty;
    host.setPosition(ids::kDifficultyBar, dialogDifficulty);
    const bool running = gameRunning != 0;
    // Levels count from 0 in loadout and from 1 on screen; jumpToLevel subtracts the 1 again.
    setNumber(host, ids::kLevelEdit, running ? loadout.level + 1 : 1);
    for (int32_t w = 1; w <= kWeaponCount; ++w) {
        setNumber(host, ids::shotsEdit(w), running ? loadout.shotCount[w - 1] : (w == 1 ? 2 : 0));
        host.checkItem(ids::autofireBox(w), running && loadout.autofire[w - 1] != 0);
    }
    setNumber(host, ids::kLivesEdit, running ? loadout.lives : 5);
    setNumber(host, ids::kEnergyEdit, running ? loadout.energy : 9);
    // Steps 0 to 7 stand for 64 to 288: 160 shows as 3, and applyLoadout turns 3 back into 160. A
    // value between steps rounds down.
    setNumber(host, ids::kRangeEdit, running ? (loadout.rangeTarget - 64) / 32 : 0);
    // Without a game only OK is disabled here; the jump can still start a level.
    host.enableItem(kIdOk, running);
}

void applyLoadout(DialogHost& host) {
    for (int32_t w = 1; w <= kWeaponCount; ++w) {
        loadout.shotCount[w - 1] = readNumber(host, ids::shotsEdit(w), 0, 5);
        loadout.autofire[w - 1] = host.isItemChecked(ids::autofireBox(w)) ? 1 : 0;
    }
    // A weapon without shots cannot stay selected: the best one left, else the first.
    const bool outOfRange = loadout.weapon < 0 || loadout.weapon >= kWeaponCount;
    // The range test comes first so that a bad index never reaches shotCount. With shots 2, 0, 1
    // and then zeros, a selected weapon 1 is replaced by 2; if all are empty, 0 stays selected.
    if (outOfRange || loadout.shotCount[loadout.weapon] == 0) {
        loadout.weapon = 0;
        for (int32_t w = kWeaponCount - 1; w >= 1; --w) {
            if (loadout.shotCount[w] != 0) {
                loadout.weapon = w;
                break;
            }
        }
    }
    loadout.lives = readNumber(host, ids::kLivesEdit, 0, 9);
    renewLivesText();
    loadout.energy = readNumber(host, ids::kEnergyEdit, 1, 9);
    loadout.rangeTarget = readNumber(host, ids::kRangeEdit, 0, 7) * 32 + 64;
}

void jumpToLevel(DialogHost& host) {
    loadout.level = readNumber(host, ids::kLevelEdit, 1, 100) - 1;
    if (!gameRunning) loadout.score = 0;
    loadout.range = loadout.rangeTarget;
    difficulty = dialogDifficulty;
    // A jump with no game running begins one, and its recording.
    if (gameRunning)
        recordCheats(true);
    else
        recordingBegin();
    startLevel(loadout.level);
}

void cheatsProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        open(host);
        return;
    }
    if (event == DialogEvent::Scroll) {
        if (id == ids::kDifficultyBar) dialogDifficulty = host.position(ids::kDifficultyBar);
        return;
    }
    if (id == kIdOk || id == ids::kJump) {
        applyLoadout(host);
        if (id == ids::kJump)
            jumpToLevel(host);
        else
            recordCheats(false);
        setPause(true, true);
        windowHost.invalidate(true);
        host.endDialog(0);
    } else if (id == kIdCancel) {
        host.endDialog(0);
    } else if (id == kIdHelp) {
        helpHost.keyword("Schummeltricks");
    }
}

}  // namespace

int32_t showCheatsDialog() {
    runDialog(ids::kTemplate, cheatsProc);
    // The result is 0 whichever button closed the dialog.
    return 0;
}
