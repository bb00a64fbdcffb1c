/*
 * Shows the quick guide and reports which button closed it. The procedure opens no further help
 * itself; it only ends the dialog with 1 or 2 for the two extra buttons.
 */
#include "config/settings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "res/dialog_ids.h"

int32_t quickHelpAtStart = 0;

namespace {

using namespace quick_help_dialog;

void quickHelpProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        // The box means "don't show", so it is ticked when quickHelp is 0.
        host.checkItem(kDontShowBox, settings.quickHelp == 0);
        // From the menu the help is one menu command away, so only the start-up offers it.
        if (quickHelpAtStart == 0) {
            host.removeItem(kOnlineHelp);
            host.removeItem(kPowerUpHelp);
        }
        return;
    }
    if (event != DialogEvent::Command) return;
    switch (id) {
        case kDontShowBox:
            // Takes effect on the click itself, whichever button closes the dialog afterwards.
            settings.quickHelp = settings.quickHelp == 0 ? 1 : 0;
            host.checkItem(kDontShowBox, settings.quickHelp == 0);
            break;
        case kIdOk:
            host.endDialog(0);
            break;
        case kOnlineHelp:
            host.endDialog(1);
            break;
        case kPowerUpHelp:
            host.endDialog(2);
            break;
        default:
            break;
    }
}

}  // namespace

int32_t showQuickHelpDialog() {
    return runDialog(kTemplate, quickHelpProc);
}
