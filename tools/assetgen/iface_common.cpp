// Shared tools of the interface artwork.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assetgen/iface_art.h"

#ifndef TOVRIN_FONT_DIR
// Used only when the build sets no directory of its own. It has no trailing slash because
// fontFace() adds one.
#define TOVRIN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace iface {

// A state of 0 maps to itself, so the state must start non-zero or each draw gives 0.
uint32_t Rng::next() {
    // xorshift32: tiny, fast and the same everywhere.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
int Rng::below(int n) {
    // Gives 0 .. n - 1; for n of 0 or less it gives 0 without advancing the state, so such a call
    // leaves the later sequence unchanged.
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n));
}
double Rng::unit() {
    // The upper 24 bits over 2^24: the result can be 0 but stays below 1.
    return (next() >> 8) / 16777216.0;
}

// Keeps no state: a value depends on position and seed alone, not on drawing order. The unsigned
// arithmetic makes negative coordinates and overflow wrap in a defined way.
double hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

double bayer4(int x, int y) {
    constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step centres the 16 thresholds between 1/32 and 31/32, so neither 0 nor 1 occurs.
    // For x = 1, y = 0 the entry is 8, giving 8.5 / 16 = 0.53125.
    return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

namespace {
int wrap(int v, int n) {
    // C++'s % keeps the sign, hence the second round: for v = -1, n = 64 it goes -1, 63, 63. n
    // must be positive.
    return ((v % n) + n) % n;
}
double smooth(double t) {
    // Maps 0 to 0 and 1 to 1 with zero slope at both, so the noise shows no crease at cell
    // borders.
    return t * t * (3 - 2 * t);
}
}  // namespace

// Blends the hashed values of the four surrounding lattice corners. Since the corners wrap, the
// pattern repeats every cell * cellsX pixels across and cell * cellsY down.
double tileNoise(double x, double y, int cell, int cellsX, int cellsY, uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    // floor, not a plain cast: a cast would round -0.5 up to 0 and leave a negative fraction for
    // smooth().
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    auto v = [&](int cx, int cy) { return hash01(wrap(cx, cellsX), wrap(cy, cellsY), seed); };
    const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Sums octaves of half the strength and half the cell size each. Doubling the cell counts keeps
// the period while the halving is exact: 8 x 64, 4 x 128 and 2 x 256 all repeat after 512 pixels.
// The loop must run at least once, so octaves and cell have to be 1 or more, or the weight stays
// 0.
double tileFbm(double x, double y, int cell, int cellsX, int cellsY, int octaves, uint32_t seed) {
    double sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        // Each octave gets its own seed, so the layers don't repeat one another's lattice values.
        sum += amp * tileNoise(x, y, cell, cellsX, cellsY, seed + 977u * o);
        weight += amp;
        amp *= 0.5;
        cell /= 2;
        cellsX *= 2;
        cellsY *= 2;
    }
    return sum / weight;
}

void Mask::resize(int width, int height) {
    w = width;
    h = height;
    v.assign(static_cast<size_t>(w) * h, 0.0f);
}
// Reads beyond the edge give 0, which lets the distance and slope code below look at neighbours
// without bounds checks.
float Mask::at(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[static_cast<size_t>(y) * w + x];
}
// Writes beyond the edge are dropped, so paste() and carve() may place a shape partly outside the
// target.
void Mask::set(int x, int y, float value) {
    if (x >= 0 && y >= 0 && x < w && y < h) v[static_cast<size_t>(y) * w + x] = value;
}

FT_FaceRec_* fontFace(Font font) {
    static FT_Library library = nullptr;
    static FT_Face faces[3] = {nullptr, nullptr, nullptr};
    static bool tried[3] = {false, false, false};
    static const char* const kFiles[3] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf",
                                          "DejaVuSansCondensed-Bold.ttf"};
    // The enum's value is the index, so kFiles must stay in the order of Font.
    const int i = static_cast<int>(font);
    if (tried[i]) return faces[i];
    // Marked before the attempt, so a font that fails is reported once and later calls quietly
    // return null.
    tried[i] = true;
    if (library == nullptr && FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "tovrin-assetgen: cannot start FreeType\n");
        return nullptr;
    }
    const std::string path = std::string(TOVRIN_FONT_DIR) + "/" + kFiles[i];
    if (FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0) {
        std::fprintf(stderr, "tovrin-assetgen: cannot read the font %s\n", path.c_str());
        faces[i] = nullptr;
    }
    return faces[i];
}

