// Assembles the graphics sheet and writes it as an 8-bit bottom-up bitmap, plus a 2x preview.
#include <cstdio>
#include <cstring>
#include <vector>

#include "assetgen/assetgen.h"
#include "assetgen/palette_layout.h"
#include "assetgen/sheet_canvas.h"
#include "common/png_writer.h"

// Clears the shared canvas, lets the two drawing routines fill it with palette indices, then
// encodes it twice: as an indexed bitmap carrying its palette, and as RGB with the palette
// applied. Drawing must be finished before either encoding starts. The preview is attempted only
// once the bitmap is written.
SheetCanvas sheetCanvas;

namespace {

// Low byte first, as the bitmap format requires; the bytes must already exist, since the vector is
// not grown here.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Calling fclose first closes the file even after a short write, and a failed final flush also
    // counts as failure.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writeGraphicsSheet(const std::string& dataDir) {
    std::memset(&sheetCanvas, 0, sizeof sheetCanvas);
    drawSpriteArt();
    drawInterfaceArt();

    PaletteEntry palette[256];
    pal::buildPalette(palette);

    const uint32_t pixelBytes = kSheetWidth * kSheetHeight;
    // 1078 is 14 bytes of file header, 40 of info header and 256 * 4 of palette. The zero fill
    // supplies the fields not set below, such as compression 0 (none).
    std::vector<uint8_t> bmp(1078 + pixelBytes, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    put32(bmp, 10, 1078);
    put32(bmp, 14, 40);
    put32(bmp, 18, kSheetWidth);
    put32(bmp, 22, kSheetHeight);
    put16(bmp, 26, 1);
    put16(bmp, 28, 8);
    put32(bmp, 34, pixelBytes);
    put32(bmp, 38, 2835);  // 72 dpi
    put32(bmp, 42, 2835);
    put32(bmp, 46, 256);
    put32(bmp, 50, 256);
    for (int i = 0; i < 256; ++i) {
        bmp[54 + 4 * i] = palette[i].blue;
        bmp[54 + 4 * i + 1] = palette[i].green;
        bmp[54 + 4 * i + 2] = palette[i].red;
    }
    // Canvas row 0 goes last, at 1078 + 1023 * 1280. Bitmap rows must be a multiple of 4 bytes;
    // 1280 is, so no padding is written.
    for (int y = 0; y < kSheetHeight; ++y)
        std::memcpy(&bmp[1078 + static_cast<size_t>(kSheetHeight - 1 - y) * kSheetWidth],
                    sheetCanvas.px[y], kSheetWidth);
    if (!writeFile(dataDir + "/TVGfx.dat", bmp)) {
        std::fprintf(stderr, "tovrin-assetgen: cannot write %s/TVGfx.dat\n", dataDir.c_str());
        return false;
    }

    // The preview shows index 0 as a checkerboard, so transparent areas stand out.
    const int w = 2 * kSheetWidth, h = 2 * kSheetHeight;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t i = sheetCanvas.px[y / 2][x / 2];
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            if (i == 0) {
                // Squares are 8 preview pixels wide, which is 4 sheet pixels.
                const uint8_t c = ((x / 8 + y / 8) & 1) ? 40 : 56;
                p[0] = p[1] = p[2] = c;
            } else {
                p[0] = palette[i].red;
                p[1] = palette[i].green;
                p[2] = palette[i].blue;
            }
        }
    if (!writePngRgb((dataDir + "/sheet-preview.png").c_str(), rgb.data(), w, h)) {
        std::fprintf(stderr, "tovrin-assetgen: cannot write %s/sheet-preview.png\n",
                     dataDir.c_str());
        return false;
    }
    return true;
}
