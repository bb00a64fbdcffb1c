#include <cstdio>

#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/play_state.h"

namespace {

constexpr int32_t kReasonText = 111;
constexpr int32_t kRetry = 101;
constexpr int32_t kTitleScreen = 102;

// One word per ObjectColour, in fields of 15 bytes.
constexpr char kColourWords[7][15] = {"grüne",    "gelbe", "orangene",   "rote",
                                      "violette", "blaue", "zyanfarbene"};

void gameOverProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        char text[128];
        lossReasonText(text, sizeof text);
        host.setItemText(kReasonText, text);
        return;
    }
    if (event == DialogEvent::Command && (id == kRetry || id == kTitleScreen))
        host.endDialog(id - 100);
}

}  // namespace

void lossReasonText(char* out, int32_t outSize) {
    const LossReason& r = play.lossReason;
    bool known = r.colour >= 0 && r.colour < 7;
    if (r.kind == LossKind::TooManyMissed && known)
        std::snprintf(out, outSize, "Sie haben zu viele %s Objekte verfehlt!",
                      kColourWords[r.colour]);
    else if (r.kind == LossKind::TooManyDestroyed && known)
        std::snprintf(out, outSize, "Sie haben zu viele %s Objekte zerstört!",
                      kColourWords[r.colour]);
    else
        std::snprintf(out, outSize, "Sie haben alle Ihre Leben verloren!");
}

int32_t showGameOverDialog() {
    return runDialog("GAMEOVER", gameOverProc);
}
