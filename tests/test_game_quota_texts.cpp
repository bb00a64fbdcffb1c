// The intro's quota wording for every branch of its rules. The real rows reach only some of the
// branches, so this program brings a level table of its own: its definition here takes the place
// of the library's (which is then never linked in), and the rows below exist only for this test.
#include <string>

#include "fixtures/game_fixture.h"
#include "game/level_table.h"
#include "game/texts.h"

namespace {

constexpr int32_t kAllColours[kColourCount] = {143, 286, 429, 572, 715, 858, 1000};

constexpr LevelDef row(const int32_t (&share)[kColourCount], const int32_t (&minD)[kColourCount],
                       const int32_t (&maxD)[kColourCount], const int32_t (&miss)[kColourCount]) {
    LevelDef d{};
    for (int c = 0; c < kColourCount; ++c) {
        d.share[c] = share[c];
        d.minDestroy[c] = minD[c];
        d.maxDestroy[c] = maxD[c];
        d.maxMiss[c] = miss[c];
    }
    d.powerUpShare[kPowerUpKindCount - 1] = 1000;
    for (int32_t& t : d.plan.objectTypes) t = 7;
    for (int32_t& t : d.plan.powerUpTypes) t = 7;
    d.plan.scaleMin = d.plan.scaleMax = d.plan.puScaleMin = d.plan.puScaleMax = 1;
    d.plan.fallMin = d.plan.fallMax = d.plan.puFallMin = d.plan.puFallMax = 2;
    d.plan.waveGapMin = d.plan.waveGapMax = 30;
    d.plan.puGapMin = d.plan.puGapMax = 90;
    d.plan.groupSize = d.plan.groupColours = 1;
    d.plan.followerXScale = d.plan.followerYScale = 1;
    d.plan.pauseFill = 10;
    return d;
}

}  // namespace

const LevelDef levelTable[kLevelCount] = {
    row(kAllColours, {40, 20, -2, 0, 10, -2, 5}, {30, -2, 0, -2, 25, 7, 5},
        {-2, 0, 5, -2, 90, 1, -2}),
    row(kAllColours, {0, 1, 1, 99, 1, -2, 99}, {0, 0, 1, 1, 2, 99, -2},
        {-2, -2, -2, -2, -2, -2, 1}),
    row({0, 500, 0, 1000, 0, 0, 0}, {20, 5, 0, -2, 7, 0, 0}, {10, -2, 0, -2, 0, 0, 0},
        {3, -2, 0, -2, 0, 0, 0}),
};

namespace {

std::string utf8(const char* cp1252) {
    char out[128];
    cp1252ToUtf8(cp1252, out, sizeof out);
    return out;
}

struct TextCase {
    int32_t level, colour;
    int32_t toDestroy;
    const char* destroyText;  // UTF-8 here; Windows-1252 in the game
    const char* missText;
    const char* counts[4];
};

const TextCase kTextCases[] = {
    // A limit below the minimum lowers the minimum to it.
    {0, 0, 30, "genau 30!!", "beliebig viele", {"0", "30", "30", ""}},
    {0, 1, 20, "mindestens 20", "keine!!!", {"0", "20", "", "0"}},
    {0, 2, -2, "keine!!!", "höchstens 5!", {"0", "", "0", "5"}},
    {0, 3, 0, "beliebig viele", "beliebig viele", {"0", "", "", ""}},
    {0, 4, 10, "10 bis 25", "höchstens 90!", {"0", "10", "25", "90"}},
    {0, 5, -2, "höchstens 7!", "höchstens 1!", {"0", "", "7", "1"}},
    {0, 6, 5, "genau 5!!", "beliebig viele", {"0", "5", "5", ""}},
    // The first rule that matches wins.
    {1, 0, 0, "keine!!!", "beliebig viele", {"0", "", "0", ""}},
    {1, 1, 1, "keine!!!", "beliebig viele", {"0", "1", "0", ""}},
    {1, 2, 1, "genau 1!!", "beliebig viele", {"0", "1", "1", ""}},
    {1, 3, 1, "genau 1!!", "beliebig viele", {"0", "1", "1", ""}},
    {1, 4, 1, "1 bis 2", "beliebig viele", {"0", "1", "2", ""}},
    {1, 5, -2, "höchstens 99!", "beliebig viele", {"0", "", "99", ""}},
    {1, 6, 99, "mindestens 99", "höchstens 1!", {"0", "99", "", "1"}},
    // Colours that take no part get no texts at all, and their minimum is not lowered.
    {2, 0, 20, "", "", {"", "", "", ""}},
    {2, 1, 5, "mindestens 5", "beliebig viele", {"0", "5", "", ""}},
    {2, 2, 0, "", "", {"", "", "", ""}},
    {2, 3, -2, "beliebig viele", "beliebig viele", {"0", "", "", ""}},
    {2, 4, 7, "", "", {"", "", "", ""}},
};

class QuotaTextsTest : public GameTest {};

TEST_F(QuotaTextsTest, EveryWordingRule) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE("row " + std::to_string(c.level) + " colour " + std::to_string(c.colour));
        resetLoadout();
        ASSERT_EQ(startLevel(c.level), LevelStartResult::Started);
        const ColourQuota& q = activeLevel.colours[c.colour];
        EXPECT_EQ(q.toDestroy, c.toDestroy);
        EXPECT_EQ(utf8(q.destroyText), c.destroyText);
        EXPECT_EQ(utf8(q.missText), c.missText);
        for (int t = 0; t < 4; ++t) EXPECT_STREQ(q.countTexts[t], c.counts[t]) << "count " << t;
    }
}

TEST_F(QuotaTextsTest, NoTextIsLeftOverFromThePreviousLevel) {
    resetLoadout();
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    objectDestroyed(placeObject(0, 4, 100, 200));
    ASSERT_STREQ(activeLevel.colours[4].countTexts[CountDestroyed], "1");
    ASSERT_EQ(startLevel(2), LevelStartResult::Started);
    for (int c : {0, 2, 4, 5, 6}) {
        SCOPED_TRACE(c);
        const ColourQuota& q = activeLevel.colours[c];
        EXPECT_EQ(q.destroyed, 0);
        EXPECT_STREQ(q.destroyText, "");
        EXPECT_STREQ(q.missText, "");
        for (int t = 0; t < 4; ++t) EXPECT_STREQ(q.countTexts[t], "");
    }
}

}  // namespace
