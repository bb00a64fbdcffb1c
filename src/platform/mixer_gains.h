#pragma once
#include <atomic>
#include <cstdint>

// The audio output's gain for each of its two inputs, set by the program and read by the mixer
// where it adds that input (on the audio thread, so atomic). The volume is ours: the same on
// every output, never the sound server's stream volume.
struct MixerGains {
    std::atomic<float> effects{1.0f};
    std::atomic<float> music{1.0f};
};
extern MixerGains mixerGains;

// The player's volumes in per cent (0 to 100) as the two gains. The music sits below the
// effects at full volume, so that a shot is heard over the tune.
void setMixerVolumes(int32_t effectsPercent, int32_t musicPercent);
// The gain of a volume in per cent: squared, so that the slider's middle sounds like half.
float volumeGain(int32_t percent);
constexpr float kMusicTrim = 0.5f;  // about -6 dB
