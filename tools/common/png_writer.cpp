#include "common/png_writer.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// A stored deflate block holds at most 65535 bytes.
constexpr size_t kStoredBlockMax = 65535;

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
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    putBigEndian32(out, pngCrc32(out.data() + typeAt, size + 4));
}

}  // namespace

uint32_t pngCrc32(const uint8_t* data, size_t size, uint32_t crc) {
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t zlibAdler32(const uint8_t* data, size_t size, uint32_t adler) {
    constexpr uint32_t kBase = 65521;
    // 5552 is the longest run whose sums cannot overflow 32 bits before the reduction.
    constexpr size_t kRun = 5552;
    uint32_t a = adler & 0xFFFF;
    uint32_t b = adler >> 16;
    while (size > 0) {
        size_t n = size < kRun ? size : kRun;
        size -= n;
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        data += n;
        a %= kBase;
        b %= kBase;
    }
    return (b << 16) | a;
}

namespace {

// Both colour types share everything but the bytes per pixel and the IHDR colour type.
std::vector<uint8_t> encodePng(const uint8_t* pixels, int32_t width, int32_t height, int channels,
                               uint8_t colourType) {
    std::vector<uint8_t> out;
    if (pixels == nullptr || width <= 0 || height <= 0) return out;
    const uint64_t rowBytes = 1 + channels * static_cast<uint64_t>(width);  // filter byte + pixels
    const uint64_t rawBytes = rowBytes * static_cast<uint64_t>(height);
    const uint64_t blocks = (rawBytes + kStoredBlockMax - 1) / kStoredBlockMax;
    if (rawBytes + 5 * blocks + 6 > kMaxRawBytes) return out;

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(static_cast<size_t>(rawBytes + 5 * blocks + 64));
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

    // The zlib stream goes straight into one IDAT chunk; its length and CRC are filled in after.
    const size_t lengthAt = out.size();
    putBigEndian32(out, 0);
    const size_t typeAt = out.size();
    out.insert(out.end(), {'I', 'D', 'A', 'T'});
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // no preset dictionary, fastest; (0x78 << 8 | 0x01) % 31 == 0

    uint32_t adler = 1;
    uint64_t left = rawBytes;
    int32_t row = 0;
    uint64_t inRow = 0;  // bytes of the current row already written
    while (left > 0) {
        const size_t n = left < kStoredBlockMax ? static_cast<size_t>(left) : kStoredBlockMax;
        left -= n;
        out.push_back(left == 0 ? 1 : 0);  // BFINAL on the last block, BTYPE 00 (stored)
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        const size_t dataAt = out.size();
        // Blocks cut across rows wherever 65535 falls.
        size_t need = n;
        while (need > 0) {
            if (inRow == 0) {
                out.push_back(0);
                --need;
                inRow = 1;
                continue;
            }
            const uint64_t rowLeft = rowBytes - inRow;
            const size_t take = rowLeft < need ? static_cast<size_t>(rowLeft) : need;
            const uint8_t* src = pixels + static_cast<size_t>(row) * (rowBytes - 1) + (inRow - 1);
            out.insert(out.end(), src, src + take);
            need -= take;
            inRow += take;
            if (inRow == rowBytes) {
                inRow = 0;
                ++row;
            }
        }
        adler = zlibAdler32(out.data() + dataAt, n, adler);
    }
    putBigEndian32(out, adler);

    const size_t dataSize = out.size() - typeAt - 4;
    for (int k = 0; k < 4; ++k)
        out[lengthAt + k] = static_cast<uint8_t>(static_cast<uint32_t>(dataSize) >> (24 - 8 * k));
    putBigEndian32(out, pngCrc32(out.data() + typeAt, dataSize + 4));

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
