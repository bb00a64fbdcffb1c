#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kSheetMinWidth = 1280;
constexpr int32_t kSheetMinHeight = 1024;

// The artwork: one 8-bit sheet, rows stored bottom-up, width used as the row pitch.
// `valid` is false when no usable file was read; then nothing is ever blitted from it.
struct GraphicsSheet {
    std::vector<uint8_t> pixels;
    int32_t width;
    int32_t height;
    bool valid;
};

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

// 256 entries; 0-9 and 246-255 always hold the standard static colours.
struct GamePalette {
    PaletteEntry entries[256];
};

extern GraphicsSheet graphicsSheet;
extern GamePalette gamePalette;

// The 20 static colours of a 256-colour display: entries 0-9 and 246-255.
extern const PaletteEntry kStaticColours[20];

enum class SheetLoadResult { Loaded, CannotOpen };

// Checks the bytes of the graphics file, builds the palette and moves the glyph table into sheet
// coordinates. A file that is short or not an 8-bit 256-colour bottom-up sheet of at least
// 1280 x 1024 is refused as a whole (CannotOpen), as is no data at all: the palette then holds the
// static colours and black, and the sheet stays invalid. The caller reads the file (through the
// layer, which refuses anything but a regular file of at most kSheetMaxFileSize bytes).
SheetLoadResult LoadGraphicsSheetFromMemory(const uint8_t* data, std::size_t size);
// The same for the bytes of a whole file: the sheet keeps the file's own buffer, its pixels moved
// to the front, so the 1.3 MB are never held twice. Leaves `file` empty or the sheet's.
SheetLoadResult LoadGraphicsSheetFromFile(std::vector<uint8_t>&& file);

// Far beyond any sheet the game ships (1.3 MB), small enough to read whole.
constexpr std::size_t kSheetMaxFileSize = std::size_t{64} << 20;
