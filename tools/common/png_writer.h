#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Writes an 8-bit RGB PNG, compressed with zlib at level 9. rgb holds width x height x 3 bytes,
// rows top to bottom. Returns false when the file cannot be written.
bool writePngRgb(const char* path, const uint8_t* rgb, int32_t width, int32_t height);

// The same PNG in memory; empty when the size is not positive or too large for one file.
std::vector<uint8_t> encodePngRgb(const uint8_t* rgb, int32_t width, int32_t height);

// The same two for 8-bit RGBA (colour type 6, straight alpha): width x height x 4 bytes.
bool writePngRgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height);
std::vector<uint8_t> encodePngRgba(const uint8_t* rgba, int32_t width, int32_t height);
