#include "platform/date_host.h"
#include "platform/file_dialog_host.h"
#include "platform/help_host.h"
#include "platform/joystick_host.h"
#include "platform/media_host.h"
#include "platform/mixer_gains.h"
#include "platform/surface_host.h"
#include "platform/timer_host.h"
#include "platform/wave_host.h"
#include "platform/window_host.h"

// The layer's tables; main.cpp or a test fills them before the window is created. Each header
// says which entries are required and gives the optional ones their no-op defaults, so that
// these start with them, as does every reset to Host{}.
WindowHost windowHost{};
TimerHost timerHost{};
JoystickHost joystickHost{};
HelpHost helpHost{};
WaveHost waveHost{};
MediaHost mediaHost{};
FileDialogHost fileDialogHost{};
DateHost dateHost{};
SurfaceHost surfaceHost{};

MixerGains mixerGains;

float volumeGain(int32_t percent) {
    const float p = static_cast<float>(percent < 0 ? 0 : percent > 100 ? 100 : percent) / 100.0f;
    return p * p;
}

void setMixerVolumes(int32_t effectsPercent, int32_t musicPercent) {
    mixerGains.effects.store(volumeGain(effectsPercent), std::memory_order_relaxed);
    mixerGains.music.store(kMusicTrim * volumeGain(musicPercent), std::memory_order_relaxed);
}
