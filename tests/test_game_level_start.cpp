// Starting a level: the working copy of the level row, gap scaling, quota texts, a clean field.
#include <climits>
#include <cstring>
#include <string>

#include "fixtures/game_fixture.h"
#include "game/texts.h"

namespace {

// Checks startLevel, which fills activeLevel from a level index and the difficulty, empties the
// field, resets play counters, records loadoutSnapshot and begins the intro. The tests prepare the
// loadout, call startLevel and compare the globals with rows, gaps and texts written out here.
// Marks left in the globals beforehand show what startLevel overwrites and what it must leave
// alone. Helpers compare two levels and check for an empty field, and utf8 converts the game's
// Windows-1252 texts so that they can be compared with the UTF-8 literals in the tables.
std::string utf8(const char* cp1252) {
    char out[128];
    cp1252ToUtf8(cp1252, out, sizeof out);
    return out;
}

// The four rows whose values are fixed, written out here independently of the level table.
constexpr LevelDef kLevel1 = {{333, 666, 0, 0, 1000, 0, 0},
                              {0, 0, 0, 0, 0, 450, 650, 0, 1000, 0, 0, 0},
                              {20, -2, 0, 0, -2, 0, 0},
                              {-2, -2, 0, 0, -2, 0, 0},
                              {-2, 20, 0, 0, -2, 0, 0},
                              {{0, 0, 0, 1, 1, 1, 1, 2, 2, 2},
                               {7, 7, 7, 0, 1},
                               1,
                               3,
                               2,
                               3,
                               0,
                               0,
                               25,
                               45,
                               1,
                               0,
                               1,
                               0,
                               {0, 0, 0, 0, 0},
                               0,
                               1,
                               1,
                               1,
                               1,
                               1,
                               2,
                               0,
                               0,
                               70,
                               150,
                               0,
                               1,
                               4,
                               11,
                               2}};
// The braces hold, in order, the colour shares, the power-up shares, the required counts, the
// destroy limits, the miss limits and the plan. A colour with share 0 gets empty quota texts, as
// green does here although its counts are -2. Yellow must reach 20 and orange 25, while red may
// not pass 30.
constexpr LevelDef kLevel2 = {{0, 333, 666, 1000, 0, 0, 0},
                              {0, 0, 0, 50, 150, 500, 700, 0, 1000, 0, 0, 0},
                              {-2, 20, 25, -2, 0, 0, 0},
                              {-2, -2, -2, 30, 0, 0, 0},
                              {-2, -2, -2, -2, 0, 0, 0},
                              {{3, 3, 3, 3, 5, 5, 5, 6, 6, 6},
                               {7, 7, 7, 7, 7},
                               2,
                               3,
                               2,
                               3,
                               0,
                               1,
                               25,
                               45,
                               1,
                               -1,
                               1,
                               0,
                               {0, 0, 0, 0, 0},
                               0,
                               1,
                               1,
                               1,
                               1,
                               2,
                               4,
                               0,
                               0,
                               70,
                               145,
                               1,
                               3,
                               0,
                               10,
                               0}};
// This row sets both bounds on one colour: green needs 33 and may not pass 66. In the plan, 40 and
// 85 are the wave gaps and 60 and 135 the power-up gaps, which kGapCases expects in scaled form.
constexpr LevelDef kLevel50 = {{150, 300, 0, 700, 0, 850, 1000},
                               {0, 0, 100, 200, 400, 600, 700, 0, 0, 1000, 0, 0},
                               {33, 33, -2, -2, -2, 33, 33},
                               {66, 55, -2, -2, -2, 55, 66},
                               {-2, -2, -2, 10, -2, -2, -2},
                               {{61, 61, 61, 61, 61, 62, 62, 62, 62, 62},
                                {57, 57, 57, 57, 57},
                                5,
                                6,
                                2,
                                4,
                                0,
                                0,
                                40,
                                85,
                                4,
                                1,
                                2,
                                0,
                                {0, 0, 0, 0, 0},
                                0,
                                1,
                                1,
                                5,
                                7,
                                2,
                                3,
                                1,
                                1,
                                60,
                                135,
                                6,
                                0,
                                2,
                                10,
                                1}};
// The only one of the four rows with a formation: formationOn is 1, the formation shares hold 500
// and 1000, and the spacing is 48, where the others have 0. Green and cyan have a required count
// equal to their limit, 30, and every colour has a share.
constexpr LevelDef kLevel100 = {{143, 286, 429, 572, 715, 858, 1000},
                                {50, 100, 200, 300, 450, 600, 700, 750, 800, 900, 950, 1000},
                                {30, -2, 30, -2, 30, -2, 30},
                                {30, 15, -2, 15, -2, 15, 30},
                                {-2, -2, 3, -2, 3, -2, -2},
                                {{34, 34, 34, 34, 34, 34, 34, 34, 34, 34},
                                 {38, 38, 38, 38, 38},
                                 3,
                                 4,
                                 4,
                                 8,
                                 0,
                                 2,
                                 25,
                                 50,
                                 4,
                                 2,
                                 1,
                                 1,
                                 {500, 0, 0, 0, 1000},
                                 48,
                                 1,
                                 1,
                                 7,
                                 9,
                                 3,
                                 5,
                                 0,
                                 0,
                                 70,
                                 130,
                                 0,
                                 8,
                                 4,
                                 12,
                                 5}};

// index counts from 0 as startLevel does, so kLevel50 stands at 49. The rows are constants that
// live as long as the table, so it can hold plain pointers to them.
struct GivenRow {
    int32_t index;
    const LevelDef* def;
};
constexpr GivenRow kGivenRows[] = {{0, &kLevel1}, {1, &kLevel2}, {49, &kLevel50}, {99, &kLevel100}};

// Taking both arrays by reference deduces one N for the two, so arrays of different lengths do not
// compile. EXPECT lets the loop go on and report every element that differs.
template <std::size_t N>
void expectSameArray(const int32_t (&a)[N], const int32_t (&b)[N], const char* what) {
    for (std::size_t i = 0; i < N; ++i) EXPECT_EQ(a[i], b[i]) << what << "[" << i << "]";
}

// Field by field, texts as strings: bytes after a text's terminator do not matter.
void expectSameLevel(const ActiveLevel& a, const ActiveLevel& b) {
    for (int c = 0; c < kColourCount; ++c) {
        const ColourQuota& p = a.colours[c];
        const ColourQuota& q = b.colours[c];
        SCOPED_TRACE("colour " + std::to_string(c));
        EXPECT_EQ(p.share, q.share);
        EXPECT_EQ(p.toDestroy, q.toDestroy);
        EXPECT_EQ(p.maxDestroy, q.maxDestroy);
        EXPECT_EQ(p.maxMiss, q.maxMiss);
        EXPECT_EQ(p.destroyed, q.destroyed);
        EXPECT_STREQ(p.destroyText, q.destroyText);
        EXPECT_STREQ(p.missText, q.missText);
        for (int t = 0; t < 4; ++t) EXPECT_STREQ(p.countTexts[t], q.countTexts[t]);
    }
    expectSameArray(a.powerUpShare, b.powerUpShare, "powerUpShare");
    expectSameArray(a.objectTypes, b.objectTypes, "objectTypes");
    expectSameArray(a.powerUpTypes, b.powerUpTypes, "powerUpTypes");
    expectSameArray(a.formationShare, b.formationShare, "formationShare");
    // The single fields go into two lists in the same order, and a failure names the position:
    // field[6] is waveGapMin. A field added to one list alone changes its length and no longer
    // compiles, but a swapped order would, so the order has to be kept by hand.
    const int32_t ai[] = {a.scaleMin,         a.scaleMax,       a.fallMin,        a.fallMax,
                          a.driftMin,         a.driftMax,       a.waveGapMin,     a.waveGapMax,
                          a.groupSize,        a.groupPhase,     a.groupColours,   a.formationOn,
                          a.formationSpacing, a.followerXScale, a.followerYScale, a.puScaleMin,
                          a.puScaleMax,       a.puFallMin,      a.puFallMax,      a.puDriftMin,
                          a.puDriftMax,       a.puGapMin,       a.puGapMax,       a.pauseColourA,
                          a.pauseColourB,     a.backgroundTile, a.pauseFill,      a.panelTile};
    const int32_t bi[] = {b.scaleMin,         b.scaleMax,       b.fallMin,        b.fallMax,
                          b.driftMin,         b.driftMax,       b.waveGapMin,     b.waveGapMax,
                          b.groupSize,        b.groupPhase,     b.groupColours,   b.formationOn,
                          b.formationSpacing, b.followerXScale, b.followerYScale, b.puScaleMin,
                          b.puScaleMax,       b.puFallMin,      b.puFallMax,      b.puDriftMin,
                          b.puDriftMax,       b.puGapMin,       b.puGapMax,       b.pauseColourA,
                          b.pauseColourB,     b.backgroundTile, b.pauseFill,      b.panelTile};
    expectSameArray(ai, bi, "field");
}

// Checks slots and counters separately, since clearing one does not clear the other. A slot is
// free when its bullets, state or kind is 0.
void expectFieldEmpty() {
    for (const ShotSlot& s : shots) EXPECT_EQ(s.bullets, 0);
    for (const ObjectSlot& o : objects) EXPECT_EQ(o.state, 0);
    for (const PowerUpSlot& p : powerUps) EXPECT_EQ(p.state, 0);
    for (const BackTextSlot& b : backTexts) EXPECT_EQ(b.kind, 0);
    EXPECT_EQ(play.shotsInFlight, 0);
    EXPECT_EQ(play.objectCount, 0);
    EXPECT_EQ(play.powerUpCount, 0);
    EXPECT_EQ(play.backTextCount, 0);
}

class LevelStartTest : public GameTest {};

TEST_F(LevelStartTest, IndexOutsideTableIsRefusedAndChangesNothing) {
    ShellLog::install();
    difficulty = 3;
    resetLoadout();
    // A valid start comes first, so that the refused calls meet a filled level and the marks below
    // differ from what a start writes.
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    // Leave marks everywhere, so that any write shows.
    loadout.level = 17;
    loadout.score = 4321;
    activeLevel.colours[0].toDestroy = 77;
    play.frame = 99;
    play.introRunning = 0;
    play.levelRunning = 1;
    placeObject(3, Green, 100, 200);
    placeShot(1, 0, 50, 80);
    std::strcpy(play.scoreText, "marked");
    // The valid start set gameRunning to 1; with 0 here, a refused call that starts the game
    // shows.
    gameRunning = 0;
    // The valid start logged its own menu and music calls, which would make the check for an empty
    // log fail.
    ShellLog::calls.clear();

    // Byte copies: every byte must stay as it was, padding included.
    unsigned char loadoutBefore[sizeof loadout], snapshotBefore[sizeof loadoutSnapshot];
    unsigned char levelBefore[sizeof activeLevel], playBefore[sizeof play];
    unsigned char objectsBefore[sizeof objects], shotsBefore[sizeof shots];
    std::memcpy(loadoutBefore, &loadout, sizeof loadout);
    std::memcpy(snapshotBefore, &loadoutSnapshot, sizeof loadoutSnapshot);
    std::memcpy(levelBefore, &activeLevel, sizeof activeLevel);
    std::memcpy(playBefore, &play, sizeof play);
    std::memcpy(objectsBefore, objects, sizeof objects);
    std::memcpy(shotsBefore, shots, sizeof shots);

    // -1 and 100 are the nearest indexes outside 0 to 99. The two extremes would show a range
    // check that overflows by doing arithmetic on the index.
    for (int32_t index : {-1, 100, -1000, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(startLevel(index), LevelStartResult::Invalid);
        // Comparing whole objects also finds a change in a field that this test does not mark.
        EXPECT_EQ(std::memcmp(&loadout, loadoutBefore, sizeof loadout), 0);
        EXPECT_EQ(std::memcmp(&loadoutSnapshot, snapshotBefore, sizeof loadoutSnapshot), 0);
        // Every byte is meant, padding included, as the copies above say.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&activeLevel, levelBefore, sizeof activeLevel), 0);
        EXPECT_EQ(std::memcmp(&play, playBefore, sizeof play), 0);
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(objects, objectsBefore, sizeof objects), 0);
        EXPECT_EQ(std::memcmp(shots, shotsBefore, sizeof shots), 0);
        EXPECT_EQ(difficulty, 3);
        EXPECT_EQ(gameRunning, 0);
        EXPECT_TRUE(ShellLog::calls.empty());
    }
}

TEST_F(LevelStartTest, FirstAndLastIndexStart) {
    for (int32_t index : {0, 99}) {
        resetLoadout();
        EXPECT_EQ(startLevel(index), LevelStartResult::Started);
        EXPECT_EQ(loadout.level, index);
    }
}

struct GapCase {
    int32_t level, grade;
    int32_t waveMin, waveMax, powerUpMin, powerUpMax;
};

// Waves come more often and power-ups more rarely on harder grades; division truncates.
constexpr GapCase kGapCases[] = {
    {0, 0, 35, 63, 70, 150},  {0, 1, 30, 54, 93, 200},   {0, 2, 25, 45, 116, 250},
    {0, 3, 20, 36, 140, 300}, {0, 4, 15, 27, 163, 350},  {1, 1, 30, 54, 93, 193},
    {1, 3, 20, 36, 140, 290}, {49, 1, 48, 102, 80, 180}, {49, 4, 24, 51, 140, 315},
    {99, 0, 35, 70, 70, 130}, {99, 3, 20, 40, 140, 260},
};

// The expected numbers follow two factors: wave gaps are base * (7 - grade) / 5, power-up gaps
// base * (3 + grade) / 3. Level index 0 at grade 1 gives waves of 25 * 6 / 5 = 30 and 45 * 6 / 5 =
// 54, and power-ups of 70 * 4 / 3 = 93, cut from 93.3, and 150 * 4 / 3 = 200. The product has to
// come first, because 4 / 3 alone would truncate to 1.
TEST_F(LevelStartTest, GapsScaleWithDifficulty) {
    for (const GapCase& c : kGapCases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + " grade " +
                     std::to_string(c.grade));
        // Has to be set before startLevel, which works out the gaps and stores them in
        // activeLevel.
        difficulty = c.grade;
        resetLoadout();
        ASSERT_EQ(startLevel(c.level), LevelStartResult::Started);
        EXPECT_EQ(activeLevel.waveGapMin, c.waveMin);
        EXPECT_EQ(activeLevel.waveGapMax, c.waveMax);
        EXPECT_EQ(activeLevel.puGapMin, c.powerUpMin);
        EXPECT_EQ(activeLevel.puGapMax, c.powerUpMax);
    }
}

