#include <cstdio>

#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/play_state.h"
#include "res/dialog_ids.h"

namespace {

using namespace game_over_dialog;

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
    if (event != DialogEvent::Command) return;
    if (id == kRetry) host.endDialog(1);
    if (id == kTitleScreen) host.endDialog(2);
}

}  // namespace

void lossReasonText(char* out, int32_t outSize) {
    const LossReason& r = play.lossReason;
    bool known = r.colour >= 0 && r.colour < 7;
    if (r.kind == LossKind::TooManyMissed && known)
        (void)std::snprintf(out, outSize, "Sie haben zu viele %s Objekte verfehlt!",
                            kColourWords[r.colour]);
    else if (r.kind == LossKind::TooManyDestroyed && known)
        (void)std::snprintf(out, outSize, "Sie haben zu viele %s Objekte zerstört!",
                            kColourWords[r.colour]);
    else
        (void)std::snprintf(out, outSize, "Sie haben alle Ihre Leben verloren!");
}

int32_t showGameOverDialog() {
    return runDialog(kTemplate, gameOverProc);
}