// Draws the text ss times too large, averages each ss x ss block into a coverage of 0 .. 1 and
// crops to the ink. False means there is no font; text without ink gives true and an empty mask.
bool renderText(Mask& out, const std::u32string& text, Font font, int pixelWidth, int pixelHeight,
                int supersample, float shear, int letterSpacing) {
    FT_Face face = fontFace(font);
    out.resize(0, 0);
    if (face == nullptr) return false;
    const int ss = std::max(1, supersample);
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth * ss),
                       static_cast<FT_UInt>(pixelHeight * ss));
    // 16.16 fixed point, 0x10000 being 1. The second entry moves x by shear times the height above
    // the baseline, so a positive shear leans the tops to the right.
    FT_Matrix slant = {0x10000, static_cast<FT_Fixed>(shear * 65536.0f), 0, 0x10000};
    FT_Set_Transform(face, &slant, nullptr);

    // Big enough for any string here; trimmed to the ink afterwards.
    const int hiH = pixelHeight * ss * 2;
    // Three quarters down the buffer: 16 pixels at ss = 4 give 128 rows with the baseline at 96,
    // leaving 32 for descenders.
    const int baseline = pixelHeight * ss * 3 / 2;
    int hiW = 0;
    for (char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING) == 0)
            hiW += static_cast<int>(face->glyph->advance.x >> 6) + letterSpacing * ss;
    }
    // The pen starts half a height in, which leaves one and a half heights on the right for
    // slanted or overhanging ink.
    hiW += pixelHeight * ss * 2;
    std::vector<uint8_t> hi(static_cast<size_t>(hiW) * hiH, 0);
    int pen = pixelHeight * ss / 2;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous != 0 && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += static_cast<int>(k.x >> 6);
        }
        previous = index;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int left = pen + face->glyph->bitmap_left, top = baseline - face->glyph->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = left + static_cast<int>(col), y = top + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= hiW || y >= hiH) continue;
                uint8_t& p = hi[static_cast<size_t>(y) * hiW + x];
                // Slanted or kerned glyph boxes can overlap; taking the maximum stops a box's
                // empty corner from erasing its neighbour's ink.
                p = std::max(p, bm.buffer[r * bm.pitch + col]);
            }
        pen += static_cast<int>(face->glyph->advance.x >> 6) + letterSpacing * ss;
    }
    // The face is cached and shared, and drawFont() loads glyphs from one too, so the slant must
    // not stay on it.
    FT_Set_Transform(face, nullptr, nullptr);

    // Reduce to pixels, then trim to the ink.
    Mask full;
    // The division drops a last partial block, which keeps the block reads below inside the
    // buffer.
    full.resize(hiW / ss, hiH / ss);
    // Starts as an inverted box; x1 still at -1 after the loop means no ink was found.
    int x0 = full.w, y0 = full.h, x1 = -1, y1 = -1;
    for (int y = 0; y < full.h; ++y)
        for (int x = 0; x < full.w; ++x) {
            int sum = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i)
                    sum += hi[static_cast<size_t>(y * ss + j) * hiW + x * ss + i];
            const float c = sum / (255.0f * ss * ss);
            full.set(x, y, c);
            if (c > 0.02f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    if (x1 < 0) return true;
    out.resize(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.set(x - x0, y - y0, full.at(x, y));
    return true;
}

Mask threshold(const Mask& coverage) {
    Mask m;
    m.resize(coverage.w, coverage.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) m.set(x, y, coverage.at(x, y) >= 0.5f ? 1.0f : 0.0f);
    return m;
}

// Tries sizes downward and keeps the first whose ink fits. The search starts at twice maxH because
// the nominal size exceeds the height of the ink. If even size 6 is too big, that rendering is
// returned anyway, so the result can exceed the limits.
Mask fitText(const std::u32string& text, Font font, int maxW, int maxH, float shear,
             int letterSpacing, float squeeze) {
    Mask m;
    for (int h = 2 * maxH; h >= 6; --h) {
        const int w = std::max(4, static_cast<int>(std::lround(h * squeeze)));
        // Without a font the mask comes back empty; drawWord() checks for that width of 0.
        if (!renderText(m, text, font, w, h, 4, shear, letterSpacing)) return m;
        if (m.w <= maxW && m.h <= maxH) break;
    }
    return threshold(m);
}

// Two-pass distance transform: steps cost 1 straight and 1.4142 diagonally. A border pixel gets 1,
// and the centre of a solid 3 x 3 mask gets 2.
Mask insideDistance(const Mask& shape) {
    Mask d;
    d.resize(shape.w, shape.h);
    const float big = 1e6f;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) d.set(x, y, shape.inside(x, y) ? big : 0.0f);
    // Outside the mask counts as outside the shape: at() gives 0 there.
    auto relax = [&](int x, int y, int dx, int dy, float cost) {
        const float n = d.at(x + dx, y + dy) + cost;
        if (n < d.at(x, y)) d.set(x, y, n);
    };
    // Downward pass: the left and upper neighbours are already updated when a pixel reads them.
    // The second pass runs in reverse to bring in distances from the right and below.
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            if (d.at(x, y) == 0.0f) continue;
            relax(x, y, -1, 0, 1.0f);
            relax(x, y, 0, -1, 1.0f);
            relax(x, y, -1, -1, 1.4142f);
            relax(x, y, 1, -1, 1.4142f);
        }
    for (int y = d.h - 1; y >= 0; --y)
        for (int x = d.w - 1; x >= 0; --x) {
            if (d.at(x, y) == 0.0f) continue;
            relax(x, y, 1, 0, 1.0f);
            relax(x, y, 0, 1, 1.0f);
            relax(x, y, 1, 1, 1.4142f);
            relax(x, y, -1, 1, 1.4142f);
        }
    return d;
}