TEST_F(LevelStartTest, GivenRowsAreCopiedIntoTheActiveLevel) {
    for (const GivenRow& row : kGivenRows) {
        SCOPED_TRACE("level index " + std::to_string(row.index));
        const LevelDef& d = *row.def;
        difficulty = 2;  // wave gaps unscaled, power-up gaps 5/3
        resetLoadout();
        ASSERT_EQ(startLevel(row.index), LevelStartResult::Started);
        const ActiveLevel& a = activeLevel;
        for (int c = 0; c < kColourCount; ++c) {
            EXPECT_EQ(a.colours[c].share, d.share[c]) << "colour " << c;
            EXPECT_EQ(a.colours[c].maxDestroy, d.maxDestroy[c]) << "colour " << c;
            EXPECT_EQ(a.colours[c].maxMiss, d.maxMiss[c]) << "colour " << c;
            EXPECT_EQ(a.colours[c].destroyed, 0);
        }
        expectSameArray(a.powerUpShare, d.powerUpShare, "powerUpShare");
        expectSameArray(a.objectTypes, d.plan.objectTypes, "objectTypes");
        expectSameArray(a.powerUpTypes, d.plan.powerUpTypes, "powerUpTypes");
        expectSameArray(a.formationShare, d.plan.formationShare, "formationShare");
        const int32_t got[] = {
            a.scaleMin,       a.scaleMax,    a.fallMin,          a.fallMax,        a.driftMin,
            a.driftMax,       a.waveGapMin,  a.waveGapMax,       a.groupSize,      a.groupPhase,
            a.groupColours,   a.formationOn, a.formationSpacing, a.followerXScale, a.followerYScale,
            a.puScaleMin,     a.puScaleMax,  a.puFallMin,        a.puFallMax,      a.puDriftMin,
            a.puDriftMax,     a.puGapMin,    a.puGapMax,         a.pauseColourA,   a.pauseColourB,
            a.backgroundTile, a.pauseFill,   a.panelTile};
        // Listed in the same order as got. Only the power-up gaps differ from the row: for level
        // index 0, 70 becomes 350 / 3 = 116 and 150 becomes 750 / 3 = 250. The wave factor at this
        // grade is 5 / 5, so those gaps are compared as they stand.
        const int32_t want[] = {
            d.plan.scaleMin,         d.plan.scaleMax,         d.plan.fallMin,
            d.plan.fallMax,          d.plan.driftMin,         d.plan.driftMax,
            d.plan.waveGapMin,       d.plan.waveGapMax,       d.plan.groupSize,
            d.plan.groupPhase,       d.plan.groupColours,     d.plan.formationOn,
            d.plan.formationSpacing, d.plan.followerXScale,   d.plan.followerYScale,
            d.plan.puScaleMin,       d.plan.puScaleMax,       d.plan.puFallMin,
            d.plan.puFallMax,        d.plan.puDriftMin,       d.plan.puDriftMax,
            d.plan.puGapMin * 5 / 3, d.plan.puGapMax * 5 / 3, d.plan.pauseColourA,
            d.plan.pauseColourB,     d.plan.backgroundTile,   d.plan.pauseFill,
            d.plan.panelTile};
        expectSameArray(got, want, "field");
    }
}

