#pragma once
#include <cstdint>

#include "game/play_state.h"
#include "platform/wave_host.h"

// The game step asks for the effects 0 to 6 (SoundEffect); these two are second copies, reached
// only as alternates.
constexpr int32_t SfxShotCopy = 7;
constexpr int32_t SfxObjectHitCopy = 8;
constexpr int32_t kEffectSlots = 9;

struct EffectSlot {
    char fileName[15];
    int32_t loaded;
    uint8_t* format;  // the whole "fmt " chunk; slot 0's is the device format
    uint32_t formatSize;
    uint8_t* samples;  // the whole "data" chunk
    WaveHeader header;
    int32_t important;  // cuts whatever is running under policies 1 and 2
    int32_t playing;    // written to the device and not yet seen done
    int32_t alternate;  // slot holding a second copy of the same sound, or -1
};

struct SoundBank {
    EffectSlot slots[kEffectSlots];
    bool deviceOpen;
};

extern SoundBank soundBank;

// Reads every slot not yet loaded from `directory` (the game's data directory). A file that is
// missing or not a proper PCM wave file leaves its slot unloaded for the next call to try again.
void loadEffects(const char* directory);
// Opened on every resume of the frame clock, closed on every pause; only while effects are on.
void openDevice();
void closeDevice();
void stopAll();
// At most one effect starts per call; what happens while another sounds is settings.soundEffWhen.
// Allocates nothing and touches no file.
void playEffect(int32_t effect);

// Back to the built-in table with nothing loaded and the device closed (tests). Frees the buffers.
void resetSoundBank();