// Gives -1 .. 1 per inside pixel: 0 on flat faces, positive on slopes facing the upper left,
// negative on those facing away. width must be above 0.
Mask bevelLight(const Mask& shape, float width) {
    const Mask dist = insideDistance(shape);
    Mask height;
    height.resize(shape.w, shape.h);
    for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x) {
            const float t = std::min(dist.at(x, y) / width, 1.0f);
            height.set(x, y, std::sqrt(t * (2.0f - t)));  // a rounded shoulder
        }
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
    Mask light;
    light.resize(shape.w, shape.h);
    for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x) {
            if (!shape.inside(x, y)) continue;
            // The height runs 0 .. 1, so the slope is scaled by width to get back to pixel units.
            const float gx = (height.at(x + 1, y) - height.at(x - 1, y)) * 0.5f * width;
            const float gy = (height.at(x, y + 1) - height.at(x, y - 1)) * 0.5f * width;
            const float nx = -gx, ny = -gy, nz = 1.0f;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            const float dot = (nx * lx + ny * ly + nz * lz) / len;
            // A flat face has dot == lz, hence 0. The two sides are scaled separately because
            // there is less range above lz than below it.
            float v = dot >= lz ? (dot - lz) / (1.0f - lz) : (dot - lz) / (lz + 0.6f);
            light.set(x, y, std::clamp(v, -1.0f, 1.0f));
        }
    return light;
}

void fillDisc(Mask& m, float cx, float cy, float r) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) m.set(x, y, 1.0f);
        }
}

void strokeSegment(Mask& m, Point a, Point b, float halfWidth) {
    const float vx = b.x - a.x, vy = b.y - a.y;
    // The floor avoids a division by zero when both ends coincide; the stroke then becomes a round
    // dot.
    const float len2 = std::max(vx * vx + vy * vy, 1e-6f);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float px = x + 0.5f - a.x, py = y + 0.5f - a.y;
            // Clamping to the segment's ends gives the stroke round caps.
            const float t = std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f);
            const float dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= halfWidth * halfWidth) m.set(x, y, 1.0f);
        }
}

void strokeEllipse(Mask& m, float cx, float cy, float rx, float ry, float halfWidth, float tilt) {
    const float c = std::cos(tilt), s = std::sin(tilt);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float u = dx * c + dy * s, v = -dx * s + dy * c;
            // Distance to the ellipse, approximated through its normalised radius.
            const float e = std::sqrt(u * u / (rx * rx) + v * v / (ry * ry));
            const float gx = u / (rx * rx), gy = v / (ry * ry);
            // Dividing |e - 1| by this gradient turns it into pixels, exactly so for a circle:
            // with radius 22, a point at 23 has e - 1 = 1/22 and gradient 1/22, so distance 1.
            const float grad = std::sqrt(gx * gx + gy * gy) / std::max(e, 1e-6f);
            if (std::abs(e - 1.0f) / std::max(grad, 1e-6f) <= halfWidth) m.set(x, y, 1.0f);
        }
}

void fillPolygon(Mask& m, const std::vector<Point>& corners) {
    const size_t n = corners.size();
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            bool in = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Point& a = corners[i];
                const Point& b = corners[j];
                // The one-sided comparison counts a corner shared by two edges once and skips
                // horizontal edges, so b.y - a.y is never 0 here. Toggling per crossing also
                // handles concave outlines such as the star.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            if (in) m.set(x, y, 1.0f);
        }
}

void paste(Mask& into, const Mask& shape, int ox, int oy) {
    for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x)
            if (shape.inside(x, y)) into.set(ox + x, oy + y, 1.0f);
}

void carve(Mask& from, const Mask& shape, int ox, int oy) {
    for (int y = 0; y < shape.h; ++y)
        for (int x = 0; x < shape.w; ++x)
            if (shape.inside(x, y)) from.set(ox + x, oy + y, 0.0f);
}

// Diagonal contact counts, so the outline closes around corners. The pixel itself must lie outside
// the shape.
bool onOutline(const Mask& shape, int x, int y) {
    if (shape.inside(x, y)) return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (shape.inside(x + dx, y + dy)) return true;
    return false;
}

void fillRect(const SheetRect& r, uint8_t index) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) putPixel(x, y, index);
}

int clampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace iface
