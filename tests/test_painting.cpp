#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/game_fixture.h"
#include "fixtures/test_sheet.h"
#include "gfx/client_surface.h"
#include "gfx/painting.h"
#include "gfx/play_screen.h"
#include "gfx/title_screen.h"

namespace {

constexpr uint32_t kMarker = 0x123456;  // the window's background: no palette colour
constexpr EdgePens kPens = {0xE0E0E0, 0xFFFFFF, 0x808080, 0x404040};
constexpr uint32_t kBlack = 0x000000;

struct FieldCopy {
    int32_t srcY, w, h, dstX, dstY;
};
// At namespace scope because the presentField hook captures nothing.
std::vector<FieldCopy> fieldCopies;

uint32_t at(int32_t x, int32_t y) {
    return surfacePixel(x, y);
}

class Painting : public testing::Test {
protected:
    static inline SurfaceHost host;
    void SetUp() override {
        resetGameGlobals();
        loadTestSheet();
        layout(542, 388);
        edgePens = kPens;
        titleMenuState = {0, 0};
        fieldCopies.clear();
        host = SurfaceHost{};
        host.presentField = [](int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                               int32_t dstY) {
            fieldCopies.push_back({srcY, w, h, dstX, dstY});
            copyBufferToWindow(srcX, srcY, w, h, dstX, dstY);
        };
        windowDC.connect(host);
    }
    void TearDown() override {
        host = SurfaceHost{};
        titleMenuState = {0, 0};
        gameRunning = 0;
    }
    static void layout(int32_t width, int32_t height) {
        computeScreenLayout(width, height, 0);
        rebuildBackBuffer();
        resizeClientSurface(width, height, kMarker);
    }
    static void startGame() {
        difficulty = 2;
        resetLoadout();
        ASSERT_EQ(startLevel(0), LevelStartResult::Started);
        ASSERT_EQ(gameRunning, 1);
    }
    static std::vector<uint32_t> region(int32_t x, int32_t y, int32_t w, int32_t h) {
        std::vector<uint32_t> out;
        for (int32_t r = y; r < y + h; ++r)
            for (int32_t c = x; c < x + w; ++c) out.push_back(at(c, r));
        return out;
    }
};

// The window as letters: L light, H highlight, S shadow, D dark shadow, K black, . untouched.
std::string picture() {
    std::string s;
    for (int32_t y = 0; y < windowDC.height(); ++y) {
        for (int32_t x = 0; x < windowDC.width(); ++x) {
            const uint32_t p = at(x, y);
            s += p == kPens.penLight        ? 'L'
                 : p == kPens.penHighlight  ? 'H'
                 : p == kPens.penShadow     ? 'S'
                 : p == kPens.penDarkShadow ? 'D'
                 : p == kBlack              ? 'K'
                                            : '.';
        }
        s += '\n';
    }
    return s;
}

struct EdgeCase {
    const char* name;
    void (*draw)(int32_t, int32_t, int32_t, int32_t);
    const char* expected;
};

class SmallEdges : public Painting, public testing::WithParamInterface<EdgeCase> {};

// The shape is 6 x 5 at (1, 1) on an 8 x 7 surface, which leaves a one-pixel rim that shows any
// overdraw. In the raised picture the top line is L but ends in D: the right-hand line comes later
// and takes the shared corner.
TEST_P(SmallEdges, CornersBelongToTheLaterLines) {
    resizeClientSurface(8, 7, kMarker);
    GetParam().draw(1, 1, 6, 5);
    EXPECT_EQ(picture(), GetParam().expected);
}

// The name becomes the end of the test's name, so it must be unique in the list and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, SmallEdges,
                         testing::Values(EdgeCase{"raised", DrawRaisedEdge,
                                                  "........\n"
                                                  ".LLLLLD.\n"
                                                  ".LHHHSD.\n"
                                                  ".LH..SD.\n"
                                                  ".LSSSSD.\n"
                                                  ".DDDDDD.\n"
                                                  "........\n"},
                                         EdgeCase{"sunken", DrawSunkenEdge,
                                                  "........\n"
                                                  ".SSSSSH.\n"
                                                  ".SDDDLH.\n"
                                                  ".SD..LH.\n"
                                                  ".SLLLLH.\n"
                                                  ".HHHHHH.\n"
                                                  "........\n"},
                                         EdgeCase{"black", DrawBlackOutline,
                                                  "........\n"
                                                  ".KKKKKK.\n"
                                                  ".K....K.\n"
                                                  ".K....K.\n"
                                                  ".K....K.\n"
                                                  ".KKKKKK.\n"
                                                  "........\n"}),
                         [](const testing::TestParamInfo<EdgeCase>& i) { return i.param.name; });

enum EdgeKind { Raised, Sunken, Outline };
struct Rect {
    EdgeKind kind;
    int32_t x, y, w, h;
};