// One colour of one level with the wording it must show. A required count alone gives
// "mindestens", a limit alone "höchstens", equal values "genau", different values "bis", and -2
// for both "beliebig viele". Green at index 49 has 33 and 66 and reads "33 bis 66"; at index 99 it
// has 30 and 30 and reads "genau 30!!". The miss text depends on the miss limit alone and uses
// just "höchstens" and "beliebig viele".
struct QuotaCase {
    int32_t level;
    int32_t colour;
    int32_t toDestroy;
    const char* destroyText;  // UTF-8 here; Windows-1252 in the game
    const char* missText;
    // In order: destroyed so far, required count, destroy limit, miss limit. A value of -2 shows
    // as an empty text, and all four are empty when the colour's share is 0.
    const char* counts[4];
};

// Every branch of the destroy and miss wording that the fixed rows reach.
const QuotaCase kQuotaCases[] = {
    {0, Green, 20, "mindestens 20", "beliebig viele", {"0", "20", "", ""}},
    {0, Yellow, -2, "beliebig viele", "höchstens 20!", {"0", "", "", "20"}},
    {0, Orange, 0, "", "", {"", "", "", ""}},
    {0, Violet, -2, "beliebig viele", "beliebig viele", {"0", "", "", ""}},
    {1, Green, -2, "", "", {"", "", "", ""}},
    {1, Yellow, 20, "mindestens 20", "beliebig viele", {"0", "20", "", ""}},
    {1, Orange, 25, "mindestens 25", "beliebig viele", {"0", "25", "", ""}},
    {1, Red, -2, "höchstens 30!", "beliebig viele", {"0", "", "30", ""}},
    {1, Violet, 0, "", "", {"", "", "", ""}},
    {49, Green, 33, "33 bis 66", "beliebig viele", {"0", "33", "66", ""}},
    {49, Yellow, 33, "33 bis 55", "beliebig viele", {"0", "33", "55", ""}},
    {49, Orange, -2, "", "", {"", "", "", ""}},
    {49, Red, -2, "beliebig viele", "höchstens 10!", {"0", "", "", "10"}},
    {49, Blue, 33, "33 bis 55", "beliebig viele", {"0", "33", "55", ""}},
    {99, Green, 30, "genau 30!!", "beliebig viele", {"0", "30", "30", ""}},
    {99, Yellow, -2, "höchstens 15!", "beliebig viele", {"0", "", "15", ""}},
    {99, Orange, 30, "mindestens 30", "höchstens 3!", {"0", "30", "", "3"}},
    {99, Cyan, 30, "genau 30!!", "beliebig viele", {"0", "30", "30", ""}},
};

