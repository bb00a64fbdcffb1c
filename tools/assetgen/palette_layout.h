#pragma once
#include <cstdint>

#include "gfx/graphics_sheet.h"

// How the sheet's 256 colours are laid out. 0-9 and 246-255 are the display's static colours
// (0 is also the transparent index), so pictures use 10-245 only.
//
// Text is tinted by adding an offset to the glyph's indices (red +24, green +48, blue +72,
// yellow +96, violet +120, cyan +144, orange +168, and -6 for the ninth frame colour), so the
// colours come as ramps of 24 entries, dark to bright, each exactly 24 after the one before:
//   10-15   a darker run-in of the neutral ramp (where -6 lands)
//   16-39   neutral steel: the glyphs' own colours
//   40-63   red        64-87  green     88-111  blue     112-135 yellow
//   136-159 violet     160-183 cyan     184-207 orange
// The balls of each ObjectColour are shaded in that colour's ramp.
//   208-223 hot colours: engine flames, sparks and explosions (dark red to white)
//   224-245 the shade ramp: backgrounds and panel textures, bright at 224 and darkening to 245;
//           a shadow moves an index 1-8 steps toward 245.
namespace pal {

constexpr int kRampLength = 24;
constexpr int kNeutralRunIn = 10;
constexpr int kNeutral = 16;
constexpr int kRed = 40;
constexpr int kGreen = 64;
constexpr int kBlue = 88;
constexpr int kYellow = 112;
constexpr int kViolet = 136;
constexpr int kCyan = 160;
constexpr int kOrange = 184;
constexpr int kHot = 208;
constexpr int kHotLength = 16;
constexpr int kShade = 224;
constexpr int kShadeLength = 22;  // 224..245

// The ramp start of each ObjectColour (green, yellow, orange, red, violet, blue, cyan).
constexpr int kObjectRamp[7] = {kGreen, kYellow, kOrange, kRed, kViolet, kBlue, kCyan};

// Index of step s (0 dark .. 23 bright) of a ramp.
constexpr uint8_t ramp(int start, int s) {
    return static_cast<uint8_t>(start + (s < 0 ? 0 : (s > 23 ? 23 : s)));
}

// Shade ramp step: 0 brightest (224) .. 21 darkest (245).
constexpr uint8_t shade(int s) {
    return static_cast<uint8_t>(kShade + (s < 0 ? 0 : (s > 21 ? 21 : s)));
}

// Fills all 256 entries (static colours at both ends).
void buildPalette(PaletteEntry out[256]);

}  // namespace pal
