#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"

int32_t showEndDialog() {
    return runDialog("ENDE", okOnlyDialogProc);
}