TEST_F(LevelStartTest, QuotaTextsOfTheGivenRows) {
    for (const QuotaCase& c : kQuotaCases) {
        SCOPED_TRACE("level index " + std::to_string(c.level) + " colour " +
                     std::to_string(c.colour));
        resetLoadout();
        ASSERT_EQ(startLevel(c.level), LevelStartResult::Started);
        const ColourQuota& q = activeLevel.colours[c.colour];
        EXPECT_EQ(q.toDestroy, c.toDestroy);
        // Converted because destroyText holds one byte per letter while the table's literals are
        // UTF-8. The count texts below are digits, the same in both encodings, and need no
        // conversion.
        EXPECT_EQ(utf8(q.destroyText), c.destroyText);
        EXPECT_EQ(utf8(q.missText), c.missText);
        for (int t = 0; t < 4; ++t) EXPECT_STREQ(q.countTexts[t], c.counts[t]) << "count " << t;
    }
}

TEST_F(LevelStartTest, QuotaTextsAreWindows1252) {
    resetLoadout();
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    const char* text = activeLevel.colours[Yellow].missText;
    EXPECT_EQ(std::strlen(text), 13u);  // one byte per letter, the umlaut included
    // char may be signed, and then this byte reads as -10; the cast makes it comparable with 0xF6.
    EXPECT_EQ(static_cast<unsigned char>(text[1]), 0xF6);
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows, and the c of "chstens" is one.
    EXPECT_STREQ(text,
                 "h\xF6"
                 "chstens 20!");
}

