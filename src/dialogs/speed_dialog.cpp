#include <cstdio>

#include "config/settings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "platform/help_host.h"
#include "res/dialog_ids.h"

namespace {

using namespace speed_dialog;

// "ho&ch" is 3 ticks a frame, "&mittel" 2, "&niedrig" 1.
int32_t radioOfTicks(int32_t ticks) {
    // One tick gives kLow and three give kLow - 2; ticksOfRadio is the same formula turned round.
    return kLow + 1 - ticks;
}
int32_t ticksOfRadio(int32_t id) {
    return kLow + 1 - id;
}

// What "Abbrechen" puts back.
struct SavedSpeed {
    int32_t gameSpeed, gameSpeedUT, perfDisplay, shadows, backText;
};
SavedSpeed saved;

// An edited settings file may hold zeros; the dialog divides by them.
int32_t divisor(int32_t v) {
    return v < 1 ? 1 : v;
}

// A higher position means a shorter frame: 0 gives 66 ms, 3 gives 48 and 6 gives 30.
int32_t speedForPosition(int32_t position) {
    return (6 - position) * 6 + 30;
}

// In 64 bits, so that no stored value can overflow; the trackbar keeps it in 0..6.
int32_t openingPosition(int32_t gameSpeed) {
    // The division drops the remainder, so 48 and 50 both open at 3, while 10 works out as 9 and
    // is held at 6.
    int64_t p = 6 - (static_cast<int64_t>(gameSpeed) - 30) / 6;
    return static_cast<int32_t>(p < 0 ? 0 : p > 6 ? 6 : p);
}

void fillFpsText(DialogHost& host) {
    char text[64];
    (void)std::snprintf(text, sizeof text, "ca. %ld Frames pro Sekunde",
                        static_cast<long>(1000 / divisor(settings.gameSpeed)));
    host.setItemText(kFpsText, text);
}

void fillTimingText(DialogHost& host) {
    char text[64];
    (void)std::snprintf(text, sizeof text, "Timing: %ld ms/%ld ms",
                        static_cast<long>(settings.gameSpeed),
                        static_cast<long>(settings.gameSpeed / divisor(settings.gameSpeedUT)));
    host.setItemText(kTimingText, text);
}

int32_t& flagOfBox(int32_t id) {
    if (id == kPerformanceBox) return settings.perfDisplay;
    if (id == kShadowsBox) return settings.shadows;
    // Every other id ends up here, so the caller must let through only the three boxes.
    return settings.backText;
}

void speedProc(DialogHost& host, DialogEvent event, int32_t id) {
    switch (event) {
        case DialogEvent::Init:
            centreOnScreen(host);
            host.setRange(kSpeedBar, 0, 6);
            host.setPosition(kSpeedBar, openingPosition(settings.gameSpeed));
            fillFpsText(host);
            fillTimingText(host);
            if (settings.gameSpeedUT >= 1 && settings.gameSpeedUT <= 3)
                host.checkItem(radioOfTicks(settings.gameSpeedUT), true);
            host.checkItem(kPerformanceBox, settings.perfDisplay != 0);
            host.checkItem(kShadowsBox, settings.shadows != 0);
            host.checkItem(kBackTextBox, settings.backText != 0);
            saved = {settings.gameSpeed, settings.gameSpeedUT, settings.perfDisplay,
                     settings.shadows, settings.backText};
            break;
        case DialogEvent::Scroll:
            if (id != kSpeedBar) break;
            settings.gameSpeed = speedForPosition(host.position(kSpeedBar));
            fillFpsText(host);
            fillTimingText(host);
            break;
        case DialogEvent::Command:
            if (id >= kHigh && id <= kLow) {
                settings.gameSpeedUT = ticksOfRadio(id);
                host.checkItem(id, true);
                fillTimingText(host);
            } else if (id == kPerformanceBox || id == kShadowsBox || id == kBackTextBox) {
                int32_t& flag = flagOfBox(id);
                flag = flag == 0 ? 1 : 0;
                host.checkItem(id, flag != 0);
            } else if (id == kIdOk) {
                settings.gameSpeed = speedForPosition(host.position(kSpeedBar));
                int32_t ms = settings.gameSpeed / divisor(settings.gameSpeedUT);
                settings.gameSpeedMS = ms < 1 ? 1 : ms;
                host.endDialog(1);
            } else if (id == kIdCancel) {
                settings.gameSpeed = saved.gameSpeed;
                settings.gameSpeedUT = saved.gameSpeedUT;
                settings.perfDisplay = saved.perfDisplay;
                settings.shadows = saved.shadows;
                settings.backText = saved.backText;
                host.endDialog(0);
            } else if (id == kIdHelp) {
                helpHost.keyword("Geschwindigkeit");  // the dialog stays open
            }
            break;
    }
}

}  // namespace

int32_t showSpeedDialog() {
    return runDialog(kTemplate, speedProc);
}
