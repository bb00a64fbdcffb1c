#include "assetgen/sheet_canvas.h"

void drawInterfaceArt() {}