TEST_F(LevelStartTest, StartingTwiceGivesTheSameLevelAndAnEmptyField) {
    resetLoadout();
    ASSERT_EQ(startLevel(99), LevelStartResult::Started);
    // A copy by value, since the second start overwrites activeLevel.
    const ActiveLevel first = activeLevel;
    expectFieldEmpty();

    // Play a little: counters and slots change.
    play.introRunning = 0;
    play.levelRunning = 1;
    // Twelve objects over seven colours: colours 0 to 4 lose two each, colours 5 and 6 one. This
    // changes counts, texts and score and leaves debris in slots 0 to 11.
    for (int i = 0; i < 12; ++i) objectDestroyed(placeObject(i, i % 7, 10 * i, 100));
    placeShot(0, 0, 100, 100);
    placePowerUp(1, Bomb, 100, 150);
    backTexts[2] = {1, 10, 20, 79, 74, 1201, 822};
    play.backTextCount = 1;
    play.frame = 321;
    // Lost, won and over are all set at once, so that each of them has to be cleared by the second
    // start.
    play.levelLost = 1;
    play.levelWon = 1;
    play.levelOver = 1;
    ship.dying = 1;
    play.shotColourSeq = 5;
    play.scroll = 17;
    play.introPhase = 3;

    ASSERT_EQ(startLevel(99), LevelStartResult::Started);
    // Equality shows that quotas and gaps are taken from the level table again. Reusing the old
    // working copy would keep the lowered counts and could scale the gaps a second time.
    expectSameLevel(activeLevel, first);
    expectFieldEmpty();
    // A start leads into the intro and not straight into play, so introRunning is 1 while
    // levelRunning is back at 0.
    EXPECT_EQ(play.introRunning, 1);
    EXPECT_EQ(play.introPhase, 0);
    EXPECT_EQ(play.levelRunning, 0);
    EXPECT_EQ(play.frame, 0);
    EXPECT_EQ(play.scroll, 0);
    EXPECT_EQ(play.shotColourSeq, 0);
    EXPECT_EQ(play.levelLost, 0);
    EXPECT_EQ(play.levelWon, 0);
    EXPECT_EQ(play.levelOver, 0);
    EXPECT_EQ(ship.dying, 0);
}

