#pragma once
#include <cstdint>

// Writes an 8-bit RGB PNG (no compression library needed). rgb holds width x height x 3 bytes,
// rows top to bottom. Returns false when the file cannot be written.
bool writePngRgb(const char* path, const uint8_t* rgb, int32_t width, int32_t height);
