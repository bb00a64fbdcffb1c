#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"

namespace {

void endProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init)
        centreOnScreen(host);
    else if (event == DialogEvent::Command && id == kIdOk)
        host.endDialog(1);
}

}  // namespace

int32_t showEndDialog() {
    return runDialog("ENDE", endProc);
}
