#include "store/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace {

// Length of the well-formed sequence at p (1 to 4), or 0 when the bytes there are not one;
// *code gets the character.
int sequenceAt(const unsigned char* p, uint32_t* code) {
    const unsigned char b = p[0];
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    int n = 0;
    uint32_t c = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;  // also stops at the terminator
        c = c << 6 | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past the last character are not text.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return n;
}

bool isControl(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

int cleanText(const char* in, char* out, std::size_t outSize, int maxChars) {
    if (outSize == 0) return 0;
    std::size_t used = 0;
    int chars = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in != nullptr ? in : "");
    while (*p != 0 && chars < maxChars) {
        uint32_t code = 0;
        const int n = sequenceAt(p, &code);
        if (n == 0) {
            ++p;
            continue;
        }
        if (!isControl(code)) {
            if (used + static_cast<std::size_t>(n) > outSize - 1) break;
            std::memcpy(out + used, p, static_cast<std::size_t>(n));
            used += static_cast<std::size_t>(n);
            ++chars;
        }
        p += n;
    }
    out[used] = 0;
    return chars;
}
