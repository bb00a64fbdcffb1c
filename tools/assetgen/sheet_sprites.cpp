// The sprite half of the graphics sheet; each family lives in its own sprites_*.cpp.
#include "assetgen/sheet_canvas.h"
#include "assetgen/sprites_render.h"

void drawSpriteArt() {
    sprites::drawBalls();
    sprites::drawBallFrames();
    sprites::drawShots();
    sprites::drawRangeMarkers();
    sprites::drawShip();
    sprites::drawShipWreck();
    sprites::drawPowerUps();
    sprites::drawShieldIcons();
}
