// The background lettering: markings painted on the scrolling floor, slightly raised and worn.
// They lie in the lighter half of the shade ramp, so the sprites' shadows darken them too.
#include <cmath>

#include "assetgen/iface_art.h"
#include "assetgen/palette_layout.h"

namespace iface {
namespace {

constexpr float kPi = 3.14159265f;

Mask blank(int image) {
    Mask m;
    m.resize(sheet::kBackTextImages[image].w, sheet::kBackTextImages[image].h);
    return m;
}

void pasteCentred(Mask& into, const Mask& shape, int cy) {
    paste(into, shape, (into.w - shape.w) / 2, cy - shape.h / 2);
}

// A planet's outline with its ring passing in front.
Mask planetMark() {
    Mask m = blank(0);
    const float cx = m.w / 2.0f, cy = m.h / 2.0f;
    Mask disc;
    disc.resize(m.w, m.h);
    fillDisc(disc, cx, cy, 24.5f);
    Mask hole;
    hole.resize(m.w, m.h);
    fillDisc(hole, cx, cy, 20.5f);
    carve(disc, hole, 0, 0);
    paste(m, disc, 0, 0);
    Mask ring;
    ring.resize(m.w, m.h);
    strokeEllipse(ring, cx, cy, 37.0f, 10.0f, 2.2f, -0.35f);
    // A gap around the ring where it crosses the planet in front, so the two read apart.
    Mask gap;
    gap.resize(m.w, m.h);
    strokeEllipse(gap, cx, cy, 37.0f, 10.0f, 4.2f, -0.35f);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float v =
                -(x + 0.5f - cx) * std::sin(-0.35f) + (y + 0.5f - cy) * std::cos(-0.35f);
            if (v > 0 && gap.inside(x, y) && !ring.inside(x, y)) m.set(x, y, 0.0f);
        }
    paste(m, ring, 0, 0);
    return m;
}

// Two chevrons pointing down the field.
Mask chevronMark() {
    Mask m = blank(1);
    const float cx = m.w / 2.0f;
    for (int k = 0; k < 2; ++k) {
        const float top = 6.0f + 30.0f * k;
        fillPolygon(m, {{cx - 36, top},
                        {cx, top + 24},
                        {cx + 36, top},
                        {cx + 36, top + 11},
                        {cx, top + 35},
                        {cx - 36, top + 11}});
    }
    return m;
}

// A target crosshair.
Mask crosshairMark() {
    Mask m = blank(2);
    const float cx = m.w / 2.0f, cy = m.h / 2.0f;
    strokeEllipse(m, cx, cy, 22.0f, 22.0f, 1.6f);
    strokeEllipse(m, cx, cy, 10.0f, 10.0f, 1.2f);
    strokeSegment(m, {cx - 37, cy}, {cx - 14, cy}, 1.6f);
    strokeSegment(m, {cx + 14, cy}, {cx + 37, cy}, 1.6f);
    strokeSegment(m, {cx, cy - 29}, {cx, cy - 14}, 1.6f);
    strokeSegment(m, {cx, cy + 14}, {cx, cy + 29}, 1.6f);
    fillDisc(m, cx, cy, 2.5f);
    return m;
}

// Two lines of stencil lettering.
Mask twoLines(int image, const std::u32string& upper, const std::u32string& lower, int upperH) {
    Mask m = blank(image);
    const Mask a = fitText(upper, Font::SansCondensedBold, m.w - 4, upperH, 0, 1);
    const Mask b = fitText(lower, Font::SansBold, m.w - 4, m.h - upperH - 6, 0, 2);
    paste(m, a, (m.w - a.w) / 2, 2);
    paste(m, b, (m.w - b.w) / 2, m.h - 2 - b.h);
    return m;
}

Mask oneLine(int image, const std::u32string& text, int spacing) {
    Mask m = blank(image);
    const Mask t = fitText(text, Font::SansBold, m.w - 6, m.h - 6, 0, spacing);
    pasteCentred(m, t, m.h / 2);
    return m;
}

// A four-pointed star with a small ring around its heart.
Mask starMark() {
    Mask m = blank(5);
    const float cx = m.w / 2.0f, cy = m.h / 2.0f;
    std::vector<Point> star;
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4 - kPi / 2;
        const float r = (i % 2 == 0) ? (i % 4 == 0 ? 17.5f : 26.0f) : 5.0f;
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    fillPolygon(m, star);
    return m;
}

// A landing pad: a ring with an H inside.
Mask padMark() {
    Mask m = blank(6);
    const float cx = m.w / 2.0f, cy = m.h / 2.0f;
    strokeEllipse(m, cx, cy, 27.0f, 27.0f, 2.4f);
    const Mask h = fitText(U"H", Font::SansBold, 30, 30);
    pasteCentred(m, h, m.h / 2);
    return m;
}

// A plate with a sector number.
Mask sectorPlate() {
    Mask m = blank(9);
    Mask frame;
    frame.resize(m.w, m.h);
    fillPolygon(frame, {{8, 3},
                        {m.w - 3.0f, 3},
                        {m.w - 3.0f, m.h - 9.0f},
                        {m.w - 9.0f, m.h - 3.0f},
                        {3, m.h - 3.0f},
                        {3, 8}});
    Mask inner;
    inner.resize(m.w, m.h);
    fillPolygon(inner, {{10, 7},
                        {m.w - 7.0f, 7},
                        {m.w - 7.0f, m.h - 11.0f},
                        {m.w - 11.0f, m.h - 7.0f},
                        {7, m.h - 7.0f},
                        {7, 10}});
    carve(frame, inner, 0, 0);
    paste(m, frame, 0, 0);
    const Mask digits = fitText(U"07", Font::SansBold, m.w - 30, m.h - 20, 0, 3);
    pasteCentred(m, digits, m.h / 2);
    return m;
}

// A ship's silhouette from above, pointing up the field.
Mask shipMark() {
    Mask m = blank(10);
    const float cx = m.w / 2.0f;
    fillPolygon(m, {{cx, 2},
                    {cx + 6, 18},
                    {cx + 36, 40},
                    {cx + 36, 47},
                    {cx + 8, 42},
                    {cx + 11, 53},
                    {cx - 11, 53},
                    {cx - 8, 42},
                    {cx - 36, 47},
                    {cx - 36, 40},
                    {cx - 6, 18}});
    Mask canopy;
    canopy.resize(m.w, m.h);
    fillPolygon(canopy, {{cx, 14}, {cx + 3, 24}, {cx - 3, 24}});
    carve(m, canopy, 0, 0);
    return m;
}

// Paint: raised by a pixel, lit along its upper-left edges, worn in places.
void paint(int image, const Mask& shape) {
    const SheetRect r = sheet::kBackTextImages[image];
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            // The outermost ring stays clear, so the image never shows a hard edge.
            if (x == 0 || y == 0 || x == r.w - 1 || y == r.h - 1) continue;
            if (!shape.inside(x, y)) continue;
            const double wear = tileFbm(x + 37.0 * image, y, 8, 64, 64, 3, 701u);
            if (wear > 0.8) continue;
            int step = 9;
            if (!shape.inside(x - 1, y - 1) || !shape.inside(x, y - 1))
                step = 6;
            else if (!shape.inside(x + 1, y + 1) || !shape.inside(x, y + 1))
                step = 12;
            if (wear > 0.7) step += 2;
            putPixel(r.x + x, r.y + y, pal::shade(step));
        }
}

}  // namespace

void drawBackTexts() {
    paint(0, planetMark());
    paint(1, chevronMark());
    paint(2, crosshairMark());
    paint(3, twoLines(3, U"SEKTOR", U"7", 16));
    paint(4, oneLine(4, U"X-7", 1));
    paint(5, starMark());
    paint(6, padMark());
    paint(7, oneLine(7, U"TOVRIN", 6));
    paint(8, oneLine(8, U"ZONE 7", 3));
    paint(9, sectorPlate());
    paint(10, shipMark());
}

}  // namespace iface
