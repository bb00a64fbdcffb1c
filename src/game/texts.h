#pragma once
#include <array>
#include <cstddef>

// The renderer draws Windows-1252 bytes, one glyph per byte. German texts stay readable UTF-8 in
// the source and are turned into Windows-1252 at compile time, once.
template <std::size_t N>
struct Cp1252Text {
    std::array<char, N> bytes{};
    constexpr const char* c_str() const { return bytes.data(); }
};

constexpr std::size_t cp1252Length(const char* utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; utf8[i] != 0; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// Code points U+0080..U+00FF map to the same byte; a few others to their Windows-1252 slot
// (only the ones German texts use); anything else becomes '?'.
constexpr char cp1252Byte(unsigned cp) {
    if (cp < 0x100) return static_cast<char>(cp);
    switch (cp) {
        case 0x20AC:
            return static_cast<char>(0x80);  // euro sign
        case 0x201E:
            return static_cast<char>(0x84);  // low double quote
        case 0x2026:
            return static_cast<char>(0x85);  // ellipsis
        case 0x2013:
            return static_cast<char>(0x96);  // en dash
        case 0x2014:
            return static_cast<char>(0x97);  // em dash
        case 0x201C:
            return static_cast<char>(0x93);  // left double quote
        case 0x201D:
            return static_cast<char>(0x94);  // right double quote
        default:
            return '?';
    }
}

template <std::size_t N>
constexpr auto toCp1252(const char (&utf8)[N]) {
    Cp1252Text<N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < N && utf8[i] != 0;) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07u;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0Fu;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1Fu;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i + 1 < N; ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
        out.bytes[o++] = cp1252Byte(cp);
    }
    out.bytes[o] = 0;
    return out;
}

// Windows-1252 back to UTF-8, for the simulator's JSON and for test messages. Writes at most
// outSize bytes including the terminator.
void cp1252ToUtf8(const char* in, char* out, std::size_t outSize);
