#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

// Decodes the PNG form the window icons are written in (8 bits per channel, truecolour with or
// without alpha, not interlaced, any row filters) into `out` (ARGB32), without the toolkit's
// image readers: they load every image plugin (and libjpeg) before they read a PNG. False for
// anything else (another PNG form, a damaged or truncated file, a picture over 1024 pixels
// square); `out` is then left as it was.
bool qtDecodeIconPng(const uint8_t* data, std::size_t size, QImage& out);
// The width and height in a PNG's header (of any PNG form, up to 1024 pixels square), without
// decoding it; false for what is no such PNG.
bool qtIconPngSize(const uint8_t* data, std::size_t size, QSize& out);
