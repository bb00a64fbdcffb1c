// The framed box's bevelled metal pieces, the title menu's highlight bars with the separator they
// share, and the pause veil.
#include <cmath>
#include <cstdlib>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

// The frame's cross-section, outer edge to inner edge: a dark rim, a bevel up to a broad convex
// face with an engraved line along its middle, a bevel down and a dark rim. It reads the same
// from both sides, because one horizontal piece serves the top and the bottom edge (and one
// vertical piece both sides) unflipped; lit from above (horizontal) or from the left (vertical).
constexpr int kProfileStep[16] = {1, 17, 21, 18, 15, 14, 13, 6, 17, 12, 11, 10, 9, 7, 5, 1};

int profileStep(int d) {
    return kProfileStep[clampInt(d, 0, 15)];
}

// Where two pieces of an edge meet: a thin joint, its far wall lit and its near wall shaded.
int jointShift(int along) {
    if (along == 0) return -6;
    if (along == 1) return 2;
    if (along == 15) return -2;
    return 0;
}

int edgeStep(int across, int along) {
    int step = profileStep(across);
    if (across >= 1 && across <= 14) step += jointShift(along);
    return clampInt(step, 1, 23);
}

int frameRamp(int colour) {
    if (colour < 7) return pal::kObjectRamp[colour];
    return colour == 7 ? pal::kNeutral : pal::kNeutralRunIn;  // 8: the darker steel of text 8
}

// A corner is mitred: each pixel belongs to the edge it lies nearer to, the diagonal to both.
// fromTop/fromLeft: distances to the outer horizontal and vertical edge of this corner.
int cornerStep(int fromTop, int fromSide) {
    if (fromTop < fromSide) return profileStep(fromTop);
    if (fromSide < fromTop) return profileStep(fromSide);
    return (profileStep(fromTop) + profileStep(fromSide) + 1) / 2 - 1;
}

// A round boss over the corner's mitre, lit from the upper left; -1 outside it. x, y: the
// pixel in the piece.
int bossStep(int x, int y) {
    const float dx = x - 7.5f, dy = y - 7.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > 4.3f) return -1;
    if (d > 3.4f) return 2;
    return clampInt(static_cast<int>(std::lround(15.0f - 2.2f * (dx + dy))), 6, 23);
}

int cornerPixel(int x, int y, int fromTop, int fromSide) {
    const int boss = bossStep(x, y);
    return boss >= 0 ? boss : cornerStep(fromTop, fromSide);
}

void drawFramePiecesOfColour(int k) {
    const int ramp = frameRamp(k);
    auto put = [&](sheet::FramePiece piece, int x, int y, int step) {
        const SheetRect r = sheet::framePiece(k, piece);
        putPixel(r.x + x, r.y + y, pal::ramp(ramp, step));
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            put(sheet::HorizontalEdge, x, y, edgeStep(y, x));
            put(sheet::VerticalEdge, x, y, edgeStep(x, y));
            put(sheet::TopLeft, x, y, cornerPixel(x, y, y, x));
            put(sheet::TopRight, x, y, cornerPixel(x, y, y, 15 - x));
            put(sheet::BottomLeft, x, y, cornerPixel(x, y, 15 - y, x));
            put(sheet::BottomRight, x, y, cornerPixel(x, y, 15 - y, 15 - x));
        }
}

// The menu highlight: a rounded inset bar, 143 wide, built of a top (4 rows), a middle that
// repeats (10 rows) and a bottom (4 rows). Look A's outer rows double as the separator line:
// dark top row, mid row, light bottom row: an engraved groove lit from above.
struct HighlightLook {
    int fillRamp;
    int fillStep;  // the bar's body at its middle
    int edgeDark;  // neutral steps of the rim
    int edgeMid;
    int edgeLight;
};

constexpr HighlightLook kLooks[2] = {
    {pal::kBlue, 9, 2, 12, 19},  // A: hover, a cool glow
    {pal::kBlue, 4, 0, 7, 15},   // B: pressed, sunk deeper and darker
};

constexpr int kBarWidth = 143;
constexpr int kCornerRadius = 4;

// Columns cut away at each rounded end, by distance from the bar's top or bottom (0 .. 3).
int endInset(int fromEdge) {
    constexpr int kInset[4] = {3, 1, 1, 0};
    return fromEdge < 4 ? kInset[fromEdge] : 0;
}

// The body's step across the bar: brighter in the middle, fading toward both ends, dithered
// between neighbouring steps. The dither's period of 2 rows divides every piece's height, so
// stacked pieces continue it.
int fillStep(const HighlightLook& look, int x, int y) {
    const float t = std::abs(x - (kBarWidth - 1) * 0.5f) / ((kBarWidth - 1) * 0.5f);
    const float v = look.fillStep + 5.0f * (1.0f - t * t);
    return static_cast<int>(std::floor(v + (((x + y) & 1) ? 0.25f : 0.75f)));
}

// Rows of the whole bar counted from its top (0..3) or bottom (0..3); -1: a middle row. `row`
// is the row in its piece: every piece starts on an even row of the bar.
uint8_t highlightPixel(const HighlightLook& look, int x, int row, int fromTop, int fromBottom) {
    const int fromEnd = x < kBarWidth - 1 - x ? x : kBarWidth - 1 - x;
    const int edge = fromTop >= 0 ? fromTop : (fromBottom >= 0 ? fromBottom : kCornerRadius);
    if (fromEnd < endInset(edge)) return 0;
    const bool rimEnd = fromEnd == endInset(edge);
    if (fromTop == 0) return pal::ramp(pal::kNeutral, look.edgeDark);
    if (fromBottom == 0) return pal::ramp(pal::kNeutral, look.edgeLight);
    if (fromTop == 1) return pal::ramp(pal::kNeutral, look.edgeMid);
    if (rimEnd) {
        // The rounded ends: shaded on the left (the inset's wall facing away), lit on the right.
        return pal::ramp(pal::kNeutral, x < kBarWidth / 2 ? look.edgeDark + 2 : look.edgeLight);
    }
    int step = fillStep(look, x, row);
    if (fromTop == 2) step -= 3;  // the upper rim's shadow inside the inset
    if (fromBottom == 1) step += 2;
    return pal::ramp(look.fillRamp, step);
}

}  // namespace

void drawFramePieces() {
    for (int k = 0; k < 9; ++k) drawFramePiecesOfColour(k);
}

void drawMenuHighlights() {
    for (int a = 0; a < 2; ++a) {
        const HighlightLook& look = kLooks[a];
        const SheetRect top = sheet::menuHighlightTop(a);
        const SheetRect mid = sheet::menuHighlightMiddle(a);
        const SheetRect bottom = sheet::menuHighlightBottom(a);
        for (int x = 0; x < kBarWidth; ++x) {
            for (int y = 0; y < top.h; ++y)
                putPixel(top.x + x, top.y + y, highlightPixel(look, x, y, y, -1));
            for (int y = 0; y < mid.h; ++y)
                putPixel(mid.x + x, mid.y + y, highlightPixel(look, x, y, -1, -1));
            for (int y = 0; y < bottom.h; ++y)
                putPixel(bottom.x + x, bottom.y + y,
                         highlightPixel(look, x, y, -1, bottom.h - 1 - y));
        }
    }
}

void drawPauseVeil() {
    // Every other pixel darkened: the frozen field shows through, dimmed.
    const SheetRect r = sheet::kPauseVeil;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            putPixel(r.x + x, r.y + y, ((x + y) & 1) ? 0 : pal::shade(21));
}

}  // namespace iface
