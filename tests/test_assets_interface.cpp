// The interface half of the generated graphics sheet: the font, the frames and box pictures, the
// title pieces, the tiles and the panel pieces are where the game reads them, drawn for the way
// it draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/sheet_file.h"
#include "gfx/graphics_sheet.h"
#include "gfx/sheet_map.h"
#include "gfx/text.h"

namespace {

constexpr int kRowFirstCode[6] = {32, 64, 96, 160, 192, 224};

std::string named(const char* base, int a, int b = -1) {
    char name[64];
    if (b >= 0)
        std::snprintf(name, sizeof name, "%s %d/%d", base, a, b);
    else
        std::snprintf(name, sizeof name, "%s %d", base, a);
    return name;
}

class InterfaceSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded = loadSheetFile(TOVRIN_DATA_DIR "/TVGfx.dat") == SheetLoadResult::Loaded;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "cannot load " TOVRIN_DATA_DIR "/TVGfx.dat"; }

    static uint8_t at(int32_t x, int32_t y) {
        const int32_t row = graphicsSheet.height - 1 - y;
        return graphicsSheet.pixels[static_cast<size_t>(row) * graphicsSheet.width + x];
    }
    static uint8_t at(const SheetRect& r, int32_t px, int32_t py) { return at(r.x + px, r.y + py); }

    static int opaqueCount(const SheetRect& r) {
        int n = 0;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) n += at(r, x, y) != 0;
        return n;
    }
    static SheetRect glyphCell(int code) {
        const GlyphEntry& g = GlyphTable[code];  // sheet coordinates once loaded
        return {g.x, g.y, g.width, sheet::kGlyphHeight};
    }
    // Topmost row holding ink, or kGlyphHeight if none.
    static int topInkRow(const SheetRect& r) {
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x)
                if (at(r, x, y) != 0) return y;
        return r.h;
    }
    // Mean step between neighbouring columns (or rows) of a tile, and across its wrap-around.
    static double meanColumnStep(const SheetRect& r, int32_t a, int32_t b) {
        double sum = 0;
        for (int32_t y = 0; y < r.h; ++y) sum += std::abs(at(r, a, y) - at(r, b, y));
        return sum / r.h;
    }
    static double meanRowStep(const SheetRect& r, int32_t a, int32_t b) {
        double sum = 0;
        for (int32_t x = 0; x < r.w; ++x) sum += std::abs(at(r, x, a) - at(r, x, b));
        return sum / r.w;
    }
    // The wrap-around seam is no harsher than the harshest edge inside the tile, so repeating
    // the tile shows no joint that the picture does not already have.
    static void expectSeamless(const SheetRect& r, const std::string& name) {
        double harshest = 0;
        for (int32_t x = 0; x + 1 < r.w; ++x)
            harshest = std::max(harshest, meanColumnStep(r, x, x + 1));
        EXPECT_LE(meanColumnStep(r, r.w - 1, 0), harshest + 0.5) << name << " across";
        harshest = 0;
        for (int32_t y = 0; y + 1 < r.h; ++y)
            harshest = std::max(harshest, meanRowStep(r, y, y + 1));
        EXPECT_LE(meanRowStep(r, r.h - 1, 0), harshest + 0.5) << name << " down";
    }
    static void expectIndicesWithin(const SheetRect& r, int lo, int hi, const std::string& name) {
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) {
                const int p = at(r, x, y);
                if (p == 0) continue;
                ASSERT_TRUE(p >= lo && p <= hi)
                    << name << ": index " << p << " at (" << x << ", " << y << ")";
            }
    }
    static bool loaded;
};
bool InterfaceSheet::loaded = false;

// --- Font ---

TEST_F(InterfaceSheet, GlyphInkStaysInsideItsCell) {
    for (int r = 0; r < 6; ++r) {
        const int first = kRowFirstCode[r];
        const GlyphEntry& last = GlyphTable[first + 31];
        // The row's band with the gap row above it and the gap column after its last glyph.
        const int left = sheet::kFontOriginX, right = last.x + last.width + 1;
        const int top = GlyphTable[first].y - 1, bottom = top + 1 + sheet::kGlyphHeight;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (at(x, y) == 0) continue;
                bool inCell = false;
                for (int code = first; code < first + 32 && !inCell; ++code) {
                    const SheetRect c = glyphCell(code);
                    inCell = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                }
                EXPECT_TRUE(inCell) << "ink outside every glyph cell at (" << x << ", " << y << ")";
            }
    }
}