// The corner pixels that tell where an edge of that kind lies.
void expectEdge(const Rect& r) {
    SCOPED_TRACE(testing::Message()
                 << r.kind << " (" << r.x << "," << r.y << "," << r.w << "," << r.h << ")");
    // Last column and line inside the rectangle: {0, 0, 344, 388} gives (343, 387).
    const int32_t x1 = r.x + r.w - 1, y1 = r.y + r.h - 1;
    if (r.kind == Outline) {
        EXPECT_EQ(at(r.x, r.y), kBlack);
        EXPECT_EQ(at(x1, r.y), kBlack);
        EXPECT_EQ(at(r.x, y1), kBlack);
        EXPECT_EQ(at(x1, y1), kBlack);
        // The outline is one pixel thick, so the pixel diagonally inside a corner must not be
        // black. The check relies on the field not being black there.
        EXPECT_NE(at(r.x + 1, r.y + 1), kBlack);
        EXPECT_NE(at(x1 - 1, y1 - 1), kBlack);
        return;
    }
    // Both styles are two nested one-pixel rings with the pens swapped. The top right and bottom
    // left corners take the outer bottom right pen, since the right and bottom lines win there.
    const bool raised = r.kind == Raised;
    EXPECT_EQ(at(r.x, r.y), raised ? kPens.penLight : kPens.penShadow);
    EXPECT_EQ(at(r.x + 1, r.y + 1), raised ? kPens.penHighlight : kPens.penDarkShadow);
    EXPECT_EQ(at(x1 - 1, y1 - 1), raised ? kPens.penShadow : kPens.penLight);
    EXPECT_EQ(at(x1, y1), raised ? kPens.penDarkShadow : kPens.penHighlight);
    EXPECT_EQ(at(x1, r.y), raised ? kPens.penDarkShadow : kPens.penHighlight);
    EXPECT_EQ(at(r.x, y1), raised ? kPens.penDarkShadow : kPens.penHighlight);
}

// Default layout: client 542 x 388, margin 12, visible height 364, panel 346 + 196.
const Rect kCommonEdges[] = {{Raised, 0, 0, 344, 388},
                             {Sunken, 9, 9, 326, 370},
                             {Outline, 11, 11, 322, 366},
                             {Raised, 346, 0, 196, 388},
                             {Raised, 350, 4, 188, 380}};

TEST_F(Painting, TitleScreenFramesAtTheDefaultLayout) {
    PaintWindow();
    for (const Rect& r : kCommonEdges) expectEdge(r);
    expectEdge({Sunken, 356, 10, 176, 244});
    expectEdge({Sunken, 356, 258, 176, 120});

    // The field (12, 12) to (331, 375) holds the picture; the 2-pixel gap is left to the
    // window's background, like the space between the panel's edges.
    for (uint32_t p : {at(12, 12), at(331, 12), at(12, 375), at(331, 375)}) {
        EXPECT_NE(p, kMarker);
        EXPECT_NE(p, kBlack);
    }
    for (int32_t y = 0; y < 388; ++y) {
        // The left frame ends at column 343 and the panel starts at 346.
        ASSERT_EQ(at(344, y), kMarker) << y;
        ASSERT_EQ(at(345, y), kMarker) << y;
    }
    for (int32_t y = 254; y < 258; ++y) EXPECT_EQ(at(400, y), kMarker) << y;
    // The inner raised edge covers columns 350 and 351, and the sunken boxes start at 356.
    for (int32_t x = 352; x < 356; ++x) EXPECT_EQ(at(x, 100), kMarker) << x;
    EXPECT_TRUE(fieldCopies.empty());
}

TEST_F(Painting, GameScreenFramesAndPieces) {
    startGame();
    PaintWindow();
    for (const Rect& r : kCommonEdges) expectEdge(r);
    expectEdge({Sunken, 390, 10, 108, 30});
    expectEdge({Sunken, 356, 44, 176, 184});
    expectEdge({Sunken, 356, 232, 176, 116});

    // The play screen copies its visible field; the pieces fill their edges' insides.
    ASSERT_EQ(fieldCopies.size(), 1u);
    const FieldCopy& f = fieldCopies[0];
    EXPECT_EQ(f.srcY, 20);
    EXPECT_EQ(f.w, 320);
    EXPECT_EQ(f.h, 364);
    EXPECT_EQ(f.dstX, 12);
    EXPECT_EQ(f.dstY, 12);
    // An edge takes two pixels per side: {390, 10, 108, 30} has its inside from (392, 12) to (495,
    // 37). The points are opposite inner corners, with the field's pair last.
    for (uint32_t p : {at(392, 12), at(495, 37), at(358, 46), at(529, 225), at(358, 234),
                       at(529, 345), at(12, 12), at(331, 375)})
        EXPECT_NE(p, kMarker);
    EXPECT_EQ(at(358, 229), kMarker);
    // Nothing of the title's panel: no version box edge, the weapon panel where its menu ended.
    EXPECT_EQ(at(400, 377), kMarker);
    EXPECT_NE(at(400, 253), kPens.penHighlight);
}

