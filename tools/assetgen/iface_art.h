#pragma once
// Shared tools of the interface artwork: a seeded generator, tileable noise, coverage masks
// rendered with FreeType, a bevel shader, and the families of pictures drawn by each file.
#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/sheet_canvas.h"

struct FT_FaceRec_;

namespace iface {

// A small seeded generator, so every picture comes out the same on every run.
struct Rng {
    uint32_t state;
    uint32_t next();
    int below(int n);  // 0 .. n - 1
    double unit();     // [0, 1)
};

// A hash of a lattice point: [0, 1).
double hash01(int x, int y, uint32_t seed);

// Value noise on a lattice of cellsX x cellsY cells of `cell` pixels, wrapping around, so the
// noise tiles with the period cellsX * cell by cellsY * cell. Result in [0, 1].
double tileNoise(double x, double y, int cell, int cellsX, int cellsY, uint32_t seed);

// Several octaves of tileNoise, each with half the cell size; the period stays that of the
// first octave as long as the cell size stays a whole number.
double tileFbm(double x, double y, int cell, int cellsX, int cellsY, int octaves, uint32_t seed);

// An ordered-dither threshold in [0, 1), repeating every 4 pixels both ways.
double bayer4(int x, int y);

// A grey-level picture: coverage or height, 0 outside.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    void resize(int width, int height);
    float at(int x, int y) const;
    void set(int x, int y, float value);
    bool inside(int x, int y) const { return at(x, y) >= 0.5f; }
};

// The DejaVu fonts the artwork is set in.
enum class Font { SansBold, Sans, SansCondensedBold };

// The face of a font, loaded once; nullptr (after a message) when it cannot be read.
FT_FaceRec_* fontFace(Font font);

// A string laid out on its baseline and rendered anti-aliased at `supersample` times the given
// pixel size, then reduced to coverage per pixel. The mask is tight around the ink; `shear`
// slants it to the right by that many pixels per row. Returns false if the font cannot be read.
bool renderText(Mask& out, const std::u32string& text, Font font, int pixelWidth, int pixelHeight,
                int supersample = 4, float shear = 0.0f, int letterSpacing = 0);

// Shapes stamped into a mask (1 inside), tested at pixel centres.
struct Point {
    float x, y;
};
void fillDisc(Mask& m, float cx, float cy, float r);
void strokeSegment(Mask& m, Point a, Point b, float halfWidth);
void strokeEllipse(Mask& m, float cx, float cy, float rx, float ry, float halfWidth,
                   float tilt = 0.0f);
void fillPolygon(Mask& m, const std::vector<Point>& corners);
void paste(Mask& into, const Mask& shape, int ox, int oy);  // adds the shape's inside
void carve(Mask& from, const Mask& shape, int ox, int oy);  // removes it

// Pixels of a mask that are at least half covered, as 1, others 0.
Mask threshold(const Mask& coverage);

// The largest rendering of a text that fits maxW x maxH, thresholded; `squeeze` narrows the
// letters (pixel width over pixel height).
Mask fitText(const std::u32string& text, Font font, int maxW, int maxH, float shear = 0.0f,
             int letterSpacing = 0, float squeeze = 1.0f);

// Chamfer distance from every inside pixel to the nearest outside pixel, in pixels.
Mask insideDistance(const Mask& shape);

// Light on a bevelled shape: for every inside pixel, how much its surface faces the light from
// the upper left (-1 dark .. +1 bright); a bevel `width` pixels wide around a flat top.
Mask bevelLight(const Mask& shape, float width);

// The 8-neighbourhood ring just outside a shape.
bool onOutline(const Mask& shape, int x, int y);

void fillRect(const SheetRect& r, uint8_t index);
int clampInt(int v, int lo, int hi);

// The interface's picture families.
void drawFont();
void drawFramePieces();
void drawMenuHighlights();
void drawPauseVeil();
void drawBoxPictures();
void drawLogo();
void drawBackTexts();
void drawBackgrounds();
void drawPanelTextures();
void drawPanelPieces();
void drawWeaponPieces();

}  // namespace iface
