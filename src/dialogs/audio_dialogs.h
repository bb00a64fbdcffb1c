#pragma once
#include <cstdint>

// "SOUND": effects on or off and what a new effect does while another sounds. Works on copies
// and writes the settings only on "OK"; 1 "OK", 0 "Abbrechen".
int32_t showSoundDialog();

// "MUSIK": no music, a MIDI file or audio-CD tracks. Changes the settings while open and puts
// them back on "Abbrechen"; 1 "OK" (which also sets the music's current track), 0 "Abbrechen".
int32_t showMusicDialog();

// "Lautstärke": the effects' and the music's volume, heard while the sliders move (a shot for
// the effects, the level's music if it is prepared); 1 "OK" keeps them, 0 "Abbrechen" puts
// them back.
int32_t showVolumeDialog();
