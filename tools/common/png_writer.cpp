#include "common/png_writer.h"

#include <zlib.h>

#include <cstdio>

namespace {

// Keeps the whole file comfortably inside what a 32-bit chunk length and the readers allow.
constexpr uint64_t kMaxRawBytes = 0x7FFF0000u;

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Appends one chunk: length, type, data, CRC over type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    putBigEndian32(
        out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(size + 4))));
}

// Both colour types share everything but the bytes per pixel and the IHDR colour type.
std::vector<uint8_t> encodePng(const uint8_t* pixels, int32_t width, int32_t height, int channels,
                               uint8_t colourType) {
    std::vector<uint8_t> out;
    if (pixels == nullptr || width <= 0 || height <= 0) return out;
    const uint64_t pixelBytes = channels * static_cast<uint64_t>(width);
    const uint64_t rawBytes = (1 + pixelBytes) * static_cast<uint64_t>(height);
    if (compressBound(static_cast<uLong>(rawBytes)) > kMaxRawBytes) return out;

    // Every row with filter 0 (none): level 9 alone already takes the flat art to a few percent.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(rawBytes));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint8_t* row = pixels + static_cast<size_t>(y) * pixelBytes;
        raw.insert(raw.end(), row, row + pixelBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return out;

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(packedSize + 64);
    out.insert(out.end(), kSignature, kSignature + 8);

    uint8_t header[13];
    for (int k = 0; k < 4; ++k) {
        header[k] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * k));
        header[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * k));
    }
    header[8] = 8;  // bits per sample
    header[9] = colourType;
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering (every row uses filter 0, none)
    header[12] = 0;  // no interlace
    putChunk(out, "IHDR", header, sizeof header);
    putChunk(out, "IDAT", packed.data(), packedSize);
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

bool writeFile(const char* path, const std::vector<uint8_t>& png) {
    if (png.empty() || path == nullptr) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);  // no half-written picture left behind
    return ok;
}

}  // namespace

std::vector<uint8_t> encodePngRgb(const uint8_t* rgb, int32_t width, int32_t height) {
    return encodePng(rgb, width, height, 3, 2);  // truecolour
}

std::vector<uint8_t> encodePngRgba(const uint8_t* rgba, int32_t width, int32_t height) {
    return encodePng(rgba, width, height, 4, 6);  // truecolour with alpha
}

bool writePngRgb(const char* path, const uint8_t* rgb, int32_t width, int32_t height) {
    return writeFile(path, encodePngRgb(rgb, width, height));
}

bool writePngRgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
    return writeFile(path, encodePngRgba(rgba, width, height));
}
