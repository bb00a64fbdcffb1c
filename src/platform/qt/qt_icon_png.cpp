#include "platform/qt/qt_icon_png.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kLargestSide = 1024;

uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes a row's filter in place; `above` is the row above, already undone (null for the first).
bool unfilter(uint8_t type, uint8_t* row, const uint8_t* above, std::size_t bytes,
              std::size_t bpp) {
    if (type > 4) return false;
    for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = above != nullptr ? above[i] : 0;
        const int upLeft = above != nullptr && i >= bpp ? above[i - bpp] : 0;
        int add = 0;
        if (type == 1) add = left;
        if (type == 2) add = up;
        if (type == 3) add = (left + up) / 2;
        if (type == 4) add = paeth(left, up, upLeft);
        row[i] = static_cast<uint8_t>(row[i] + add);
    }
    return true;
}

struct Inflater {
    z_stream z{};
    bool ready = inflateInit(&z) == Z_OK;
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

}  // namespace

bool qtIconPngSize(const uint8_t* data, std::size_t size, QSize& out) {
    // The signature, then the header chunk's length and type, then its width and height.
    if (size < 24 || std::memcmp(data, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t width = readU32(data + 16), height = readU32(data + 20);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
    out = QSize(static_cast<int>(width), static_cast<int>(height));
    return true;
}

bool qtDecodeIconPng(const uint8_t* data, std::size_t size, QImage& out) {
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    Inflater inflater;
    if (!inflater.ready) return false;
    z_stream& z = inflater.z;
    uint32_t width = 0, height = 0;
    std::size_t bpp = 0;
    std::vector<uint8_t> raw;  // the filtered rows, each behind its filter byte
    bool streamEnded = false;  // its check sum read and right
    std::size_t at = sizeof kSignature;
    for (bool ended = false; !ended;) {
        if (size - at < 12) return false;
        const uint32_t length = readU32(data + at);
        if (length > size - at - 12) return false;
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (at != sizeof kSignature || length != 13) return false;
            width = readU32(body);
            height = readU32(body + 4);
            const uint8_t depth = body[8], colour = body[9];
            bpp = colour == 6 ? 4 : colour == 2 ? 3 : 0;
            if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
                depth != 8 || bpp == 0 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            raw.resize(static_cast<std::size_t>(height) * (1 + width * bpp));
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (raw.empty() || streamEnded) return false;
            z.next_in = const_cast<Bytef*>(body);
            z.avail_in = length;
            z.next_out = raw.data() + z.total_out;
            z.avail_out = static_cast<uInt>(raw.size() - z.total_out);
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return false;
            streamEnded = r == Z_STREAM_END;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            return false;  // a chunk the picture cannot be read without
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    if (!streamEnded || z.total_out != raw.size()) return false;

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull()) return false;
    const std::size_t stride = 1 + static_cast<std::size_t>(width) * bpp;
    const uint8_t* above = nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + y * stride;
        if (!unfilter(row[0], row + 1, above, stride - 1, bpp)) return false;
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        const uint8_t* p = row + 1;
        for (uint32_t x = 0; x < width; ++x, p += bpp)
            to[x] = qRgba(p[0], p[1], p[2], bpp == 4 ? p[3] : 255);
        above = row + 1;
    }
    out = std::move(image);
    return true;
}
