// The copy of the field from the 8-bit back buffer to the window surface, through the palette:
// it runs once per step on top of the step itself, so it belongs in the same budget. The lookup
// loop runs in every form: the one the game uses, the compiler's own vectorised form of the plain
// loop, that loop kept scalar, each form this processor runs (BM_LookupForm/<name>: the game's
// own, paletteLookupForms(), and those it never chooses, benchLookupForms()) and one through a
// table of pixel pairs, each with warm caches and with cold ones (a new buffer pair each time, from
// a set larger than the last-level cache, as in the game, where a frame's step evicts the field),
// beside memcpy of the same bytes as the bound.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/palette_lookup.h"
#include "gfx/screen_layout.h"
#include "palette_lookup_forms.h"

namespace {

constexpr int32_t kW = 320, kH = 358;  // the field of the starting window
constexpr size_t kPixels = static_cast<size_t>(kW) * kH;

// Enough pairs of an 8-bit field and its 32-bit copy to outgrow a 32 MiB last-level cache 3 x.
constexpr size_t kColdSets = 200;

struct Buffers {
    std::vector<uint8_t> src;
    std::vector<uint32_t> dst;
    uint32_t colours[256];
    size_t sets;
    explicit Buffers(size_t n) : src(kPixels * n), dst(kPixels * n), sets(n) {
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint8_t>((i * 7 + i / 320) & 0xFF);
        for (int i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010101);
    }
};

// What GCC makes of the plain loop at -O3: a vectorised form with emulated gathers.
void lookupCompiler(const uint8_t* src, uint32_t* dst, int32_t n, const uint32_t* colours) {
    for (int32_t i = 0; i < n; ++i) dst[i] = colours[src[i]];
}

// The same loop, kept scalar.
TOVRIN_KEEP_SCALAR void lookupScalar(const uint8_t* src, uint32_t* dst, int32_t n,
                                     const uint32_t* colours) {
    for (int32_t i = 0; i < n; ++i) dst[i] = colours[src[i]];
}

void runLookup(benchmark::State& state, PaletteLookup lookup, size_t sets) {
    static Buffers warm(1), cold(kColdSets);
    Buffers& b = sets == 1 ? warm : cold;
    size_t at = 0;
    for (auto _ : state) {
        const uint8_t* src = &b.src[at * kPixels];
        uint32_t* dst = &b.dst[at * kPixels];
        for (int32_t row = 0; row < kH; ++row)
            lookup(src + row * kW, dst + row * kW, kW, b.colours);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
        at = (at + 1) % b.sets;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels * 4));
}

void BM_LookupGame(benchmark::State& s) {
    runLookup(s, convertIndexedRow, 1);
}
void BM_LookupGameCold(benchmark::State& s) {
    runLookup(s, convertIndexedRow, kColdSets);
}
void BM_LookupCompiler(benchmark::State& s) {
    runLookup(s, lookupCompiler, 1);
}
void BM_LookupCompilerCold(benchmark::State& s) {
    runLookup(s, lookupCompiler, kColdSets);
}
void BM_LookupScalar(benchmark::State& s) {
    runLookup(s, lookupScalar, 1);
}
void BM_LookupScalarCold(benchmark::State& s) {
    runLookup(s, lookupScalar, kColdSets);
}
// Two pixels per load through a table of all 65536 index pairs (512 KiB, built from `colours`
// outside the measurement; the game would have to rebuild it for every new palette).
std::vector<uint64_t> pairTable;
void buildPairTable(const uint32_t* colours) {
    pairTable.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p)
        pairTable[p] = colours[p & 0xFF] | (uint64_t{colours[p >> 8]} << 32);
}
TOVRIN_KEEP_SCALAR void lookupPairs(const uint8_t* src, uint32_t* dst, int32_t n,
                                    const uint32_t* colours) {
    const uint64_t* table = pairTable.data();
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const uint64_t two = table[src[i] | (uint32_t{src[i + 1]} << 8)];
        std::memcpy(dst + i, &two, sizeof two);
    }
    if (i < n) dst[i] = colours[src[i]];
}
void BM_LookupPairTable(benchmark::State& s) {
    buildPairTable(Buffers(1).colours);
    runLookup(s, lookupPairs, 1);
}
void BM_LookupPairTableCold(benchmark::State& s) {
    buildPairTable(Buffers(1).colours);
    runLookup(s, lookupPairs, kColdSets);
}

