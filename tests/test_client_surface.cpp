#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/palette_lookup.h"
#include "gfx/screen_layout.h"

namespace {

// The game's state and the back buffer at the default layout.
void freshGame() {
    resetGameGlobals();
    loadTestSheet();
    computeScreenLayout(542, 388, 0);
    rebuildBackBuffer();
}

// The window's table as these tests play it: fresh for each test, windowDC connected to it.
SurfaceHost host;
void freshHost(bool fieldApart) {
    host = SurfaceHost{};
    host.fieldApart = fieldApart;
    windowDC.connect(host);
}

// What the surface held when it announced a write: the window may still be showing it then.
std::vector<uint32_t> seenBefore;
int32_t announced = 0;

// Every pixel of the surface, wherever it is kept.
std::vector<uint32_t> picture() {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < windowDC.height(); ++y)
        for (int32_t x = 0; x < windowDC.width(); ++x) out.push_back(surfacePixel(x, y));
    return out;
}

// The field's rectangle at the default layout.
constexpr SurfaceRect kField = {12, 12, 320, 364};

// Parameter: the writer, and whether the field has its own block.
class ClientSurfaceWrites : public testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        freshGame();
        freshHost(std::get<1>(GetParam()));
        resizeClientSurface(542, 388, 0x123456);
        placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
        announced = 0;
        host.willChange = [] {
            ++announced;
            seenBefore = picture();
        };
    }
    void TearDown() override {
        host.willChange = SurfaceHost{}.willChange;
        host.fieldApart = false;
        placeSurfaceField(0, 0, 0, 0);
    }
};

// Every way of writing the surface announces itself before the first pixel changes, so that a
// display server still reading the pixels is waited for; none leaves the write unannounced.
TEST_P(ClientSurfaceWrites, AnnounceBeforeTheFirstPixelChanges) {
    const std::vector<uint32_t> before = picture();
    switch (std::get<0>(GetParam())) {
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
        case 4:
            copyBufferToWindow(0, 0, 320, 40, 12, 12);
            break;
        case 5:
            drawSurfaceLine(100, 0, 100, 100, 0xFFFFFF);
            break;
    }
    EXPECT_GE(announced, 1);
    EXPECT_EQ(seenBefore, before);
    EXPECT_NE(picture(), before);
}

INSTANTIATE_TEST_SUITE_P(Writers, ClientSurfaceWrites,
                         testing::Combine(testing::Range(0, 6), testing::Bool()));

// The field's own block changes where the pixels are kept, never the picture: the same writes,
// among them pieces across the field's edges, give the same pixels with and without it, and
// the block holds the field in rows of exactly its width.
TEST(ClientSurfaceField, OwnBlockShowsTheSamePicture) {
    freshGame();
    for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
        backBuffer.pixels[i] = static_cast<uint8_t>(10 + i % 236);
    const auto draw = [] {
        resizeClientSurface(542, 388, 0x123456);
        placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
        copyBufferToWindow(0, 20, 320, 364, 12, 12);   // the frame's copy
        copyBufferToWindow(0, 0, 40, 30, 0, 0);        // over its top-left corner
        copyBufferToWindow(0, 50, 320, 10, 200, 370);  // over its bottom edge, and beyond
        copyBufferToWindow(5, 5, 100, 20, 300, 100);   // over its right edge
        drawSurfaceLine(0, 200, 542, 200, 0xABCDEF);   // through the field
        drawSurfaceLine(331, 0, 331, 388, 0x0F0F0F);   // its last column
        drawSurfaceLine(332, 0, 332, 388, 0xF0F0F0);   // the first column beside it
        return picture();
    };
    freshHost(false);
    const std::vector<uint32_t> together = draw();
    EXPECT_EQ(windowDC.field().w, 0);
    host.fieldApart = true;
    const std::vector<uint32_t> apart = draw();
    EXPECT_EQ(apart, together);

    const SurfaceRect f = windowDC.field();
    ASSERT_EQ(f.x, kField.x);
    ASSERT_EQ(f.w, kField.w);
    ASSERT_NE(windowDC.fieldPixels(), nullptr);
    for (int32_t row = 0; row < f.h; ++row) {
        const SurfaceRun run = surfaceRun(f.x, f.y + row, 400);
        ASSERT_EQ(run.n, f.w);
        ASSERT_EQ(run.at, windowDC.fieldPixels() + static_cast<size_t>(row) * f.w);
    }
    // Left of the field a run ends where the field begins.
    EXPECT_EQ(surfaceRun(0, 100, 400).n, f.x);
    EXPECT_EQ(surfaceRun(0, 5, 400).n, 400);

    // Back into the surface's own lines: the same picture, now in `pixels` alone.
    host.fieldApart = false;
    placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
    EXPECT_EQ(windowDC.field().w, 0);
    EXPECT_EQ(windowDC.fieldPixels(), nullptr);
    EXPECT_EQ(std::vector<uint32_t>(windowDC.pixels(), windowDC.pixels() + 542 * 388), together);

    // Moved: the pixels go with the rectangle's new place, the picture stays.
    host.fieldApart = true;
    placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
    placeSurfaceField(100, 50, 500, 500);  // cut to the surface
    EXPECT_EQ(windowDC.field().w, 442);
    EXPECT_EQ(windowDC.field().h, 338);
    EXPECT_EQ(picture(), together);
    host.fieldApart = false;
    placeSurfaceField(0, 0, 0, 0);
}

