#pragma once
#include "platform/sdl/sdl_media.h"

// Audio CDs through libcdio: the default drive, or the drive or disc image (.cue/.bin, .nrg,
// .toc) that `deviceName` names at each open. The digital audio is read from the disc on a
// thread of its own and played through the program's audio output.
extern const MediaDriver cdioAudioDriver;
void cdioAudioSetDeviceName(const char* (*deviceName)());

// The open device's music input (tests pull from it directly); null when none is open.
const struct MusicSource* cdioAudioSource();
