/*
 * Shows the program information, with okOnlyDialogProc handling placement and the OK button.
 */
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "res/dialog_ids.h"

int32_t showInfoDialog() {
    return runDialog(info_dialog::kTemplate, okOnlyDialogProc);
}
