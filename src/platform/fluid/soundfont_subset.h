#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_source.h"

// A SoundFont as one tune needs it: the presets of the programs the tune selects (in every bank)
// and their instruments, read by FluidSynth as if they were the whole file. FluidSynth keeps some
// 2 KB for each zone of every preset it loads; the tunes use a handful of a General MIDI font's
// presets, so this saves most of its hydra. The sample data stays where it is in the file and is
// read from there, as FluidSynth asks for it.
struct SoundFontSubset {
    uint64_t kept = 0;          // the file's bytes [0, kept) are read as they are,
    uint8_t riffSize[4] = {};   // but for the RIFF form's size,
    std::vector<uint8_t> tail;  // and these follow: the presets' LIST pdta
    uint64_t size() const { return kept + tail.size(); }
};

// The new preset data (the sub-chunks of a LIST pdta, without its header) for the presets whose
// program is set in `programs`, from the sub-chunks of one; false when the data is damaged or
// holds none of them. The sample headers stay whole, so sample numbers keep their meaning.
bool subsetPresetData(const uint8_t* pdta, size_t size, const std::bitset<128>& programs,
                      std::vector<uint8_t>* out);

// The subset of the SoundFont file; false when it is no SoundFont whose preset data comes last
// (then FluidSynth reads the whole file).
bool makeSoundFontSubset(const FileSource& file, const std::bitset<128>& programs,
                         SoundFontSubset* subset);

// n bytes of the subset from offset (the file's or the tail's), false past its end.
bool readSoundFontSubset(const SoundFontSubset& subset, const FileSource& file, uint64_t offset,
                         void* dst, size_t n);