// Registered at start-up: which forms exist depends on the processor. The game's own forms, then
// those it never chooses.
void registerForm(const PaletteLookupForm& form) {
    const PaletteLookup lookup = form.convert;
    benchmark::RegisterBenchmark((std::string("BM_LookupForm/") + form.name).c_str(),
                                 [lookup](benchmark::State& s) { runLookup(s, lookup, 1); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_LookupFormCold/") + form.name).c_str(),
                                 [lookup](benchmark::State& s) { runLookup(s, lookup, kColdSets); })
        ->Unit(benchmark::kMicrosecond);
}
[[maybe_unused]] const bool formsRegistered = [] {
    for (const PaletteLookupForm& form : paletteLookupForms()) registerForm(form);
    for (const PaletteLookupForm& form : benchLookupForms()) registerForm(form);
    return true;
}();

BENCHMARK(BM_LookupGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupGameCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupCompiler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupCompilerCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupScalarCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupPairTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupPairTableCold)->Unit(benchmark::kMicrosecond);

// The bound: the 32-bit field's bytes copied as they are.
void runMemcpy(benchmark::State& state, size_t sets) {
    static Buffers warm(1), cold(kColdSets);
    Buffers& b = sets == 1 ? warm : cold;
    static std::vector<uint32_t> to(kPixels * kColdSets);
    size_t at = 0;
    for (auto _ : state) {
        std::memcpy(&to[at * kPixels], &b.dst[at * kPixels], kPixels * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        at = (at + 1) % b.sets;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixels * 4));
}
void BM_MemcpyFieldBytes(benchmark::State& s) {
    runMemcpy(s, 1);
}
void BM_MemcpyFieldBytesCold(benchmark::State& s) {
    runMemcpy(s, kColdSets);
}
BENCHMARK(BM_MemcpyFieldBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFieldBytesCold)->Unit(benchmark::kMicrosecond);

// The whole copy as the game makes it, clipping and table included, of a background that moves
// down a line every frame (its picture repeats every 16 lines, so that showing the buffer from
// one line higher each time, and 15 lines lower every 16th time, is one endless scroll): into
// the surface's own lines (plain), and into the field's block of its own (block), where the X
// server reads the surface and only what differs from the block's turned rows is converted.
void copyField(benchmark::State& state, bool apart) {
    static SurfaceHost host;
    host.fieldApart = apart;
    windowDC.connect(host);
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
    loadTestSheet();
    for (int32_t y = 0; y < backBuffer.height; ++y)
        for (int32_t x = 0; x < kBufferWidth; ++x)
            *bufferPixel(x, y) =
                static_cast<uint8_t>(((x * 7 + (y % 16) * 131) * 2654435761u) >> 24);
    resizeClientSurface(542, 388, 0);
    const ScreenLayout& l = screenLayout;
    placeSurfaceField(l.margin, l.margin, 320, l.visibleHeight);
    int32_t frame = 0;
    for (auto _ : state) {
        copyBufferToWindow(0, l.fieldTop - frame % 16, 320, l.visibleHeight, l.margin, l.margin);
        benchmark::DoNotOptimize(windowDC.pixels());
        benchmark::ClobberMemory();
        ++frame;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 320 * l.visibleHeight);
    host.fieldApart = false;
    placeSurfaceField(0, 0, 0, 0);
}
void BM_CopyFieldToWindow(benchmark::State& s) {
    copyField(s, false);
}
void BM_CopyFieldToWindowBlock(benchmark::State& s) {
    copyField(s, true);
}
BENCHMARK(BM_CopyFieldToWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFieldToWindowBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
