// The bitmap font: DejaVu Sans Bold hinted for monochrome, squeezed into the game's glyph widths,
// then shaded from a bright top to a darker foot with a dark outline, all in the neutral ramp so
// that every colour offset lands its glyphs in the right colour's ramp.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"
#include "gfx/text.h"

namespace iface {
namespace {

constexpr int kPixelHeight = 18;
constexpr int kWidestPixelWidth = 15;  // narrower than tall: the glyph widths are tight
constexpr int kNarrowestPixelWidth = 10;
constexpr int kBaseline = 17;  // first row below the capitals
constexpr int kCapTop = 4;

struct GlyphInk {
    int w = 0, h = 0, left = 0, top = 0;  // top: rows above the baseline
    bool bits[32][32] = {};
};

bool renderMono(FT_Face face, int code, int pixelWidth, GlyphInk& ink) {
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth), kPixelHeight);
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    ink = GlyphInk{};
    ink.w = std::min(static_cast<int>(bm.width), 32);
    ink.h = std::min(static_cast<int>(bm.rows), 32);
    ink.left = face->glyph->bitmap_left;
    ink.top = face->glyph->bitmap_top;
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x)
            ink.bits[y][x] = (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
    return true;
}

// The widest rendering whose ink and outline fit the cell; failing that, the narrowest.
bool fitGlyph(FT_Face face, int code, int cellWidth, GlyphInk& ink) {
    for (int pw = kWidestPixelWidth; pw >= kNarrowestPixelWidth; --pw) {
        if (!renderMono(face, code, pw, ink)) return false;
        if (ink.w + 2 <= cellWidth) return true;
    }
    return true;
}

// Neutral ramp step of an ink pixel: bright at the capitals' top, darker toward the foot, with
// a lit upper-left rim and a shaded lower-right rim.
int inkStep(const Mask& ink, int x, int y) {
    const float t = static_cast<float>(y - kCapTop) / (kBaseline - 1 - kCapTop);
    int step = static_cast<int>(22.5f - 10.0f * std::clamp(t, -0.2f, 1.4f));
    if (!ink.inside(x, y - 1)) step += 2;
    if (!ink.inside(x - 1, y)) step += 1;
    if (!ink.inside(x, y + 1)) step -= 2;
    if (!ink.inside(x + 1, y)) step -= 1;
    return clampInt(step, 4, 23);
}

void drawGlyph(FT_Face face, int code) {
    const GlyphEntry& g = GlyphTable[code];
    const int cellX = sheet::kFontOriginX + g.x, cellY = sheet::kFontOriginY + g.y;
    GlyphInk ink;
    if (!fitGlyph(face, code, g.width, ink) || ink.w == 0) return;

    // The ink placed in the cell: centred across, on the common baseline.
    Mask cell;
    cell.resize(g.width, sheet::kGlyphHeight);
    const int x0 = (g.width - ink.w) / 2, y0 = kBaseline - ink.top;
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x)
            if (ink.bits[y][x]) cell.set(x0 + x, y0 + y, 1.0f);

    for (int y = 0; y < cell.h; ++y)
        for (int x = 0; x < cell.w; ++x) {
            int step = -1;
            if (cell.inside(x, y))
                step = inkStep(cell, x, y);
            else if (onOutline(cell, x, y))
                step = 0;
            if (step >= 0) putPixel(cellX + x, cellY + y, pal::ramp(pal::kNeutral, step));
        }
}

}  // namespace

void drawFont() {
    FT_Face face = fontFace(Font::SansBold);
    if (face == nullptr) return;
    constexpr int kRowFirstCode[6] = {32, 64, 96, 160, 192, 224};
    for (int first : kRowFirstCode)
        for (int code = first; code < first + 32; ++code) {
            // Spaces stay empty; 127 is a control code with nothing to show.
            if (code == 32 || code == 160 || code == 127) continue;
            drawGlyph(face, code);
        }
}

}  // namespace iface
