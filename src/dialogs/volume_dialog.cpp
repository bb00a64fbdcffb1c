#include <cstdio>

#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "config/settings.h"
#include "dialogs/audio_dialogs.h"
#include "dialogs/dialog_common.h"
#include "platform/mixer_gains.h"
#include "res/dialog_ids.h"

namespace {

using namespace volume_dialog;

constexpr int32_t kStep = 5;  // per cent a slider position

struct Opened {
    int32_t effectsVolume, musicVolume;  // what "Abbrechen" puts back
    bool effectsDevice;                  // opened by the dialog, to be heard
    bool musicPlaying;                   // started by the dialog
};
Opened opened;

void showPercent(DialogHost& host, int32_t id, int32_t percent) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%ld %%", static_cast<long>(percent));
    host.setItemText(id, text);
}

void volumeProc(DialogHost& host, DialogEvent event, int32_t id) {
    switch (event) {
        case DialogEvent::Init:
            centreOnScreen(host);
            opened = {settings.effectsVolume, settings.musicVolume, false, false};
            for (const int32_t bar : {kEffectsBar, kMusicBar}) host.setRange(bar, 0, 100 / kStep);
            host.setPosition(kEffectsBar, settings.effectsVolume / kStep);
            host.setPosition(kMusicBar, settings.musicVolume / kStep);
            showPercent(host, kEffectsText, settings.effectsVolume);
            showPercent(host, kMusicText, settings.musicVolume);
            break;
        case DialogEvent::Scroll:
            if (id == kEffectsBar) {
                settings.effectsVolume = host.position(kEffectsBar) * kStep;
                showPercent(host, kEffectsText, settings.effectsVolume);
                setMixerVolumes(settings.effectsVolume, settings.musicVolume);
                // The game is paused, so its device is closed: open it to hear a shot.
                if (settings.soundEffects != 0 && !soundBank.deviceOpen) {
                    openDevice();
                    opened.effectsDevice = soundBank.deviceOpen;
                }
                playEffect(SfxShot);
            } else if (id == kMusicBar) {
                settings.musicVolume = host.position(kMusicBar) * kStep;
                showPercent(host, kMusicText, settings.musicVolume);
                setMixerVolumes(settings.effectsVolume, settings.musicVolume);
                if (!opened.musicPlaying && musicDeviceOpen()) {
                    resumeMusic();
                    opened.musicPlaying = true;
                }
            }
            break;
        case DialogEvent::Command:
            if (id == kIdOk) {
                host.endDialog(1);
            } else if (id == kIdCancel) {
                settings.effectsVolume = opened.effectsVolume;
                settings.musicVolume = opened.musicVolume;
                setMixerVolumes(settings.effectsVolume, settings.musicVolume);
                host.endDialog(0);
            }
            break;
    }
}

}  // namespace

int32_t showVolumeDialog() {
    const int32_t result = runDialog(kTemplate, volumeProc);
    // Back to the pause the dialog found.
    if (opened.musicPlaying) pauseMusic();
    if (opened.effectsDevice) closeDevice();
    opened.musicPlaying = opened.effectsDevice = false;
    return result;
}
