// The copy of the field from the 8-bit back buffer to the window surface, through the palette:
// it runs once per step on top of the step itself, so it belongs in the same budget.
#include <benchmark/benchmark.h>

#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"

namespace {

void BM_CopyFieldToWindow(benchmark::State& state) {
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    loadTestSheet();
    resizeClientSurface(542, 388, 0);
    const ScreenLayout& l = screenLayout;
    for (auto _ : state) {
        copyBufferToWindow(0, l.fieldTop, 320, l.visibleHeight, l.margin, l.margin);
        benchmark::DoNotOptimize(windowDC.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 320 * l.visibleHeight);
}
BENCHMARK(BM_CopyFieldToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
