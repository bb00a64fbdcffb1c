#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "platform/sdl/sdl_media.h"

// MIDI files on FluidSynth with the system's General MIDI SoundFont, rendered into the program's
// audio output. The end notice is posted when the file's last tick is reached, and the tune is
// started again at once, so a loop has no gap.
extern const MediaDriver fluidMidiDriver;

// The last tick of a Standard MIDI File (the latest end of its tracks), or -1 when the file is
// not one we can play; with `programs`, also the programs its program changes select. Exposed for
// the fuzzer and the tests.
int32_t midiFileLastTick(const uint8_t* data, size_t size, std::bitset<128>* programs = nullptr);

// Where the Standard MIDI File lies in a file's bytes: the whole file when it begins with MThd,
// or the "data" chunk of a RIFF "RMID" form (a .rmi), found as the wave reader finds its chunks:
// other chunks skipped with their pad bytes, every size checked against the form and the file.
// False when it is neither.
bool midiFileBody(const uint8_t* data, size_t size, size_t* offset, size_t* length);

// The open device's music input (tests pull from it directly); null when none is open.
const struct MusicSource* fluidMidiSource();
// The tick the open device's player has reached (tests check where a resume goes on); -1 when
// none is open.
int32_t fluidMidiTick();