TEST_F(Painting, TitlePaintForgetsHoverAndPress) {
    titleMenuState = {3, 2};
    PaintWindow();
    EXPECT_EQ(titleMenuState.hoverItem, 0);
    EXPECT_EQ(titleMenuState.menuState, 0);
    // The inside of the menu box as the paint left it. Drawing it again with the cleared state
    // must reproduce it, and drawing it with {3, 2} must not, which proves that the comparison can
    // fail.
    const auto painted = region(358, 12, 172, 240);

    DrawTitleMenu();
    EXPECT_EQ(region(358, 12, 172, 240), painted);
    titleMenuState = {3, 2};
    DrawTitleMenu();
    EXPECT_NE(region(358, 12, 172, 240), painted);
}

TEST_F(Painting, GamePaintKeepsTheMenuState) {
    startGame();
    titleMenuState = {2, 1};
    PaintWindow();
    EXPECT_EQ(titleMenuState.hoverItem, 2);
    EXPECT_EQ(titleMenuState.menuState, 1);
}

TEST_F(Painting, NothingHappensBeforeTheWindowSurfaceExists) {
    for (int32_t running : {0, 1}) {
        SCOPED_TRACE(running);
        windowDC.release();
        gameRunning = running;
        titleMenuState = {3, 2};
        PaintWindow();
        EXPECT_EQ(windowDC.pixels(), nullptr);
        EXPECT_TRUE(fieldCopies.empty());
        EXPECT_EQ(titleMenuState.hoverItem, 3);
        EXPECT_EQ(titleMenuState.menuState, 2);
    }
}

TEST_F(Painting, EdgesTakeThePensOfEachPaint) {
    PaintWindow();
    EXPECT_EQ(at(0, 0), kPens.penLight);
    // The second paint must read the pens afresh. The points below are the outer and inner corners
    // of the 344 x 388 frame, then the sunken edge's corner at (9, 9), whose outer pen is the
    // shadow.
    edgePens = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    PaintWindow();
    EXPECT_EQ(at(0, 0), 0x102030u);
    EXPECT_EQ(at(1, 1), 0x405060u);
    EXPECT_EQ(at(342, 386), 0x708090u);
    EXPECT_EQ(at(343, 387), 0xA0B0C0u);
    EXPECT_EQ(at(9, 9), 0x708090u);
}

// At 900 x 500 the panel takes 900 - 346 = 554 columns and the boxes must grow with it. A Piece is
// the inside of a box without its edge: w - 24 is 172 in the default 196-column panel and 530
// here.
TEST_F(Painting, WideWindowLeavesNoHoleInThePanel) {
    struct Piece {
        int32_t x, y, w, h;
    };
    // The title goes first, while gameRunning is still 0; startGame switches the second round to
    // the game.
    for (int32_t running : {0, 1}) {
        SCOPED_TRACE(running);
        layout(900, 500);
        if (running) startGame();
        PaintWindow();
        const int32_t w = screenLayout.panelWidth;
        ASSERT_EQ(w, 554);
        const std::vector<Piece> pieces =
            running ? std::vector<Piece>{{392, 12, w - 92, 26},
                                         {358, 46, w - 24, 180},
                                         {358, 234, w - 24, 112}}
                    : std::vector<Piece>{{358, 12, w - 24, 500 - 148}, {358, 372, w - 24, 116}};
        for (const Piece& p : pieces)
            for (int32_t y = p.y; y < p.y + p.h; ++y)
                for (int32_t x = p.x; x < p.x + p.w; ++x)
                    ASSERT_NE(at(x, y), kMarker) << x << "," << y;
        expectEdge({Raised, 346, 0, 554, 500});
        expectEdge({Raised, 350, 4, 546, 492});
        gameRunning = 0;
    }
}

TEST_F(Painting, WithoutASheetOnlyTheEdgesAreDrawn) {
    // SetUp has already loaded the sheet, so it is marked invalid here. Layout, edges and starting
    // a level must still work.
    graphicsSheet.valid = false;
    for (int32_t running : {0, 1}) {
        SCOPED_TRACE(running);
        layout(900, 500);
        if (running) startGame();
        PaintWindow();
        expectEdge({Raised, 0, 0, 344, 500});
        // The sunken edge keeps 9 lines above and below: 500 - 18 = 482.
        expectEdge({Sunken, 9, 9, 326, 482});
        expectEdge({Raised, 346, 0, 554, 500});
        // Beyond the buffer nothing is read from the missing sheet.
        EXPECT_EQ(at(700, 100), kMarker);
        gameRunning = 0;
    }
}

}  // namespace
