// Blitting the whole field (the background every step draws) against a plain memcpy of the same
// bytes. The target: the blit runs at no less than half of memcpy's speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/blitters.h"
#include "gfx/screen_layout.h"
#include "gfx/sheet_map.h"

namespace {

void setUpDefaultLayout() {
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    loadTestSheet();
}

// 10 x (rows + 1) tiles of 32 x 32, exactly as the play screen lays the background.
void blitField() {
    const SheetRect tile = sheet::backgroundTile(2, 7);
    for (int32_t r = 0; r <= screenLayout.rows; ++r)
        for (int32_t c = 0; c < 10; ++c) BlitOpaque(tile.x, tile.y, tile.w, tile.h, 32 * c, 32 * r);
}

size_t fieldBytes() {
    return backBuffer.pixels.size();
}

void BM_BlitOpaqueField(benchmark::State& state) {
    setUpDefaultLayout();
    for (auto _ : state) {
        blitField();
        benchmark::DoNotOptimize(backBuffer.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fieldBytes()));
}
BENCHMARK(BM_BlitOpaqueField);

void BM_MemcpyField(benchmark::State& state) {
    setUpDefaultLayout();
    const std::vector<uint8_t> source(fieldBytes(), 5);
    for (auto _ : state) {
        std::memcpy(backBuffer.pixels.data(), source.data(), source.size());
        benchmark::DoNotOptimize(backBuffer.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fieldBytes()));
}
BENCHMARK(BM_MemcpyField);

// Both in the same iterations, so the ratio comes from one run on the same machine state.
// blit_speed_vs_memcpy = memcpy time / blit time (target >= 0.5).
void BM_BlitVsMemcpyRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setUpDefaultLayout();
    const std::vector<uint8_t> source(fieldBytes(), 5);
    Clock::duration blit{}, copy{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        blitField();
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(backBuffer.pixels.data(), source.data(), source.size());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        blit += t1 - t0;
        copy += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["blit_us"] = std::chrono::duration<double, std::micro>(blit).count() / n;
    state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(copy).count() / n;
    state.counters["blit_speed_vs_memcpy"] =
        std::chrono::duration<double>(copy).count() / std::chrono::duration<double>(blit).count();
}
BENCHMARK(BM_BlitVsMemcpyRatio);

}  // namespace
