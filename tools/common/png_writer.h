#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Writes an 8-bit RGB PNG (no compression library needed). rgb holds width x height x 3 bytes,
// rows top to bottom. Returns false when the file cannot be written.
bool writePngRgb(const char* path, const uint8_t* rgb, int32_t width, int32_t height);

// The same PNG in memory; empty when the size is not positive or too large for one file.
// The image data is deflate-stored (no compression), so the output is exact and cheap to check.
std::vector<uint8_t> encodePngRgb(const uint8_t* rgb, int32_t width, int32_t height);

// The same two for 8-bit RGBA (colour type 6, straight alpha): width x height x 4 bytes.
bool writePngRgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height);
std::vector<uint8_t> encodePngRgba(const uint8_t* rgba, int32_t width, int32_t height);

// The two checksums of the format: the chunk CRC (ISO-HDLC, as in zlib's crc32) and the zlib
// stream's Adler-32. Each continues from a previous value, so data can be fed in pieces.
uint32_t pngCrc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t zlibAdler32(const uint8_t* data, size_t size, uint32_t adler = 1);