TEST_F(InterfaceSheet, EveryPrintableCharacterHasAGlyph) {
    for (int code = 33; code < 256; ++code) {
        if (code >= 127 && code <= 160) continue;
        EXPECT_GT(opaqueCount(glyphCell(code)), 3) << "code " << code;
    }
}

TEST_F(InterfaceSheet, SpacesAreEmpty) {
    EXPECT_EQ(opaqueCount(glyphCell(' ')), 0);
    EXPECT_EQ(opaqueCount(glyphCell(160)), 0);
}

TEST_F(InterfaceSheet, GlyphsLieInTheNeutralRampSoEveryTintLandsInItsColour) {
    for (int r = 0; r < 6; ++r)
        for (int code = kRowFirstCode[r]; code < kRowFirstCode[r] + 32; ++code)
            expectIndicesWithin(glyphCell(code), 16, 39, named("glyph", code));
}

TEST_F(InterfaceSheet, UmlautsAndEszettStandAboveTheirBaseLetters) {
    struct Pair {
        int marked, plain;
    };
    const Pair pairs[] = {{0xC4, 'A'}, {0xD6, 'O'}, {0xDC, 'U'}, {0xE4, 'a'},
                          {0xF6, 'o'}, {0xFC, 'u'}, {0xDF, 's'}};
    for (const Pair& p : pairs) {
        const SheetRect marked = glyphCell(p.marked), plain = glyphCell(p.plain);
        EXPECT_LT(topInkRow(marked), topInkRow(plain)) << "code " << p.marked;
        bool differs = marked.w != plain.w;
        for (int y = 0; y < marked.h && !differs; ++y)
            for (int x = 0; x < marked.w && !differs; ++x)
                differs = at(marked, x, y) != at(plain, x, y);
        EXPECT_TRUE(differs) << "code " << p.marked;
    }
}

