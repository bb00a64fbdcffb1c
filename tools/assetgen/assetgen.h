#pragma once
#include <string>

// Each writer puts its files into the data directory and returns false (after a one-line message
// on standard error) when it cannot. Every output is the same, byte for byte, on every run.
bool writeGraphicsSheet(const std::string& dataDir);  // TVGfx.dat and sheet-preview.png
bool writeSoundEffects(const std::string& dataDir);   // TVSnd1.dat .. TVSnd7.dat
bool writeMusic(const std::string& dataDir);          // tovrin.mid
bool writeIcon(const std::string& dataDir);           // tovrin-16.png .. tovrin-256.png
// After the sheet: help/powerup-0.png .. powerup-11.png and help/ball-0.png .. ball-6.png.
bool writeHelpPictures(const std::string& dataDir);
