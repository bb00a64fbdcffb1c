#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/palette_lookup.h"
#include "gfx/screen_layout.h"

namespace {

// What the surface held when it announced a write: the window may still be showing it then.
std::vector<uint32_t> seenBefore;
int32_t announced = 0;

class ClientSurfaceWrites : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        resetGameGlobals();
        loadTestSheet();
        computeScreenLayout(542, 388, 0);
        rebuildBackBuffer();
        resizeClientSurface(542, 388, 0x123456);
        announced = 0;
        surfaceWillChange = [] {
            ++announced;
            seenBefore.assign(windowDC.pixels.begin(), windowDC.pixels.end());
        };
    }
    void TearDown() override { surfaceWillChange = nullptr; }
};

// Every way of writing the surface announces itself before the first pixel changes, so that a
// display server still reading the pixels is waited for; none leaves the write unannounced.
TEST_P(ClientSurfaceWrites, AnnounceBeforeTheFirstPixelChanges) {
    const std::vector<uint32_t> before(windowDC.pixels.begin(), windowDC.pixels.end());
    switch (GetParam()) {
        case 0:
            fillClientSurface(0x000000);
            break;
        case 1:
            copyBufferToWindow(0, 0, 16, 16, 3, 3);
            break;
        case 2:
            drawSurfaceLine(0, 5, 100, 5, 0xFFFFFF);
            break;
        case 3:
            resizeClientSurface(542, 388, 0x000000);
            break;
    }
    EXPECT_GE(announced, 1);
    EXPECT_EQ(seenBefore, before);
    EXPECT_NE(std::vector<uint32_t>(windowDC.pixels.begin(), windowDC.pixels.end()), before);
}

INSTANTIATE_TEST_SUITE_P(Writers, ClientSurfaceWrites, testing::Values(0, 1, 2, 3));

// Memory the window hands out: the surface lives in it, goes back to it when it grows, and heap
// memory is never handed to the window's release.
alignas(16) uint32_t pool[2][64 * 64];
bool poolUsed[2];
std::vector<void*> released;

TEST(ClientSurfaceMemory, LivesInTheWindowsMemoryAndGoesBackToIt) {
    resizeClientSurface(0, 0, 0);
    windowDC.pixels.clear();
    windowDC.pixels.shrink_to_fit();
    released.clear();
    poolUsed[0] = poolUsed[1] = false;
    surfaceMemory.allocate = [](std::size_t bytes) -> void* {
        for (int i = 0; i < 2; ++i) {
            if (poolUsed[i] || bytes > sizeof pool[i]) continue;
            poolUsed[i] = true;
            return pool[i];
        }
        return nullptr;
    };
    surfaceMemory.release = [](void* p) {
        for (int i = 0; i < 2; ++i) {
            if (p != pool[i]) continue;
            poolUsed[i] = false;
            released.push_back(p);
            return true;
        }
        return false;
    };
    resizeClientSurface(10, 10, 0x010203);
    EXPECT_EQ(static_cast<void*>(windowDC.pixels.data()), static_cast<void*>(pool[0]));
    resizeClientSurface(40, 40, 0x010203);
    EXPECT_EQ(static_cast<void*>(windowDC.pixels.data()), static_cast<void*>(pool[1]));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], static_cast<void*>(pool[0]));
    // Larger than the window offers: the heap, and the window's block goes back.
    resizeClientSurface(100, 100, 0x010203);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(windowDC.pixels[100 * 100 - 1], 0x010203u | surfaceOpaqueBits);
    windowDC.pixels.clear();
    windowDC.pixels.shrink_to_fit();  // heap memory: the window's release says no
    EXPECT_EQ(released.size(), 2u);
    surfaceMemory = SurfaceMemory{};
    windowDC.exists = false;
}

// Every form of the row lookup this processor runs gives what the plain loop gives, for every
// index (the rows of 256 and more hold them all), for lengths around each width of vector, and at
// any offset into a surface row; none writes a pixel before or after the row (the guards) or reads
// past its last index (the asan build, with the source row ending at the end of its allocation).
TEST(PaletteLookup, EveryFormMatchesThePlainLoopAndStaysInsideTheRow) {
    uint32_t colours[256];
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x9E3779B9u * (i + 1);  // all distinct
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 70; ++n) lengths.push_back(n);
    lengths.insert(lengths.end(), {255, 256, 257, 320});
    constexpr uint32_t kGuard = 0xDEADBEEFu;
    constexpr int32_t kGuards = 16;
    ASSERT_FALSE(paletteLookupForms().empty());
    for (const PaletteLookupForm& form : paletteLookupForms()) {
        for (int32_t n : lengths) {
            for (int32_t offset : {0, 1, 3, 7, 8, 15}) {
                SCOPED_TRACE(std::string(form.name) + " n=" + std::to_string(n) +
                             " offset=" + std::to_string(offset));
                std::vector<uint8_t> src(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i) src[i] = static_cast<uint8_t>(i * 37 + n + offset);
                std::vector<uint32_t> row(static_cast<size_t>(offset + n + 2 * kGuards), kGuard);
                uint32_t* dst = row.data() + kGuards + offset;
                form.convert(src.data(), dst, n, colours);
                for (int32_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], colours[src[i]]) << "pixel " << i;
                for (int32_t i = 0; i < kGuards + offset; ++i) ASSERT_EQ(row[i], kGuard);
                for (size_t i = kGuards + offset + n; i < row.size(); ++i)
                    ASSERT_EQ(row[i], kGuard);
            }
        }
    }
}

}  // namespace
