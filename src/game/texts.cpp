/*
 * Turns Windows-1252 text into UTF-8 byte by byte, looking up 0x80..0x9F in a table and taking
 * other bytes as their own code points.
 */
#include "game/texts.h"

namespace {
// Windows-1252 0x80..0x9F; 0 marks the five unassigned codes.
constexpr unsigned short kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

void cp1252ToUtf8(const char* in, char* out, std::size_t outSize) {
    // With no room even for the terminator, nothing is written.
    if (outSize == 0) return;
    std::size_t o = 0;
    for (std::size_t i = 0; in[i] != 0; ++i) {
        unsigned c = static_cast<unsigned char>(in[i]);
        unsigned cp = c;
        // Byte 0x80 becomes U+20AC, which takes the three bytes E2 82 AC; unassigned codes become
        // '?'.
        if (c >= 0x80 && c < 0xA0) cp = kHighControls[c - 0x80] ? kHighControls[c - 0x80] : '?';
        char buf[3];
        std::size_t n = 0;
        if (cp < 0x80) {
            buf[n++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            buf[n++] = static_cast<char>(0xC0 | (cp >> 6));
            buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            buf[n++] = static_cast<char>(0xE0 | (cp >> 12));
            buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
        // A character goes in whole or not at all, with one byte kept for the terminator, so cut
        // text remains valid UTF-8.
        if (o + n + 1 > outSize) break;
        for (std::size_t k = 0; k < n; ++k) out[o++] = buf[k];
    }
    out[o] = 0;
}
