#include "gfx/graphics_sheet.h"

#include <cstring>
#include <utility>

#include "gfx/text.h"

GraphicsSheet graphicsSheet{};
GamePalette gamePalette{};

const PaletteEntry kStaticColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0},  // 0-9
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
    {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
    {0, 255, 255, 0},   {255, 255, 255, 0},  // 246-255
};

namespace {

constexpr uint8_t kNoCollapse = 0x04;

// File header, info header and colour table, read in this order; the pixels follow at once.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kColourTableOffset = kFileHeaderSize + kInfoHeaderSize;
// 14 + 40 + 1024 = 1078, the only pixel offset checkHeader accepts.
constexpr size_t kPixelOffset = kColourTableOffset + 256 * 4;

// Bytes are joined lowest first, so neither the alignment of p nor the machine's byte order
// matters.
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t readS32(const uint8_t* p) {
    return static_cast<int32_t>(readU32(p));
}

struct SheetHeader {
    int32_t width;
    int32_t height;
    uint64_t pixelBytes;
};

// Accepts only what every blit may rely on: an uncompressed 8-bit 256-colour bottom-up sheet at
// least as large as the sheet map, whose pixel block lies wholly inside the file.
bool checkHeader(const uint8_t* head, uint64_t fileSize, SheetHeader& out) {
    // Reads up to byte 49 of head without a bounds check, so the caller must have tested the size
    // first.
    const uint32_t pixelOffset = readU32(head + 10);
    const int32_t width = readS32(head + 18);
    const int32_t height = readS32(head + 22);
    const uint16_t bitCount = readU16(head + 28);
    const uint32_t compression = readU32(head + 30);
    const uint32_t coloursUsed = readU32(head + 46);
    if (pixelOffset != kPixelOffset || bitCount != 8 || compression != 0) return false;
    // A count of 0 in a bitmap header means the full table, here 256 colours.
    if (coloursUsed != 0 && coloursUsed != 256) return false;
    // A top-down bitmap has a negative height and fails here too; past this line both values are
    // positive and can be cast to unsigned.
    if (width < kSheetMinWidth || height < kSheetMinHeight) return false;
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // The first test keeps the subtraction from wrapping round.
    if (fileSize < kPixelOffset || pixelBytes > fileSize - kPixelOffset) return false;
    out = {width, height, pixelBytes};
    return true;
}

// Entries 10-245 from the file's table (or black without one); the rest are the static colours.
void buildPalette(const uint8_t* colourTable) {
    for (int32_t i = 0; i < 256; ++i) {
        PaletteEntry& e = gamePalette.entries[i];
        if (colourTable != nullptr && i >= 10 && i <= 245) {
            // The file stores blue, green, red: entry 10 takes its red from byte 42 of the table
            // and its blue from byte 40.
            const uint8_t* c = colourTable + 4 * i;
            e = {c[2], c[1], c[0], kNoCollapse};
        } else {
            e = {0, 0, 0, 0};
        }
    }
    for (int32_t i = 0; i < 10; ++i) {
        gamePalette.entries[i] = kStaticColours[i];
        gamePalette.entries[246 + i] = kStaticColours[10 + i];
    }
}

SheetLoadResult refuse() {
    graphicsSheet.pixels.clear();
    graphicsSheet.width = 0;
    graphicsSheet.height = 0;
    graphicsSheet.valid = false;
    buildPalette(nullptr);
    shiftGlyphTableToSheet();
    return SheetLoadResult::CannotOpen;
}

SheetLoadResult accept(const uint8_t* head, const SheetHeader& h, std::vector<uint8_t>&& pixels) {
    graphicsSheet.pixels = std::move(pixels);
    graphicsSheet.width = h.width;
    graphicsSheet.height = h.height;
    graphicsSheet.valid = true;
    buildPalette(head + kColourTableOffset);
    shiftGlyphTableToSheet();
    return SheetLoadResult::Loaded;
}

}  // namespace

SheetLoadResult LoadGraphicsSheetFromMemory(const uint8_t* data, size_t size) {
    SheetHeader h{};
    // The order matters: checkHeader may read only once the pointer and the size have been tested.
    if (data == nullptr || size < kPixelOffset || !checkHeader(data, size, h)) return refuse();
    const uint8_t* first = data + kPixelOffset;
    // The pixels are copied, so the caller may free data after the return.
    return accept(data, h, std::vector<uint8_t>(first, first + h.pixelBytes));
}

SheetLoadResult LoadGraphicsSheetFromFile(std::vector<uint8_t>&& file) {
    SheetHeader h{};
    if (file.size() < kPixelOffset || !checkHeader(file.data(), file.size(), h)) return refuse();
    uint8_t head[kPixelOffset];
    std::memcpy(head, file.data(), kPixelOffset);
    std::memmove(file.data(), file.data() + kPixelOffset, h.pixelBytes);
    file.resize(h.pixelBytes);
    return accept(head, h, std::move(file));
}
