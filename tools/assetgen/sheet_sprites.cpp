#include "assetgen/sheet_canvas.h"

void drawSpriteArt() {}
