#pragma once
// The player's fighter as a small solid model, ray-marched into 37 x 37 pictures: the lean
// frames, and the first frames of the wreck.
#include <cstdint>

#include "assetgen/sprites_render.h"

namespace sprites {

enum class ShipPart : uint8_t { None, Hull, Engine, Nozzle, Trim, Canopy, Flame };

// One rendered ship: for every pixel of the 37 x 37 cell its part (None = transparent) and the
// fractional ramp step of that part's colours.
struct ShipPicture {
    ShipPart part[37][37];
    double step[37][37];
};

struct ShipPose {
    double roll = 0;      // radians about the length axis; positive: the right wing rises
                          // toward the viewer, the ship leaning left
    double spin = 0;      // radians turned counter-clockwise in the picture (the tumbling wreck)
    bool flames = true;   // the engines burn
    bool broken = false;  // the right wing torn off, the canards gone
};

// Renders the ship in that pose into the 37 x 37 cell.
void renderShip(const ShipPose& pose, ShipPicture& out);

// The palette index of a rendered pixel at sheet point (x, y).
uint8_t shipPixelIndex(ShipPart part, double step, int x, int y);

// The bank of lean frame v = -5..5.
double shipRoll(int v);

}  // namespace sprites
