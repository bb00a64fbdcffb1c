#include "config/settings.h"
#include "dialogs/audio_dialogs.h"
#include "dialogs/dialog_common.h"
#include "platform/help_host.h"
#include "res/dialog_ids.h"

namespace {

using namespace sound_dialog;

struct SoundCopy {
    int32_t soundEffects, soundEffWhen;
};
SoundCopy copy;

void enablePolicies(DialogHost& host) {
    // Runs from the policy caption to the last button, so these ids must stay consecutive. The
    // chosen policy is kept while its button is disabled.
    for (int32_t id = kPolicyText; id <= kDrop; ++id) host.enableItem(id, copy.soundEffects != 0);
}

void soundProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        copy = {settings.soundEffects, settings.soundEffWhen};
        host.checkItem(kEffectsBox, copy.soundEffects != 0);
        // A policy from an edited file outside 0..4 marks no button.
        if (copy.soundEffWhen >= 0 && copy.soundEffWhen <= kDrop - kCutRunning)
            host.checkItem(kCutRunning + copy.soundEffWhen, true);
        enablePolicies(host);
        return;
    }
    if (event != DialogEvent::Command) return;
    if (id == kEffectsBox) {
        copy.soundEffects = copy.soundEffects == 0 ? 1 : 0;
        host.checkItem(kEffectsBox, copy.soundEffects != 0);
        enablePolicies(host);
    } else if (id >= kCutRunning && id <= kDrop) {
        copy.soundEffWhen = id - kCutRunning;
        host.checkItem(id, true);
    } else if (id == kIdOk) {
        settings.soundEffects = copy.soundEffects;
        settings.soundEffWhen = copy.soundEffWhen;
        host.endDialog(1);
    } else if (id == kIdCancel) {
        host.endDialog(0);
    } else if (id == kIdHelp) {
        helpHost.keyword("Soundeffekte");  // the dialog stays open
    }
}

}  // namespace

int32_t showSoundDialog() {
    return runDialog(kTemplate, soundProc);
}
