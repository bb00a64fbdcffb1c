#include "gfx/text.h"

#include <array>

#include "gfx/blitters.h"
#include "gfx/sheet_map.h"

namespace {

// Glyph widths of the six font rows: codes 32-127, then 160-255.
constexpr int32_t kGlyphWidths[6][32] = {
    {6,  6,  9,  12, 10, 16, 13, 4,  6,  6,  8, 11, 4,  7,  4,  7,
     11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 5, 5,  11, 11, 11, 12},
    {19, 13, 13, 13, 13, 12, 11, 14, 13, 5,  11, 13, 11, 15, 13, 14,
     12, 14, 13, 12, 11, 13, 12, 18, 12, 12, 12, 7,  7,  7,  10, 12},
    {5,  10, 11, 10, 11, 10, 7,  11, 11, 5,  6,  10, 5, 16, 11, 11,
     11, 11, 8,  10, 7,  11, 10, 14, 10, 10, 10, 8,  5, 8,  12, 6},
    {6, 6,  11, 12, 11, 11, 5,  12, 8, 16, 7, 10, 11, 7,  16, 12,
     7, 11, 7,  7,  5,  10, 12, 6,  7, 7,  7, 10, 16, 16, 16, 12},
    {14, 14, 14, 14, 14, 14, 19, 13, 12, 12, 12, 12, 5,  6,  7,  8,
     13, 13, 14, 14, 14, 14, 14, 10, 15, 12, 12, 12, 12, 13, 12, 11},
    {10, 10, 10, 10, 10, 10, 16, 10, 10, 10, 10, 10, 5,  6,  6,  8,
     11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 10, 11, 10},
};
constexpr int32_t kRowFirstCode[6] = {32, 64, 96, 160, 192, 224};

// The table in font-area coordinates: each row's glyphs side by side with one pixel between.
constexpr std::array<GlyphEntry, 256> buildFontAreaGlyphs() {
    std::array<GlyphEntry, 256> table{};
    for (int32_t r = 0; r < 6; ++r) {
        // Glyph positions are running sums of the widths: the space lies at x = 1 and is 6 wide,
        // so '!' starts at 8. Changing one width moves the rest of its row.
        int32_t x = 1;
        for (int32_t i = 0; i < 32; ++i) {
            const int32_t w = kGlyphWidths[r][i];
            table[kRowFirstCode[r] + i] = {x, 1 + 23 * r, w};
            x += w + 1;
        }
    }
    // Control codes and the unused 128-159 draw as a space.
    for (int32_t c = 0; c < 32; ++c) table[c] = table[' '];
    for (int32_t c = 128; c < 160; ++c) table[c] = table[' '];
    return table;
}

constexpr std::array<GlyphEntry, 256> kFontAreaGlyphs = buildFontAreaGlyphs();
static_assert(kFontAreaGlyphs[' '].x == 1 && kFontAreaGlyphs[' '].width == 6);

bool glyphsShifted = false;

}  // namespace

// Constant-initialised, so no other file's start-up code can see it unset.
#define GLYPH(n) kFontAreaGlyphs[n]
#define GLYPHS4(n) GLYPH(n), GLYPH((n) + 1), GLYPH((n) + 2), GLYPH((n) + 3)
#define GLYPHS16(n) GLYPHS4(n), GLYPHS4((n) + 4), GLYPHS4((n) + 8), GLYPHS4((n) + 12)
#define GLYPHS64(n) GLYPHS16(n), GLYPHS16((n) + 16), GLYPHS16((n) + 32), GLYPHS16((n) + 48)
constinit GlyphEntry GlyphTable[256] = {GLYPHS64(0), GLYPHS64(64), GLYPHS64(128), GLYPHS64(192)};
#undef GLYPHS64
#undef GLYPHS16
#undef GLYPHS4
#undef GLYPH

const int32_t TextColourTable[9] = {48, 96, 168, 24, 120, 72, 144, 0, -6};

void shiftGlyphTableToSheet() {
    // A second shift would add the origin again and move the space from x = 481 to 961.
    if (glyphsShifted) return;
    glyphsShifted = true;
    for (GlyphEntry& g : GlyphTable) {
        g.x += sheet::kFontOriginX;
        g.y += sheet::kFontOriginY;
    }
}

int32_t textWidth(const char* text) {
    int32_t total = 0;
    if (text == nullptr) return 0;
    // Without the cast, codes from 128 up could be negative where char is signed and index before
    // the table.
    for (const char* p = text; *p != 0; ++p) total += GlyphTable[static_cast<uint8_t>(*p)].width;
    return total;
}

namespace {

// The glyphs side by side from x; only the columns in [clipLeft, clipRight) are drawn.
void drawRun(const char* text, int32_t x, int32_t top, int32_t colourOffset, int32_t clipLeft,
             int32_t clipRight) {
    for (const char* p = text; *p != 0; ++p) {
        const GlyphEntry& g = GlyphTable[static_cast<uint8_t>(*p)];
        BlitTinted(g.x, g.y, g.width, sheet::kGlyphHeight, x, top, colourOffset, clipLeft,
                   clipRight);
        // The advance is the bare width; the one-pixel gap in the sheet is not part of it.
        x += g.width;
    }
}

}  // namespace

void DrawTextCentred(const char* text, int32_t top, int32_t centreX, int32_t colourOffset,
                     int32_t halfWidth) {
    if (text == nullptr) return;
    // Rounds half the width up, so a text 41 wide starts 21 left of centreX. The clip range is 2 *
    // halfWidth columns wide and, like the text, leans one column left.
    const int32_t x = centreX - (textWidth(text) + 1) / 2;
    drawRun(text, x, top, colourOffset, centreX - halfWidth - 1, centreX + halfWidth - 1);
}

void DrawTextLeft(const char* text, int32_t left, int32_t top, int32_t colourOffset) {
    if (text == nullptr) return;
    // 320 is the width of the back buffer; longer text is cut off there.
    drawRun(text, left, top, colourOffset, 0, 320);
}

void DrawTextRight(const char* text, int32_t right, int32_t top, int32_t colourOffset) {
    if (text == nullptr) return;
    const char* end = text;
    while (*end != 0) ++end;
    // Working back from the last glyph saves measuring the text first. The column at right itself
    // stays free: "10" with right = 100 puts '0' at 89 and '1' at 78. An empty text draws nothing.
    int32_t x = right;
    for (const char* p = end; p != text;) {
        --p;
        const GlyphEntry& g = GlyphTable[static_cast<uint8_t>(*p)];
        x -= g.width;
        BlitTinted(g.x, g.y, g.width, sheet::kGlyphHeight, x, top, colourOffset, 0, 320);
    }
}