TEST_F(LevelStartTest, SnapshotRecordsTheNewLevel) {
    difficulty = 3;
    resetLoadout();
    // The old number 2 must not reach the snapshot: loadout.level has to be updated before the
    // copy is taken.
    loadout.level = 2;
    loadout.score = 555;
    loadout.shotCount[4] = 3;
    ASSERT_EQ(startLevel(4), LevelStartResult::Started);
    EXPECT_EQ(loadout.level, 4);
    EXPECT_EQ(loadoutSnapshot.loadout.level, 4);
    EXPECT_EQ(loadoutSnapshot.difficulty, 3);
    // Score and weapons carry over between levels, so the snapshot must hold them as they stood
    // before the call.
    EXPECT_EQ(loadoutSnapshot.loadout.score, 555);
    EXPECT_EQ(loadoutSnapshot.loadout.shotCount[4], 3);
}

TEST_F(LevelStartTest, LeavesShipAndTimersForTheIntroToSet) {
    resetLoadout();
    // Marks that let any reset show. startLevel has to keep these ship fields and timers although
    // it clears the field, sets frame to 0 and clears ship.dying.
    ship.x = 99;
    ship.y = 77;
    ship.xSpeed = 3;
    ship.protection = 12;
    ship.collectWhileProtected = 1;
    play.nextWave = 500;
    play.nextPowerUp = 600;
    play.nextBackText = 700;
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    EXPECT_EQ(ship.x, 99);
    EXPECT_EQ(ship.y, 77);
    EXPECT_EQ(ship.xSpeed, 3);
    EXPECT_EQ(ship.protection, 12);
    EXPECT_EQ(ship.collectWhileProtected, 1);
    EXPECT_EQ(play.nextWave, 500);
    EXPECT_EQ(play.nextPowerUp, 600);
    EXPECT_EQ(play.nextBackText, 700);
}

TEST_F(LevelStartTest, RenewsPanelTextsAndStartsTheGame) {
    // Has to be in place before startLevel, whose shell calls it records.
    ShellLog::install();
    resetLoadout();
    loadout.score = 1234;
    loadout.lives = 3;
    // A wrong text, so the check below passes only if startLevel writes it anew from
    // loadout.score: 1234 padded to six digits is 001234.
    std::strcpy(play.scoreText, "x");
    std::strcpy(play.livesText, "x");
    ASSERT_EQ(startLevel(1), LevelStartResult::Started);
    EXPECT_STREQ(play.scoreText, "001234");
    EXPECT_STREQ(play.livesText, "3");
    EXPECT_EQ(gameRunning, 1);
    // Comparing the whole list fixes both the order and the number of calls: the menu items first,
    // then the music, and nothing else.
    const std::vector<std::string> expected = {"enableGameMenuItems(1)", "openLevelMusic"};
    EXPECT_EQ(ShellLog::calls, expected);
}

}  // namespace
