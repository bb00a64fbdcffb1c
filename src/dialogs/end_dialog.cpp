/*
 * Shows the closing dialog, leaving placement and OK to okOnlyDialogProc.
 */
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "res/dialog_ids.h"

int32_t showEndDialog() {
    return runDialog(end_dialog::kTemplate, okOnlyDialogProc);
}