TEST_F(InterfaceSheet, GlyphInkIsCentredAcrossItsCell) {
    // The width is also the advance: ink pushed to one side would make the spacing uneven.
    for (int code = 33; code < 256; ++code) {
        if (code >= 127 && code <= 160) continue;
        const SheetRect c = glyphCell(code);
        int left = c.w, right = -1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (at(c, x, y) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_LE(std::abs(left - (c.w - 1 - right)), 1) << "code " << code;
    }
}

TEST_F(InterfaceSheet, DigitsShareOneBaseline) {
    // The score and the panel counters are columns of digits: their feet must line up.
    auto bottomInkRow = [](const SheetRect& r) {
        for (int32_t y = r.h - 1; y >= 0; --y)
            for (int32_t x = 0; x < r.w; ++x)
                if (at(r, x, y) != 0) return y;
        return -1;
    };
    const int foot = bottomInkRow(glyphCell('0'));
    for (int code = '1'; code <= '9'; ++code)
        EXPECT_EQ(bottomInkRow(glyphCell(code)), foot) << "digit " << char(code);
}

// --- Pictures and keyed pieces ---

// Keyed pieces have clear corners, except where a piece continues into the next one: the
// highlight's top piece runs on below, its bottom piece above.
enum class Fill { Opaque, Keyed, KeyedOpenBelow, KeyedOpenAbove };

struct Piece {
    std::string name;
    SheetRect rect;
    Fill fill;
};

std::vector<Piece> interfacePieces() {
    std::vector<Piece> out;
    auto add = [&](std::string name, SheetRect r, Fill f) {
        out.push_back({std::move(name), r, f});
    };
    for (int p = 10; p <= 12; ++p) add(named("box picture", p), sheet::boxPicture(p), Fill::Opaque);
    for (int k = 0; k < 9; ++k)
        for (int piece = 0; piece < 6; ++piece)
            add(named("frame piece", k, piece),
                sheet::framePiece(k, static_cast<sheet::FramePiece>(piece)), Fill::Opaque);
    add("background strips", sheet::kBackgroundStrip, Fill::Opaque);
    for (int t = 0; t < 8; ++t)
        add(named("panel texture", t), sheet::panelTexture(t), Fill::Opaque);
    for (int i = 0; i < 6; ++i) {
        add(named("weapon frame", i), sheet::weaponFrame(i), Fill::Opaque);
        add(named("weapon icon", i), sheet::weaponIcon(i), Fill::Keyed);
    }
    add("logo left", sheet::kLogoLeft, Fill::Keyed);
    add("logo right", sheet::kLogoRight, Fill::Keyed);
    for (int look = 0; look < 2; ++look) {
        add(named("menu highlight top", look), sheet::menuHighlightTop(look), Fill::KeyedOpenBelow);
        add(named("menu highlight bottom", look), sheet::menuHighlightBottom(look),
            Fill::KeyedOpenAbove);
    }
    for (int i = 0; i < 11; ++i) add(named("lettering", i), sheet::kBackTextImages[i], Fill::Keyed);
    for (int k = 0; k < 4; ++k) add(named("column label", k), sheet::kColumnLabels[k], Fill::Keyed);
    for (int c = 0; c < 7; ++c)
        for (int look = 0; look < sheet::kQuotaLooks; ++look)
            add(named("quota icon", c, look), sheet::quotaIcon(c, look), Fill::Keyed);
    add("weapon selector", sheet::kWeaponSelector, Fill::Keyed);
    add("shot-count bar", sheet::kShotCountBar, Fill::Keyed);
    add("autofire mark", sheet::kAutofireMark, Fill::Keyed);
    add("energy strip", sheet::kEnergyStrip, Fill::Keyed);
    add("shot-supply strip", sheet::kShotSupplyStrip, Fill::Keyed);
    return out;
}

TEST_F(InterfaceSheet, OpaquePicturesFillTheirWholeRectangle) {
    for (const Piece& p : interfacePieces()) {
        if (p.fill != Fill::Opaque) continue;
        EXPECT_EQ(opaqueCount(p.rect), p.rect.w * p.rect.h) << p.name;
    }
}

TEST_F(InterfaceSheet, KeyedPicturesHaveInkWithClearCorners) {
    for (const Piece& p : interfacePieces()) {
        if (p.fill == Fill::Opaque) continue;
        const SheetRect& r = p.rect;
        EXPECT_GE(opaqueCount(r) * 10, r.w * r.h) << p.name << " is nearly empty";
        if (p.fill != Fill::KeyedOpenAbove) {
            EXPECT_EQ(at(r, 0, 0), 0) << p.name;
            EXPECT_EQ(at(r, r.w - 1, 0), 0) << p.name;
        }
        if (p.fill != Fill::KeyedOpenBelow) {
            EXPECT_EQ(at(r, 0, r.h - 1), 0) << p.name;
            EXPECT_EQ(at(r, r.w - 1, r.h - 1), 0) << p.name;
        }
    }
}

TEST_F(InterfaceSheet, LogoAndLetteringLeaveTheirBorderClear) {
    // Keyed over the backdrop or the scrolling floor, a picture cut at its edge would show it.
    std::vector<std::pair<std::string, SheetRect>> pictures = {{"logo left", sheet::kLogoLeft},
                                                               {"logo right", sheet::kLogoRight}};
    for (int i = 0; i < 11; ++i)
        pictures.push_back({named("lettering", i), sheet::kBackTextImages[i]});
    for (const auto& [name, r] : pictures) {
        int edgeInk = 0;
        for (int x = 0; x < r.w; ++x) edgeInk += (at(r, x, 0) != 0) + (at(r, x, r.h - 1) != 0);
        for (int y = 0; y < r.h; ++y) edgeInk += (at(r, 0, y) != 0) + (at(r, r.w - 1, y) != 0);
        EXPECT_EQ(edgeInk, 0) << name;
    }
}

TEST_F(InterfaceSheet, SeparatorIsASolidLine) {
    // The version box draws the separator from look A's outer rows: they must run the full bar.
    for (const SheetRect& r : {sheet::kSeparatorTop, sheet::kSeparatorBottom})
        EXPECT_GE(opaqueCount(r) * 10, r.w * r.h * 9) << r.y;
}

TEST_F(InterfaceSheet, MenuHighlightMiddleRepeatsWithoutGaps) {
    // Middle pieces are stacked two or four times: each must be ink from its first to its last
    // row, or the bar would show stripes.
    for (int look = 0; look < 2; ++look) {
        const SheetRect r = sheet::menuHighlightMiddle(look);
        for (int y = 0; y < r.h; ++y) EXPECT_NE(at(r, r.w / 2, y), 0) << look << " row " << y;
    }
}

TEST_F(InterfaceSheet, FramePiecesOfEachColourLieInThatColoursRamp) {
    // The pause box pairs frame colour k with text colour k, so both must come from one ramp.
    for (int k = 0; k < 9; ++k) {
        const int first = 16 + TextColourTable[k];
        for (int piece = 0; piece < 6; ++piece)
            expectIndicesWithin(sheet::framePiece(k, static_cast<sheet::FramePiece>(piece)), first,
                                first + 23, named("frame piece", k));
    }
}

TEST_F(InterfaceSheet, EveryUnitOfTheStripsAndTheBarHasInk) {
    // The game cuts these pieces at unit boundaries: a unit without ink would show a count too
    // small.
    for (int unit = 0; unit < 9; ++unit)
        EXPECT_GT(opaqueCount({sheet::kEnergyStrip.x + 5 * unit, sheet::kEnergyStrip.y, 5, 13}), 0)
            << "energy unit " << unit;
    for (int unit = 0; unit < 5; ++unit) {
        EXPECT_GT(
            opaqueCount({sheet::kShotSupplyStrip.x + 5 * unit, sheet::kShotSupplyStrip.y, 5, 13}),
            0)
            << "shot unit " << unit;
        EXPECT_GT(opaqueCount({sheet::kShotCountBar.x, sheet::kShotCountBar.y + 5 * unit, 10, 5}),
                  0)
            << "bar unit " << unit;
    }
}

TEST_F(InterfaceSheet, ShotCountBarHangsOnItsWeaponCardsRightEdge) {
    // The panel draws the bar 24 px right of and 20 px below the card: the bar's third column
    // lies on the card's right outline. An unbroken wall there, in the outline's colour, joins
    // the bar of any height to the card instead of leaving it floating beside it.
    const SheetRect bar = sheet::kShotCountBar;
    for (int i = 0; i < 6; ++i) {
        const SheetRect card = sheet::weaponFrame(i);
        for (int y = 0; y < bar.h; ++y) {
            EXPECT_NE(at(bar, 2, y), 0) << "row " << y;
            if (20 + y < card.h) {
                EXPECT_EQ(at(bar, 2, y), at(card, 24 + 2, 20 + y)) << i << " row " << y;
            }
        }
    }
}

TEST_F(InterfaceSheet, PauseVeilDimsEvenlyAndTilesWithoutSeams) {
    const SheetRect r = sheet::kPauseVeil;
    const int n = opaqueCount(r);
    EXPECT_GE(n * 4, r.w * r.h);
    EXPECT_LE(n * 4, r.w * r.h * 3);
    // Every 2 x 2 block, also those across the tile's edges, mixes veil and field.
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            const int x1 = (x + 1) % r.w, y1 = (y + 1) % r.h;
            const int dark = (at(r, x, y) != 0) + (at(r, x1, y) != 0) + (at(r, x, y1) != 0) +
                             (at(r, x1, y1) != 0);
            EXPECT_TRUE(dark >= 1 && dark <= 3) << "block at (" << x << ", " << y << ")";
        }
}

