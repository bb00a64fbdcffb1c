// The generated graphics sheet as a whole: a file the game opens, a palette laid out for the
// tinting and the shadows, every picture in its own place, and the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/sheet_file.h"
#include "fixtures/text_file.h"
#include "gfx/graphics_sheet.h"
#include "gfx/sheet_map.h"
#include "gfx/text.h"

namespace {

// Checks the finished sheet from two sides: the raw bytes of the file, and the graphicsSheet that
// the loader fills from them. The fixture reads both once, and each test stops at SetUp() if the
// load failed. The palette tests work on the raw colour table, while the pixel tests work on the
// loaded sheet. allRegions() lists the rectangles of the sheet map as named entries, and the tests
// for bounds, overlaps and stray pixels all draw on that list, so a picture added to the map must
// be added there too. The last test runs the generator again and compares its output with the data
// directory.
const std::string kSheetPath = TOVRIN_DATA_DIR "/TVGfx.dat";

uint32_t readU32(const std::vector<uint8_t>& b, size_t at) {
    // Bitmap headers are little-endian: the bytes 36 04 00 00 (hex) read as 0x436 = 1078. The top
    // byte is widened before its shift, because a value of 0x80 or more would not fit a signed
    // int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct Rgb {
    int r, g, b;
};

// The colour table as the file holds it (the game replaces the static entries at load).
std::vector<Rgb> filePalette(const std::vector<uint8_t>& file) {
    std::vector<Rgb> pal(256);
    // The table starts after the 14-byte file header and the 40-byte info header, and an entry is
    // stored as blue, green, red and a spare byte. Entry 10 begins at 54 + 40 = 94, so its red is
    // byte 96. The file must reach at least to byte 1076.
    for (int i = 0; i < 256; ++i)
        pal[i] = {file[54 + 4 * i + 2], file[54 + 4 * i + 1], file[54 + 4 * i]};
    return pal;
}

int luma(const Rgb& c) {
    // The usual brightness weights, scaled by 1000 to stay in integers: white gives 255000.
    // Nothing is rounded away, so the strict comparisons of the ramp tests notice a difference of
    // a single step in one channel.
    return 299 * c.r + 587 * c.g + 114 * c.b;
}

struct Region {
    // Used only in failure messages, to tell which picture is at fault.
    std::string name;
    SheetRect rect;
};

// Every picture of the sheet map, one entry per rectangle.
std::vector<Region> allRegions() {
    std::vector<Region> out;
    auto add = [&](const std::string& name, SheetRect r) { out.push_back({name, r}); };
    auto n = [](const char* base, int a, int b = -1, int c = -1) {
        char name[64];
        if (c >= 0)
            std::snprintf(name, sizeof name, "%s %d/%d/%d", base, a, b, c);
        else if (b >= 0)
            std::snprintf(name, sizeof name, "%s %d/%d", base, a, b);
        else
            std::snprintf(name, sizeof name, "%s %d", base, a);
        return std::string(name);
    };
    for (int c = 0; c < 7; ++c)
        for (int inactive = 0; inactive < 2; ++inactive) {
            for (int f = 0; f < sheet::kBallFrames; ++f)
                add(n("ball", c, f, inactive), sheet::ball(f, c, inactive));
            for (int k = 0; k < sheet::kBallFrameCount; ++k)
                add(n("ball frame", c, k, inactive), sheet::ballFrame(k, c, inactive));
            add(n("panel colour icon", c, inactive), sheet::panelColourIcon(c, inactive));
        }
    for (int set = 0; set < 8; ++set)
        for (int f = 0; f < 9; ++f)
            for (int w = 0; w < 3; ++w) add(n("shot", set, f, w), sheet::shot(set, f, w));
    // Glyph cells (in sheet coordinates once the sheet is loaded); the control codes and
    // 128-159 only repeat the space's cell.
    shiftGlyphTableToSheet();
    for (int code = 32; code < 256; ++code) {
        if (code >= 128 && code < 160) continue;
        const GlyphEntry& g = GlyphTable[code];
        add(n("glyph", code), {g.x, g.y, g.width, sheet::kGlyphHeight});
    }
    for (int k = 0; k < 9; ++k)
        for (int p = 0; p < 6; ++p)
            add(n("frame piece", k, p), sheet::framePiece(k, static_cast<sheet::FramePiece>(p)));
    for (int b = 0; b < 5; ++b)
        add(n("background strip", b), {sheet::kBackgroundStrip.x + 32 * b,
                                       sheet::kBackgroundStrip.y, 32, sheet::kBackgroundStrip.h});
    add("pause veil", sheet::kPauseVeil);
    for (int f = 0; f < sheet::kRangeMarkerFrames; ++f) {
        add(n("range marker left", f), sheet::rangeMarkerLeft(f));
        add(n("range marker right", f), sheet::rangeMarkerRight(f));
    }
    for (int k = 0; k < 9; ++k) add(n("shield icon", k), sheet::shieldIcon(k));
    add("energy strip", sheet::kEnergyStrip);
    add("shot-supply strip", sheet::kShotSupplyStrip);
    for (int t = 0; t < 8; ++t) add(n("panel texture", t), sheet::panelTexture(t));
    for (int k = 0; k < 4; ++k) add(n("column label", k), sheet::kColumnLabels[k]);
    add("shot-count bar", sheet::kShotCountBar);
    add("autofire mark", sheet::kAutofireMark);
    for (int v = -5; v <= 5; ++v) {
        add(n("ship", v + 5), sheet::shipFrame(v));
        add(n("ship mask", v + 5), sheet::shipMask(v));
    }
    for (int f = 0; f < 12; ++f) add(n("ship wreck", f), sheet::shipWreck(f));
    for (int c = 0; c < 7; ++c)
        for (int look = 0; look < sheet::kQuotaLooks; ++look)
            add(n("quota icon", c, look), sheet::quotaIcon(c, look));
    add("weapon selector", sheet::kWeaponSelector);
    for (int p = 10; p <= 12; ++p) add(n("box picture", p), sheet::boxPicture(p));
    add("logo left", sheet::kLogoLeft);
    add("logo right", sheet::kLogoRight);
    for (int i = 0; i < 6; ++i) {
        add(n("weapon icon", i), sheet::weaponIcon(i));
        add(n("weapon frame", i), sheet::weaponFrame(i));
    }
    for (int look = 0; look < 2; ++look) {
        add(n("menu highlight top", look), sheet::menuHighlightTop(look));
        add(n("menu highlight middle", look), sheet::menuHighlightMiddle(look));
        add(n("menu highlight bottom", look), sheet::menuHighlightBottom(look));
    }
    add("separator top", sheet::kSeparatorTop);
    add("separator bottom", sheet::kSeparatorBottom);
    for (int i = 0; i < 11; ++i) add(n("lettering", i), sheet::kBackTextImages[i]);
    for (int kind = 0; kind < 12; ++kind)
        for (int f = 0; f < sheet::kPowerUpFrames; ++f)
            add(n("power-up", kind, f), sheet::powerUp(kind, f));
    return out;
}

// Two pictures count as the same when their rectangles match exactly. sharingAllowed() depends on
// this, since it receives rectangles without their names.
bool same(const SheetRect& a, const SheetRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Common edges are accepted, so a rectangle contains itself.
bool contains(const SheetRect& outer, const SheetRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlap(const SheetRect& a, const SheetRect& b) {
    // The right and bottom edges are exclusive, so neighbours that touch do not overlap: one at x
    // 0 with width 32 and one at x 32 fail the test b.x < a.x + a.w.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The pictures that share pixels by design: the separator is look A's outer rows, and each
// panel colour icon is the middle of its appear frame 9.
bool sharingAllowed(const SheetRect& a, const SheetRect& b) {
    for (const SheetRect& sep : {sheet::kSeparatorTop, sheet::kSeparatorBottom})
        for (const SheetRect& look : {sheet::menuHighlightTop(0), sheet::menuHighlightBottom(0)})
            if (contains(look, sep) &&
                ((same(a, sep) && same(b, look)) || (same(a, look) && same(b, sep))))
                return true;
    for (int c = 0; c < 7; ++c)
        for (bool inactive : {false, true}) {
            const SheetRect icon = sheet::panelColourIcon(c, inactive);
            // Colour and activity must agree as well: an icon may share pixels only with frame 9
            // of its own colour and state.
            const SheetRect frame = sheet::ballFrame(9, c, inactive);
            if ((same(a, icon) && same(b, frame)) || (same(a, frame) && same(b, icon))) return true;
        }
    return false;
}

class GeneratedSheet : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Loading fills the global graphicsSheet, which
    // the tests then only read, so they do not depend on each other's order.
    static void SetUpTestSuite() {
        file = readBytes(kSheetPath);
        loaded = loadSheetFile(kSheetPath) == SheetLoadResult::Loaded;
    }
    // A fatal failure here keeps the test body from running, so the tests need not check for a
    // missing sheet themselves.
    void SetUp() override { ASSERT_TRUE(loaded) << "cannot load " << kSheetPath; }
    // Static because GoogleTest makes a new fixture object for each test, while the bytes are to
    // be read only once.
    static std::vector<uint8_t> file;
    static bool loaded;
};
std::vector<uint8_t> GeneratedSheet::file;
bool GeneratedSheet::loaded = false;

TEST_F(GeneratedSheet, OpensAsAnEightBitSheetOfFullSize) {
    EXPECT_TRUE(graphicsSheet.valid);
    EXPECT_EQ(graphicsSheet.width, 1280);
    EXPECT_EQ(graphicsSheet.height, 1024);
    // Fatal, because the checks below index into the headers.
    ASSERT_GE(file.size(), 1078u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(readU32(file, 2), file.size());
    // The 54 bytes of headers and 256 colours of 4 bytes make 54 + 1024 = 1078.
    EXPECT_EQ(readU32(file, 10), 1078u);  // the pixels follow the colour table at once
    EXPECT_EQ(file[28], 8);               // bits per pixel
    EXPECT_EQ(readU32(file, 30), 0u);     // no compression
    // One byte per pixel and no row padding, because 1280 is already a multiple of 4, to which
    // bitmap rows are rounded up.
    EXPECT_EQ(file.size(), 1078u + 1280u * 1024u);
}

TEST_F(GeneratedSheet, StaticEntriesOfTheFileMatchTheStaticColours) {
    const std::vector<Rgb> pal = filePalette(file);
    for (int i = 0; i < 20; ++i) {
        // The twenty static colours sit at both ends of the palette: i from 0 to 9 maps to entries
        // 0 to 9, and i from 10 to 19 maps to 246 to 255.
        const int index = i < 10 ? i : 236 + i;
        EXPECT_EQ(pal[index].r, kStaticColours[i].red) << index;
        EXPECT_EQ(pal[index].g, kStaticColours[i].green) << index;
        EXPECT_EQ(pal[index].b, kStaticColours[i].blue) << index;
    }
}

TEST_F(GeneratedSheet, EveryColourRampGrowsBrighter) {
    const std::vector<Rgb> pal = filePalette(file);
    struct Ramp {
        int first, last;
    };
    // The neutral ramp with its run-in, the seven colours, and the hot colours.
    const Ramp ramps[] = {{10, 39},   {40, 63},   {64, 87},   {88, 111}, {112, 135},
                          {136, 159}, {160, 183}, {184, 207}, {208, 223}};
    for (const Ramp& r : ramps)
        for (int i = r.first; i < r.last; ++i)
            EXPECT_LT(luma(pal[i]), luma(pal[i + 1])) << "entries " << i << " and " << i + 1;
}

TEST_F(GeneratedSheet, ShadeRampDarkensTowardItsEnd) {
    const std::vector<Rgb> pal = filePalette(file);
    // The last comparison is 244 with 245, because 246 already belongs to the static colours.
    for (int i = 224; i < 245; ++i)
        EXPECT_GT(luma(pal[i]), luma(pal[i + 1])) << "entries " << i << " and " << i + 1;
}

TEST_F(GeneratedSheet, EveryRegionLiesInsideTheSheet) {
    for (const Region& r : allRegions()) {
        EXPECT_GE(r.rect.x, 0) << r.name;
        EXPECT_GE(r.rect.y, 0) << r.name;
        EXPECT_GT(r.rect.w, 0) << r.name;
        EXPECT_GT(r.rect.h, 0) << r.name;
        // The sum is the first column past the picture, so it may equal the width: a picture may
        // touch the border.
        EXPECT_LE(r.rect.x + r.rect.w, graphicsSheet.width) << r.name;
        EXPECT_LE(r.rect.y + r.rect.h, graphicsSheet.height) << r.name;
    }
}

TEST_F(GeneratedSheet, NoTwoRegionsSharePixelsUnlessMeantTo) {
    const std::vector<Region> regions = allRegions();
    for (size_t i = 0; i < regions.size(); ++i)
        for (size_t j = i + 1; j < regions.size(); ++j) {
            if (!overlap(regions[i].rect, regions[j].rect)) continue;
            EXPECT_TRUE(sharingAllowed(regions[i].rect, regions[j].rect))
                << regions[i].name << " overlaps " << regions[j].name;
        }
}

TEST_F(GeneratedSheet, NothingIsDrawnOutsideTheRegions) {
    // Stray pixels would mean a picture drawn in the wrong place. The panel textures run on
    // for three rows below their region: the version box's texture window reaches row 657.
    std::vector<uint8_t> covered(static_cast<size_t>(graphicsSheet.width) * graphicsSheet.height);
    std::vector<Region> regions = allRegions();
    // Added only to this local list, so the bounds and overlap tests do not see it. It covers rows
    // 656 to 658 across 256 pixels.
    regions.push_back({"panel texture run-on", {sheet::panelTexture(0).x, 656, 256, 3}});
    for (const Region& r : regions)
        for (int y = r.rect.y; y < r.rect.y + r.rect.h; ++y)
            for (int x = r.rect.x; x < r.rect.x + r.rect.w; ++x)
                covered[static_cast<size_t>(y) * graphicsSheet.width + x] = 1;
    // Marks the sheet from the top down; the rectangles must lie inside it, because the index is
    // computed directly from x and y.
    int stray = 0;
    for (int y = 0; y < graphicsSheet.height; ++y)
        for (int x = 0; x < graphicsSheet.width; ++x) {
            const uint8_t p =
                graphicsSheet.pixels[static_cast<size_t>(graphicsSheet.height - 1 - y) *
                                         graphicsSheet.width +
                                     x];
            // Index 0 counts as empty, so it may appear anywhere, inside the regions or outside.
            if (p == 0 || covered[static_cast<size_t>(y) * graphicsSheet.width + x]) continue;
            // Only the first ten pixels are reported one by one, but all are counted, so a
            // misplaced picture does not flood the log and the total below is still right.
            if (stray++ < 10)
                ADD_FAILURE() << "pixel " << int(p) << " at (" << x << ", " << y << ")";
        }
    EXPECT_EQ(stray, 0);
}

TEST_F(GeneratedSheet, TheUprightShipIsTheMiddleLeanFrame) {
    EXPECT_TRUE(same(sheet::kShipUpright, sheet::shipFrame(0)));
}

TEST_F(GeneratedSheet, NoPixelUsesTheStaticColours) {
    int bad = 0;
    for (size_t i = 0; i < graphicsSheet.pixels.size(); ++i) {
        const uint8_t p = graphicsSheet.pixels[i];
        // Index 0 is let through as the empty pixel. The other static entries, 1 to 9 and 246 to
        // 255, are refused because the game replaces their colours at load.
        if ((p >= 1 && p <= 9) || p >= 246) {
            if (bad < 10) {
                // Turns the stored row back into a row counted from the top: i = 0 is reported as
                // (0, 1023).
                const size_t row = graphicsSheet.height - 1 - i / graphicsSheet.width;
                ADD_FAILURE() << "index " << int(p) << " at (" << i % graphicsSheet.width << ", "
                              << row << ")";
            }
            ++bad;
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST_F(GeneratedSheet, TheGeneratorWritesTheSameFilesEveryTime) {
    namespace fs = std::filesystem;
    const fs::path generator =
        fs::path(TOVRIN_DATA_DIR) / ".." / "tools" / "assetgen" / "tovrin-assetgen";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    const fs::path again = fs::path(TOVRIN_TEST_TMP) / "assets_again";
    // Clears what an earlier run may have left, since an old file would be compared as if it had
    // just been written.
    fs::remove_all(again);
    fs::create_directories(again);
    // Both paths are quoted for the shell, so that spaces in them do not split the command.
    std::string command = "\"";
    command += generator.string();
    command += "\" \"";
    command += again.string();
    command += "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    // Starts from the new files, so the data directory may hold others that the generator does not
    // write. The relative path keeps subdirectories, so files are matched by place as well as by
    // name.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(again)) {
        if (!e.is_regular_file()) continue;
        const fs::path name = fs::relative(e.path(), again);
        const fs::path first = fs::path(TOVRIN_DATA_DIR) / name;
        ASSERT_TRUE(fs::exists(first)) << first;
        // Compared with == inside EXPECT_TRUE, which keeps the contents of the files out of the
        // failure message.
        EXPECT_TRUE(readBytes(first.string()) == readBytes(e.path().string()))
            << name << " differs between two runs";
        ++compared;
    }
    // Without these two checks, a generator that wrote nothing would pass, as the loop would have
    // nothing to compare.
    EXPECT_TRUE(fs::exists(again / "TVGfx.dat"));
    EXPECT_GT(compared, 1);
    fs::remove_all(again);
}

}  // namespace