// The pieces that show a rectangle cover each of its pixels once, inside the surface, the field's
// pieces inside the field and the others outside it, each with its place in its block; with the
// block's rows turned too, where a rectangle's lines wrap round the block's end.
// Parameter: how many lines the field's picture has scrolled (the block's first row is then
// 15 minus that).

// At a zoom the surface draws the same picture, and its memory holds every pixel as a block of
// zoom x zoom, in the surface's lines and in the field's own block, its rows turned or not.
TEST(ClientSurfaceZoom, EveryPixelIsABlockOfTheSamePicture) {
    freshGame();
    for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
        backBuffer.pixels[i] = static_cast<uint8_t>(10 + (i * 7) % 236);
    const std::vector<uint8_t> start = backBuffer.pixels;
    const auto draw = [&start](int32_t zoom, bool apart) {
        backBuffer.pixels = start;
        freshHost(apart);
        windowDC.setZoom(zoom);
        resizeClientSurface(542, 388, 0x123456);
        placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
        copyBufferToWindow(0, 20, 320, 364, 12, 12);      // the frame's copy
        for (int32_t y = 21; y < backBuffer.height; ++y)  // the picture moves down a line
            std::memcpy(bufferPixel(0, y - 1), bufferPixel(0, y), kBufferWidth);
        copyBufferToWindow(0, 20, 320, 364, 12, 12);
        copyBufferToWindow(5, 5, 100, 20, 300, 100);  // over the field's right edge
        drawSurfaceLine(0, 200, 542, 200, 0xABCDEF);
        drawSurfaceLine(331, 0, 331, 388, 0x0F0F0F);
        const uint32_t row[3] = {0x111111, 0x222222, 0x333333};
        surfacePutRow(330, 50, row, 3);  // across the field's right edge
        return picture();
    };
    const std::vector<uint32_t> plain = draw(1, false);
    for (const int32_t zoom : {2, 3}) {
        for (const bool apart : {false, true}) {
            SCOPED_TRACE(std::to_string(zoom) + (apart ? "x, own block" : "x"));
            EXPECT_EQ(draw(zoom, apart), plain);
            EXPECT_EQ(windowDC.zoom(), zoom);
            SurfacePiece pieces[kMostSurfacePieces];
            const int32_t n = surfacePieces({0, 0, 542, 388}, pieces);
            int32_t wrong = 0;
            for (int32_t i = 0; i < n; ++i) {
                const SurfacePiece& p = pieces[i];
                const SurfaceImage block = windowDC.image(p.block);
                EXPECT_LE((p.blockX + p.client.w) * zoom, block.width);
                EXPECT_LE((p.blockY + p.client.h) * zoom, block.height);
                for (int32_t y = 0; y < p.client.h * zoom; ++y)
                    for (int32_t x = 0; x < p.client.w * zoom; ++x) {
                        const uint32_t shown =
                            block.data[static_cast<size_t>(p.blockY * zoom + y) * block.width +
                                       p.blockX * zoom + x];
                        wrong +=
                            shown != surfacePixel(p.client.x + x / zoom, p.client.y + y / zoom);
                    }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    windowDC.setZoom(1);
}

class ClientSurfaceField : public testing::TestWithParam<int32_t> {};

TEST_P(ClientSurfaceField, PiecesCoverTheRectangleOnce) {
    freshGame();
    for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
        backBuffer.pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    freshHost(true);
    resizeClientSurface(60, 40, 0);
    placeSurfaceField(10, 8, 20, 15);
    // The field's copies, each with the picture a line further down: the block's rows turn.
    const int32_t scrolled = GetParam();
    for (int32_t k = 0; k <= scrolled; ++k) copyBufferToWindow(0, 40 - k, 20, 15, 10, 8);
    ASSERT_EQ(windowDC.fieldTop(), (15 - scrolled) % 15);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 60; ++x)
            *surfaceRun(x, y, 1).at = static_cast<uint32_t>(y * 100 + x);
    const SurfaceRect rects[] = {
        {0, 0, 60, 40},   {10, 8, 20, 15},   {12, 10, 3, 3},  {0, 0, 11, 9},
        {29, 22, 10, 10}, {-5, -5, 200, 12}, {40, 0, 20, 40}, {0, 30, 60, 10},
        {5, 12, 50, 2},   {30, 8, 5, 15},    {0, 0, 0, 10},   {70, 0, 5, 5},
        {10, 23, 20, 1},  {10, 8, 20, 1},    {10, 22, 20, 1}, {15, 12, 4, 8}};
    for (const SurfaceRect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
        SurfacePiece pieces[kMostSurfacePieces];
        const int32_t n = surfacePieces(r, pieces);
        std::vector<int> covered(60 * 40, 0);
        for (int32_t i = 0; i < n; ++i) {
            const SurfacePiece& p = pieces[i];
            ASSERT_GT(p.client.w, 0);
            ASSERT_GT(p.client.h, 0);
            const SurfaceImage block = windowDC.image(p.block);
            const int32_t pitch = p.block == SurfaceBlock::Field   ? 20
                                  : p.block == SurfaceBlock::Sides ? 40
                                                                   : 60;
            ASSERT_EQ(block.width, pitch);
            for (int32_t y = p.client.y; y < p.client.y + p.client.h; ++y)
                for (int32_t x = p.client.x; x < p.client.x + p.client.w; ++x) {
                    // The field's columns from its block, the rest of its lines from the Sides.
                    const bool inLines = y >= 8 && y < 23;
                    const bool inField = inLines && x >= 10 && x < 30;
                    ASSERT_EQ(p.block, inField   ? SurfaceBlock::Field
                                       : inLines ? SurfaceBlock::Sides
                                                 : SurfaceBlock::Lines)
                        << x << "," << y;
                    ++covered[static_cast<size_t>(y) * 60 + x];
                    const int32_t bx = p.blockX + x - p.client.x, by = p.blockY + y - p.client.y;
                    ASSERT_LT(by, block.height);
                    ASSERT_EQ(block.data[static_cast<size_t>(by) * pitch + bx],
                              static_cast<uint32_t>(y * 100 + x));
                }
        }
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 60; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                ASSERT_EQ(covered[static_cast<size_t>(y) * 60 + x], inside ? 1 : 0)
                    << x << "," << y;
            }
    }
    host.fieldApart = false;
    placeSurfaceField(0, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Scrolled, ClientSurfaceField, testing::Values(0, 1, 7, 14));

// With the field in a block of its own, the memory its rectangle took in the surface's lines goes
// back to the window: what is handed back may read as anything afterwards (here: garbage written
// into it), and still the picture stays whole, at every zoom, and comes back whole into the
// surface's lines when the field joins them again.
std::vector<uint32_t> poolOfTheHost;
std::size_t poolNext = 0;  // handed out from the start, never taken back
std::size_t discardedBytes = 0;

TEST(ClientSurfaceField, TheFieldsPlaceInTheLinesGoesBackToTheWindow) {
    freshGame();
    for (size_t i = 0; i < backBuffer.pixels.size(); ++i)
        backBuffer.pixels[i] = static_cast<uint8_t>(10 + (i * 13) % 236);
    const auto redraw = [] {
        fillClientSurface(0x00FF00);
        copyBufferToWindow(0, 0, 542, 388, 0, 0);
        drawSurfaceLine(0, 100, 542, 100, 0xABCDEF);
        return picture();
    };
    for (const int32_t zoom : {1, 2}) {
        SCOPED_TRACE(std::to_string(zoom) + "x");
        freshHost(false);
        windowDC.setZoom(zoom);
        resizeClientSurface(542, 388, 0x123456);
        copyBufferToWindow(0, 0, 542, 388, 0, 0);
        const std::vector<uint32_t> before = picture();
        const std::vector<uint32_t> lines(windowDC.pixels(),
                                          windowDC.pixels() + 542 * 388 * zoom * zoom);
        const std::vector<uint32_t> redrawn = redraw();

        host.fieldApart = true;
        poolOfTheHost.assign(2u << 20, 0);
        poolNext = 0;
        discardedBytes = 0;
        host.allocate = [](std::size_t bytes) -> void* {
            const std::size_t words = (bytes + 3) / 4;
            if (poolNext + words > poolOfTheHost.size()) return nullptr;
            void* p = poolOfTheHost.data() + poolNext;
            poolNext += words;
            return p;
        };
        host.release = [](void* p) {
            const auto* at = static_cast<const uint32_t*>(p);
            return at >= poolOfTheHost.data() && at < poolOfTheHost.data() + poolOfTheHost.size();
        };
        host.discard = [](void* p, std::size_t bytes) {
            discardedBytes += bytes;
            std::fill_n(static_cast<uint32_t*>(p), bytes / 4, 0xDEADBEEFu);
        };
        windowDC.release();
        resizeClientSurface(542, 388, 0x123456);
        copyBufferToWindow(0, 0, 542, 388, 0, 0);
        placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
        EXPECT_EQ(discardedBytes, static_cast<std::size_t>(kField.w) * kField.h * zoom * zoom * 4);
        EXPECT_EQ(picture(), before);

        // Back into the lines, and apart once more: the same picture each time.
        host.fieldApart = false;
        placeSurfaceField(0, 0, 0, 0);
        EXPECT_EQ(
            std::vector<uint32_t>(windowDC.pixels(), windowDC.pixels() + 542 * 388 * zoom * zoom),
            lines);
        host.fieldApart = true;
        placeSurfaceField(kField.x, kField.y, kField.w, kField.h);
        EXPECT_EQ(redraw(), redrawn);
        host.fieldApart = false;
        placeSurfaceField(0, 0, 0, 0);
        windowDC.release();
    }
    windowDC.setZoom(1);
    freshHost(false);
}

// Memory the window hands out: the surface lives in it, goes back to it when it grows, and heap
// memory is never handed to the window's release.
alignas(16) uint32_t pool[2][64 * 64];
bool poolUsed[2];
std::vector<void*> released;

TEST(ClientSurfaceMemory, LivesInTheWindowsMemoryAndGoesBackToIt) {
    freshHost(false);
    windowDC.release();
    released.clear();
    poolUsed[0] = poolUsed[1] = false;
    host.allocate = [](std::size_t bytes) -> void* {
        for (int i = 0; i < 2; ++i) {
            if (poolUsed[i] || bytes > sizeof pool[i]) continue;
            poolUsed[i] = true;
            return pool[i];
        }
        return nullptr;
    };
    host.release = [](void* p) {
        for (int i = 0; i < 2; ++i) {
            if (p != pool[i]) continue;
            poolUsed[i] = false;
            released.push_back(p);
            return true;
        }
        return false;
    };
    resizeClientSurface(10, 10, 0x010203);
    EXPECT_EQ(static_cast<const void*>(windowDC.pixels()), static_cast<void*>(pool[0]));
    resizeClientSurface(40, 40, 0x010203);
    EXPECT_EQ(static_cast<const void*>(windowDC.pixels()), static_cast<void*>(pool[1]));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], static_cast<void*>(pool[0]));
    // Larger than the window offers: the heap, and the window's block goes back.
    resizeClientSurface(100, 100, 0x010203);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(windowDC.pixels()[100 * 100 - 1], 0x010203u);
    windowDC.release();  // heap memory: the window's release says no
    EXPECT_EQ(released.size(), 2u);
    freshHost(false);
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

// The field's block converts again only what differs from what it shows, its rows turned with
// the scrolling picture; through scrolls, repaints, sprites, palette changes and other writes into
// the block, every pixel of the field is still its buffer index's colour.
// Parameter: the field's width (the last pixels of a line short of a piece are compared apart).
class FieldFrames : public testing::TestWithParam<int32_t> {};

TEST_P(FieldFrames, OnlyWhatChangedIsConvertedAndEveryPixelIsRight) {
    const SurfaceRect field = {kField.x, kField.y, GetParam(), kField.h};
    freshGame();
    freshHost(true);
    resizeClientSurface(542, 388, 0x123456);
    placeSurfaceField(field.x, field.y, field.w, field.h);
    const int32_t top = 20;  // the buffer line shown first
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int32_t y = 0; y < backBuffer.height; ++y)
        for (int32_t x = 0; x < kBufferWidth; ++x)
            *bufferPixel(x, y) = static_cast<uint8_t>(10 + next(200));
    std::vector<int32_t> tops;
    for (int32_t frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        const uint32_t what = frame < 3 ? 0 : next(10);
        if (what <= 5) {  // the background moves down a line, a new one comes in at the top
            for (int32_t y = backBuffer.height - 1; y > 0; --y)
                std::memcpy(bufferPixel(0, y), bufferPixel(0, y - 1), kBufferWidth);
            for (int32_t x = 0; x < kBufferWidth; ++x)
                *bufferPixel(x, 0) = static_cast<uint8_t>(10 + next(200));
        } else if (what == 6) {  // two lines at once
            for (int32_t y = backBuffer.height - 1; y > 1; --y)
                std::memcpy(bufferPixel(0, y), bufferPixel(0, y - 2), kBufferWidth);
        } else if (what == 7) {  // another colour for a few entries
            for (int32_t k = 0; k < 4; ++k)
                gamePalette.entries[10 + next(200)].red ^= static_cast<uint8_t>(1 + next(255));
        } else if (what == 8) {  // something else writes into the block
            const int32_t x = 12 + static_cast<int32_t>(next(320));
            drawSurfaceLine(x, 0, x, 388, 0xABCDEF);
            drawSurfaceLine(0, 100, 400, 100, 0xABCDEF);
        }  // 9: the same picture again, as a repaint shows it
        // Sprites: a few rectangles of their own indices, moving between frames.
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t x0 = static_cast<int32_t>(next(300)),
                          y0 = static_cast<int32_t>(next(360));
            for (int32_t y = y0; y < std::min(y0 + 24, backBuffer.height); ++y)
                for (int32_t x = x0; x < std::min(x0 + 20, kBufferWidth); ++x)
                    *bufferPixel(x, y) = static_cast<uint8_t>(10 + k);
        }
        copyBufferToWindow(0, top, field.w, field.h, field.x, field.y);
        tops.push_back(windowDC.fieldTop());
        for (int32_t y = 0; y < field.h; ++y)
            for (int32_t x = 0; x < field.w; ++x)
                ASSERT_EQ(surfacePixel(field.x + x, field.y + y),
                          surfaceColour(*bufferPixel(x, top + y)))
                    << x << "," << y;
    }
    // The rows did turn: the frames took the way that converts only what changed.
    std::sort(tops.begin(), tops.end());
    EXPECT_GT(std::unique(tops.begin(), tops.end()) - tops.begin(), 20);
    // And what did not change is not converted again: a marker written into the block behind
    // the surface's back, between two copies of the same frame, is still there after the second.
    copyBufferToWindow(0, top, field.w, field.h, field.x, field.y);
    constexpr uint32_t kMarker = 0x00C0FFEEu;
    const size_t at = static_cast<size_t>(field.h / 2) * field.w + field.w / 2;
    const_cast<uint32_t*>(windowDC.fieldPixels())[at] = kMarker;
    copyBufferToWindow(0, top, field.w, field.h, field.x, field.y);
    EXPECT_EQ(windowDC.fieldPixels()[at], kMarker);
    host.fieldApart = false;
    placeSurfaceField(0, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, FieldFrames, testing::Values(320, 300, 17));