// --- Tiles ---

TEST_F(InterfaceSheet, BackgroundsRepeatEvery32RowsInTheShadableRamp) {
    for (int b = 0; b < 5; ++b) {
        const SheetRect strip = {sheet::kBackgroundStrip.x + 32 * b, sheet::kBackgroundStrip.y, 32,
                                 sheet::kBackgroundStrip.h};
        const std::string name = named("background", b);
        // 224-244: the indices a shadow darkens (245 would not change).
        expectIndicesWithin(strip, 224, 244, name);
        for (int y = 0; y + 32 < strip.h; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(at(strip, x, y), at(strip, x, y + 32)) << name << " row " << y;
    }
}

TEST_F(InterfaceSheet, BackgroundTilesAreSeamlessBothWays) {
    for (int b = 0; b < 5; ++b) expectSeamless(sheet::backgroundTile(b, 0), named("background", b));
}

TEST_F(InterfaceSheet, PanelTexturesRepeatEvery32RowsAsFarAsThePanelReads) {
    // The version box's window can start 31 rows down and is 32 rows high: rows 595 to 657.
    for (int t = 0; t < 8; ++t) {
        const SheetRect r = sheet::panelTexture(t);
        const SheetRect read = {r.x, r.y, r.w, 63};
        const std::string name = named("panel texture", t);
        expectIndicesWithin(read, 224, 245, name);
        for (int y = 0; y + 32 < read.h; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(at(read, x, y), at(read, x, y + 32)) << name << " row " << y;
        expectSeamless({r.x, r.y, 32, 32}, name);
    }
}

TEST_F(InterfaceSheet, TitleBackdropTilesAndTakesShadows) {
    // Box picture 11 is tiled behind the title and the logo and balls cast shadows on it.
    const SheetRect r = sheet::boxPicture(11);
    int shadable = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) shadable += at(r, x, y) >= 224 && at(r, x, y) <= 244;
    EXPECT_GE(shadable * 10, r.w * r.h * 9);
    expectSeamless(r, "box picture 11");
}

TEST_F(InterfaceSheet, LetteringDarkensUnderShadows) {
    // Sprites cast their shadows over the lettering: it must use the indices shadows change.
    for (int i = 0; i < 11; ++i)
        expectIndicesWithin(sheet::kBackTextImages[i], 224, 244, named("lettering", i));
}

}  // namespace
