#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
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

}  // namespace
