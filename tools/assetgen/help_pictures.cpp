// The help's pictures, cut from the finished graphics sheet: each power-up, each colour's ball
// and the yellow row's quota icons as the player meets them, at twice their size, with the
// sheet's transparent index clear.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/assetgen.h"
#include "assetgen/palette_layout.h"
#include "assetgen/sheet_canvas.h"
#include "common/png_writer.h"
#include "gfx/sheet_map.h"

namespace {

// The entry point builds the palette once, then passes one sheet rectangle per picture to a helper
// that turns the indices in the shared sheetCanvas into RGBA and writes a PNG, so the canvas must
// be drawn before it is called.
constexpr int kZoom = 2;

bool writePicture(const std::string& path, const SheetRect& r, const PaletteEntry* palette) {
    const int w = r.w * kZoom, h = r.h * kZoom;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each sheet pixel kZoom times both ways: x = 6 and x = 7
            // both read column r.x + 3.
            const uint8_t i = sheetCanvas.px[r.y + y / kZoom][r.x + x / kZoom];
            // Skipped pixels keep the buffer's initial zeros, alpha included.
            if (i == 0) continue;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = palette[i].red;
            p[1] = palette[i].green;
            p[2] = palette[i].blue;
            p[3] = 255;
        }
    if (writePngRgba(path.c_str(), rgba.data(), w, h)) return true;
    std::fprintf(stderr, "tovrin-assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool writeHelpPictures(const std::string& dataDir) {
    const std::string dir = dataDir + "/help";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    PaletteEntry palette[256];
    pal::buildPalette(palette);
    bool ok = true;
    for (int kind = 0; kind < 12; ++kind)
        ok = writePicture(dir + "/powerup-" + std::to_string(kind) + ".png",
                          sheet::powerUp(kind, 0), palette) &&
             ok;
    for (int colour = 0; colour < 7; ++colour)
        ok = writePicture(dir + "/ball-" + std::to_string(colour) + ".png", sheet::ball(0, colour),
                          palette) &&
             ok;
    for (int look = 0; look < sheet::kQuotaLooks; ++look)
        ok = writePicture(dir + "/quota-" + std::to_string(look) + ".png",
                          sheet::quotaIcon(1, look), palette) &&
             ok;
    return ok;
}
