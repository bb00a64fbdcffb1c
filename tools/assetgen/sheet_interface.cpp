// The interface half of the graphics sheet. Each family of pictures lives in its own iface_*.cpp.
#include "assetgen/iface_art.h"
#include "assetgen/sheet_canvas.h"

void drawInterfaceArt() {
    iface::drawFont();
    iface::drawFramePieces();
    iface::drawMenuHighlights();
    iface::drawPauseVeil();
    iface::drawBoxPictures();
    iface::drawLogo();
    iface::drawBackgrounds();
    iface::drawPanelTextures();
    iface::drawBackTexts();
    iface::drawPanelPieces();
    iface::drawWeaponPieces();
}
