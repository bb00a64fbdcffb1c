// Any byte string handed to the graphics-file reader must be either accepted as a whole sheet or
// refused, and drawing with whatever was accepted must stay inside the sheet and the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/graphics_sheet.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"
#include "gfx/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
        ready = true;
    }
    // The game's way in, a whole file's buffer that the sheet keeps, takes exactly what the
    // copying one takes.
    const SheetLoadResult fromFile =
        LoadGraphicsSheetFromFile(std::vector<uint8_t>(data, data + size));
    const bool keptFile = graphicsSheet.valid;
    if (LoadGraphicsSheetFromMemory(data, size) != fromFile || graphicsSheet.valid != keptFile)
        std::abort();
    if (fromFile == SheetLoadResult::Loaded) {
        // The farthest corners of the sheet map, and some text.
        BlitKeyed(1201, 822, 79, 74, 10, 10);
        BlitOpaque(0, 0, 32, 32, 0, 0);
        const SheetRect far = sheet::powerUp(11, 9);
        BlitIntoEmpty(far.x, far.y, far.w, far.h, 100, 100);
        DrawTextLeft("Tovrin", 8, 8, 0);
    }
    return 0;
}
