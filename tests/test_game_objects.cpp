// Objects: path positions, draws, motion, waves, formations and the background lettering.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "fixtures/game_fixture.h"
#include "game/object_types.h"
#include "game/path_motion.h"

namespace {

class ObjectsTest : public GameTest {
protected:
    // The base fixture has to be set up before a level can start, and the field is quieted last.
    // Tests then place objects or start waves in a field they control, and many read objects[0] as
    // the first one.
    void SetUp() override {
        GameTest::SetUp();
        startPlaying(0);
        quietField();
    }

    // One kind of wave, set by hand over level 1's row.
    static void waveOf(int32_t type, int32_t size, int32_t scale) {
        // Equal minimum and maximum scales, and one type in every entry, take the chance out of
        // those draws. Fall speed, drift, start key and colour still vary, so tests check ranges
        // or compare members with their leader. Group and formation settings are reset here, so a
        // test that wants others must write them after this call.
        ActiveLevel& a = activeLevel;
        for (int32_t& t : a.objectTypes) t = type;
        a.scaleMin = a.scaleMax = scale;
        a.fallMin = 2;
        a.fallMax = 3;
        a.driftMin = 0;
        a.driftMax = 2;
        a.groupSize = size;
        a.groupPhase = 0;
        a.groupColours = 1;
        a.formationOn = 0;
        a.followerXScale = a.followerYScale = 1;
        // Makes the wave due at once, so the next startWaveIfDue launches it without moving the
        // frame counter.
        play.nextWave = 0;
    }

    // State 0 marks a free slot, so zeroing the array frees all of them. The count is kept
    // separately and has to be reset with it.
    static void clearObjects() {
        std::memset(objects, 0, sizeof objects);
        play.objectCount = 0;
    }

    // Free slots keep whatever their last object left in them.
    static void freeSlotsWithLeftovers() {
        // Each int32_t field then holds 0x5A5A5A5A, which is 1515870810, so a field that the wave
        // start forgets to set shows up as an absurd value. Zeroed slots would hide it.
        std::memset(objects, 0x5A, sizeof objects);
        for (ObjectSlot& o : objects) o.state = 0;
        play.objectCount = 0;
    }
};

// ---- Path position -----------------------------------------------------------------------

struct PathCase {
    const char* name;
    // The point x, y is the base that the path hangs from; the scales stretch the path's offsets
    // and the time per key.
    int32_t type, key, tick, xScale, yScale, timeScale, x, y;
    int32_t drawX, drawY;
};

// The expected values are base plus scaled path offset. In the mirrored row the scales are -2 and
// 2, so the offsets are +27 and -27: 100 + 27 = 127 and 100 - 27 = 73. In the last row the offset
// is 16 per unit of yScale, so 300 - 16 * 3 = 252.
constexpr PathCase kPathCases[] = {
    {"between keys", 0, 1, 1, 2, 3, 2, 100, 200, 88, 152},
    {"truncates toward zero", 2, 2, 1, 1, 1, 1, 100, 100, 114, 114},
    {"last key runs back to the first", 2, 3, 3, 1, 1, 1, 100, 100, 92, 92},
    {"mirrored", 2, 0, 2, -2, 2, 2, 100, 100, 127, 73},
    {"straight fall hangs below its base point", 7, 0, 0, 3, 3, 3, 50, 300, 50, 252},
};

TEST_F(ObjectsTest, PathPositionRunsStraightFromKeyToKey) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.name);
        ObjectSlot o{};
        o.state = 1;
        o.type = c.type;
        o.key = c.key;
        o.tick = c.tick;
        o.xScale = c.xScale;
        o.yScale = c.yScale;
        o.timeScale = c.timeScale;
        o.x = c.x;
        o.y = c.y;
        pathPosition(o);
        EXPECT_EQ(o.drawX, c.drawX);
        EXPECT_EQ(o.drawY, c.drawY);

        // Power-ups have a slot type of their own but share the path arithmetic, so the same case
        // must give the same position.
        PowerUpSlot p{};
        p.type = c.type;
        p.key = c.key;
        p.tick = c.tick;
        p.xScale = c.xScale;
        p.yScale = c.yScale;
        p.timeScale = c.timeScale;
        p.x = c.x;
        p.y = c.y;
        pathPosition(p);
        EXPECT_EQ(p.drawX, c.drawX);
        EXPECT_EQ(p.drawY, c.drawY);
    }
}

// ---- Draws -------------------------------------------------------------------------------

struct RangeCase {
    const char* name;
    // lo and hi are the level's range, tlo and thi the type's. Cases for valueIn leave the type's
    // range at 0.
    int32_t lo, hi, tlo, thi;
    int32_t first, last;  // every value in [first, last] comes, nothing else
};

// The level's range wins when the two do not meet: the result is its end nearest to the type's
// range. Level 1..3 against type 5..9 gives 3, and level 10..12 against type 2..5 gives 10.
constexpr RangeCase kClampedCases[] = {
    {"level below type", 1, 3, 5, 9, 3, 3}, {"level above type", 10, 12, 2, 5, 10, 10},
    {"overlap", 1, 3, 2, 9, 2, 3},          {"type inside level", 1, 9, 4, 6, 4, 6},
    {"single value", 2, 2, 1, 9, 2, 2},
};

// Comparing sets catches both a value that never comes and one that should not. The widest case
// has six values, so 400 draws leave practically no chance of missing one. The draw is a plain
// function pointer, so a lambda passed in cannot capture and gets the case as its argument.
void expectDraws(int32_t (*draw)(const RangeCase&), const RangeCase& c) {
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) seen.insert(draw(c));
    std::set<int32_t> want;
    for (int32_t v = c.first; v <= c.last; ++v) want.insert(v);
    EXPECT_EQ(seen, want);
}

TEST_F(ObjectsTest, ClampedRangeNarrowsTheLevelsRangeByTheTypes) {
    for (const RangeCase& c : kClampedCases) {
        SCOPED_TRACE(c.name);
        expectDraws([](const RangeCase& r) { return clampedRange(r.lo, r.hi, r.tlo, r.thi); }, c);
    }
}

// The span is hi - lo + 1. For 7 and 6 it is 0, and the draw must return 7 rather than divide by
// zero. For 10 and 3 it is -6; a non-negative number modulo -6 gives 0 to 5 in C++, hence 10 to
// 15.
constexpr RangeCase kValueCases[] = {
    {"plain", 0, 2, 0, 0, 0, 2},
    {"one value", 5, 5, 0, 0, 5, 5},
    {"empty span", 7, 6, 0, 0, 7, 7},
    // A wide formation can leave b far below a: the draw keeps its sign.
    {"negative span", 10, 3, 0, 0, 10, 15},
};

TEST_F(ObjectsTest, ValueInDrawsUniformlyAndCopesWithEmptyRanges) {
    for (const RangeCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        expectDraws([](const RangeCase& r) { return valueIn(r.lo, r.hi); }, c);
    }
}

// ---- Motion ------------------------------------------------------------------------------

TEST_F(ObjectsTest, StraightFallAtScaleThreeStartsAboveTheFieldAndIsMissedBelowIt) {
    const int32_t H = fieldHeight();
    waveOf(7, 1, 3);
    activeLevel.fallMin = activeLevel.fallMax = 2;
    activeLevel.driftMin = activeLevel.driftMax = 0;
    // The colour is drawn by chance, so every quota gets the same allowance.
    for (ColourQuota& q : activeLevel.colours) q.maxMiss = 5;
    startWaveIfDue();
    ObjectSlot& o = objects[0];
    ASSERT_EQ(o.state, 1);
    // The start height is the field height plus 16 * scale plus 38; at scale 3 that is 48 + 38 =
    // 86.
    EXPECT_EQ(o.y, H + 86);
    EXPECT_EQ(o.drawY, H + 86 - 48);
    EXPECT_EQ(o.drawX, o.x);
    EXPECT_EQ(o.fallSpeed, 2);
    EXPECT_EQ(o.xSpeed, 0);
    EXPECT_EQ(o.xScale, 3);
    EXPECT_EQ(o.yScale, 3);
    EXPECT_EQ(o.timeScale, 3);
    const int32_t colour = o.colour;

    // At 2 pixels per step the way from H + 86 down to -48 takes (H + 134) / 2 steps. It lands
    // exactly on -48 only if H is even.
    const int32_t steps = (H + 86 + 48) / 2;  // to y = -48, the last step still on the field
    for (int32_t i = 0; i < steps; ++i) moveObjects();
    ASSERT_EQ(o.state, 1);
    EXPECT_EQ(o.y, -48);
    EXPECT_EQ(activeLevel.colours[colour].maxMiss, 5);
    // The next step reaches -50, below the limit of -16 * scale. The slot is freed, and the colour
    // loses one allowed miss, in the number and in its displayed text alike.
    moveObjects();
    EXPECT_EQ(o.state, 0);
    EXPECT_EQ(play.objectCount, 0);
    EXPECT_EQ(activeLevel.colours[colour].maxMiss, 4);
    EXPECT_STREQ(activeLevel.colours[colour].countTexts[CountMaxMiss], "4");
}

struct BounceCase {
    // x moves by xSpeed in one step and is then held between xMin and xMax.
    int32_t x, xMin, xMax, xSpeed;
    int32_t xAfter, speedAfter;
};

// An overshoot is reflected: 125 + 5 = 130 is 2 past 128, so x becomes 126 and the speed turns to
// -5. Landing exactly on a limit, as 125 + 3 = 128 does, is no bounce. The last row starts outside
// at 130 but moves inward to 126, so its speed must not turn.
constexpr BounceCase kBounceCases[] = {
    {125, 16, 128, 5, 126, -5}, {125, 16, 128, 3, 128, 3}, {20, 16, 128, -5, 17, 5},
    {19, 16, 128, -3, 16, -3},  {100, 16, 128, 0, 100, 0}, {130, 16, 128, -4, 126, -4},
};

TEST_F(ObjectsTest, ObjectsBounceBetweenTheirLimits) {
    for (const BounceCase& c : kBounceCases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " speed " + std::to_string(c.xSpeed));
        clearObjects();
        ObjectSlot& o = placeObject(4, Green, c.x, 200);
        o.xMin = c.xMin;
        o.xMax = c.xMax;
        o.xSpeed = c.xSpeed;
        moveObjects();
        EXPECT_EQ(o.x, c.xAfter);
        EXPECT_EQ(o.xSpeed, c.speedAfter);
        // The draw position has to be worked out after the bounce, or it would show the overshoot.
        EXPECT_EQ(o.drawX, c.xAfter);
    }
}

TEST_F(ObjectsTest, KeysAdvanceAfterKeyTimeTimesScaleAndWrap) {
    ObjectSlot& o = placeObject(0, Green, 100, 200);
    o.type = 0;  // keyTime 2 for every key
    o.timeScale = 3;
    o.key = 7;
    o.spin = 37;
    // A key lasts keyTime * timeScale = 2 * 3 = 6 steps, so five steps only count the tick up.
    for (int i = 1; i <= 5; ++i) {
        moveObjects();
        EXPECT_EQ(o.key, 7);
        EXPECT_EQ(o.tick, i);
    }
    moveObjects();
    // Type 0 has 8 keys, numbered 0 to 7, so the one after 7 is 0.
    EXPECT_EQ(o.key, 0);
    EXPECT_EQ(o.tick, 0);
    // The spin grows by one per step and wraps at 40: 37 + 6 = 43 becomes 3.
    EXPECT_EQ(o.spin, (37 + 6) % 40);
}

TEST_F(ObjectsTest, ExplosionLastsFifteenStepsAndKeepsMoving) {
    ObjectSlot& o = placeObject(6, Red, 100, 200);
    o.state = 2;
    o.fallSpeed = 1;
    const int32_t drawY = o.drawY;
    // States from 2 up count the explosion's steps. Fourteen moves take it from 2 to 16, and the
    // fifteenth frees the slot.
    for (int i = 1; i <= 14; ++i) {
        moveObjects();
        ASSERT_EQ(o.state, 2 + i);
        EXPECT_EQ(o.drawY, drawY - i);
    }
    moveObjects();
    EXPECT_EQ(o.state, 0);
    EXPECT_EQ(play.objectCount, 0);
}

TEST_F(ObjectsTest, LeavingTheFieldCountsAMissOnlyForLiveObjects) {
    // State 1 is a live object; 2 and 9 are the start and middle of an explosion, which leaves the
    // field without costing a miss.
    for (int32_t state : {1, 2, 9}) {
        SCOPED_TRACE(state);
        // The live case loses the level, so each state needs a fresh start.
        startPlaying(0);
        // With no misses allowed, the first one loses the level at once.
        activeLevel.colours[Yellow].maxMiss = 0;
        ObjectSlot& o = placeObject(3, Yellow, 100, -32);  // base point at -16: one step left
        o.state = state;
        o.fallSpeed = 1;
        moveObjects();
        EXPECT_EQ(o.state, 0);
        EXPECT_EQ(play.objectCount, 0);
        EXPECT_EQ(play.levelLost, state == 1 ? 1 : 0);
        if (state == 1) {
            EXPECT_EQ(play.lossReason.kind, LossKind::TooManyMissed);
            EXPECT_EQ(play.lossReason.colour, Yellow);
        }
    }
}

// ---- Waves -------------------------------------------------------------------------------

TEST_F(ObjectsTest, LeaderStartsAboveTheFieldWithinItsLimits) {
    const int32_t H = fieldHeight();
    for (int32_t scale : {1, 4, 9}) {
        for (int wave = 0; wave < 20; ++wave) {
            SCOPED_TRACE("scale " + std::to_string(scale));
            // Leftovers in the free slots make sure that each value checked below was written by
            // this wave.
            freeSlotsWithLeftovers();
            waveOf(0, 1, scale);
            startWaveIfDue();
            const ObjectSlot& o = objects[0];
            ASSERT_EQ(o.state, 1);
            ASSERT_EQ(o.type, 0);
            EXPECT_EQ(o.xMin, 16 * scale);
            // The limits close in as the scale grows: 16 to 272 at scale 1, but 144 to 144 at
            // scale 9, where the leader has a single possible x. The range must never turn inside
            // out.
            EXPECT_EQ(o.xMax, 288 - 16 * scale);
            EXPECT_GE(o.x, o.xMin);
            EXPECT_LE(o.x, o.xMax);
            EXPECT_EQ(o.y, 16 * scale + H + 38);
            // The sign of xScale is the mirroring and may come out either way; only its size is
            // fixed.
            EXPECT_EQ(std::abs(o.xScale), scale);
            EXPECT_EQ(o.yScale, scale);  // type 0 mirrors only sideways
            EXPECT_EQ(o.timeScale, scale);
            EXPECT_GE(o.fallSpeed, 2);
            EXPECT_LE(o.fallSpeed, 3);
            EXPECT_LE(std::abs(o.xSpeed), 2);
            EXPECT_GE(o.key, 0);
            EXPECT_LT(o.key, 8);
            EXPECT_EQ(o.tick, 0);
            EXPECT_GE(o.spin, 0);
            EXPECT_LT(o.spin, 40);
            EXPECT_TRUE(o.colour == Green || o.colour == Yellow || o.colour == Violet);
            // Recomputing the position on a copy shows that the wave start already left drawX and
            // drawY up to date, before any moveObjects.
            ObjectSlot copy = o;
            pathPosition(copy);
            EXPECT_EQ(o.drawX, copy.drawX);
            EXPECT_EQ(o.drawY, copy.drawY);
        }
    }
}

struct GroupCase {
    const char* name;
    int32_t type, size, phase, followerX, followerY;
    // The expected step, worked out by hand from phase, size and the type's key count.
    int32_t keyStep;  // each member ahead of the previous one by this many keys
};

// Phase -1 spreads the members evenly over the path: 24 keys / 4 members = 6, and 8 / 5 rounds
// down to 1. A phase of 0 or more is itself the step, so with 0 all members sit on the same key.
constexpr GroupCase kGroupCases[] = {
    {"ring of four on 24 keys", 38, 4, -1, 1, 1, 6},
    {"ring of three on 24 keys", 38, 3, -1, 1, 1, 8},
    {"ring of five on 8 keys", 0, 5, -1, 1, 1, 1},
    {"phase 2", 38, 4, 2, 1, 1, 2},
    {"phase 0", 14, 3, 0, 1, 1, 0},
    {"mirrored sideways", 38, 4, 1, -1, 1, 1},
    {"mirrored upright", 38, 4, 1, 1, -1, 1},
};

TEST_F(ObjectsTest, WaveMembersFollowTheLeaderAlongThePath) {
    for (const GroupCase& c : kGroupCases) {
        // Several waves per case let the leader's random start key vary, so that the wrap at the
        // end of the path is likely to be met.
        for (int wave = 0; wave < 10; ++wave) {
            SCOPED_TRACE(c.name);
            freeSlotsWithLeftovers();
            waveOf(c.type, c.size, 3);
            activeLevel.groupPhase = c.phase;
            activeLevel.followerXScale = c.followerX;
            activeLevel.followerYScale = c.followerY;
            startWaveIfDue();
            EXPECT_EQ(play.objectCount, c.size);
            const int32_t n = objectTypes[c.type].keyCount;
            const ObjectSlot& leader = objects[0];
            // Each member takes its scale from the one before, so a follower scale of -1
            // alternates: plain, mirrored, plain, mirrored.
            int32_t xSign = 1, ySign = 1;
            for (int k = 0; k < c.size; ++k) {
                const ObjectSlot& m = objects[k];
                ASSERT_EQ(m.state, 1) << "member " << k;
                EXPECT_EQ(m.type, c.type);
                // The key wraps at the path's end: with a leader on key 20 of 24 and a step of 6,
                // member 1 is on key 2.
                EXPECT_EQ(m.key, (leader.key + k * c.keyStep) % n) << "member " << k;
                EXPECT_EQ(m.xScale, leader.xScale * xSign) << "member " << k;
                EXPECT_EQ(m.yScale, leader.yScale * ySign) << "member " << k;
                EXPECT_EQ(m.timeScale, 3);
                // The whole group shares one base point and one motion; only key and mirroring set
                // the members apart.
                EXPECT_EQ(m.x, leader.x);
                EXPECT_EQ(m.y, leader.y);
                EXPECT_EQ(m.xMin, leader.xMin);
                EXPECT_EQ(m.xMax, leader.xMax);
                EXPECT_EQ(m.xSpeed, leader.xSpeed);
                EXPECT_EQ(m.fallSpeed, leader.fallSpeed);
                EXPECT_EQ(m.tick, 0);
                ObjectSlot copy = m;
                pathPosition(copy);
                EXPECT_EQ(m.drawX, copy.drawX) << "member " << k;
                EXPECT_EQ(m.drawY, copy.drawY) << "member " << k;
                xSign *= c.followerX;
                ySign *= c.followerY;
            }
        }
    }
}

TEST_F(ObjectsTest, LaterMembersRepeatTheFirstMembersColours) {
    // Seven colours in equal shares, so that repeated colours do not come by chance.
    const int32_t shares[kColourCount] = {143, 286, 429, 572, 715, 858, 1000};
    // Shares are running totals out of 1000, so a colour's own part is its share minus the one
    // before, here 142 to 144 each.
    for (int c = 0; c < kColourCount; ++c) activeLevel.colours[c].share = shares[c];
    std::set<int32_t> seen;
    for (int32_t groupColours : {1, 2, 3}) {
        for (int wave = 0; wave < 30; ++wave) {
            SCOPED_TRACE("groupColours " + std::to_string(groupColours));
            clearObjects();
            waveOf(0, 8, 1);
            activeLevel.groupColours = groupColours;
            startWaveIfDue();
            // With groupColours 3, members 0 to 2 set the pattern; member 3 repeats member 0,
            // member 4 repeats member 1, and so on.
            for (int k = groupColours; k < 8; ++k)
                EXPECT_EQ(objects[k].colour, objects[k - groupColours].colour) << "member " << k;
            seen.insert(objects[0].colour);
        }
    }
    EXPECT_EQ(seen.size(), 7u);  // the draw reaches every occurring colour
}

TEST_F(ObjectsTest, ColourDrawFollowsTheShares) {
    // Level 2's shares: yellow, orange and red only.
    const int32_t shares[kColourCount] = {0, 333, 666, 1000, 0, 0, 0};
    for (int c = 0; c < kColourCount; ++c) activeLevel.colours[c].share = shares[c];
    std::set<int32_t> seen;
    for (int wave = 0; wave < 100; ++wave) {
        clearObjects();
        waveOf(7, 1, 1);
        startWaveIfDue();
        seen.insert(objects[0].colour);
    }
    // Green's total of 0 leaves it no part of the draw, and red's 1000 uses up the rest, so the
    // zeros after red are never reached.
    EXPECT_EQ(seen, (std::set<int32_t>{Yellow, Orange, Red}));
}

struct FormationCase {
    const char* name;
    // Running totals over the five directions, like the colour shares.
    int32_t shares[5];
    // The direction from one member to the next, as a factor for the spacing; a positive dy points
    // up.
    int32_t dx, dy;
};

// Each row makes one direction certain: the first entry that is 1000 takes every draw, and the
// zeros before it take none.
constexpr FormationCase kFormationCases[] = {
    {"to the left", {1000, 1000, 1000, 1000, 1000}, -1, 0},
    {"left and up", {0, 1000, 1000, 1000, 1000}, -1, 1},
    {"up", {0, 0, 1000, 1000, 1000}, 0, 1},
    {"right and up", {0, 0, 0, 1000, 1000}, 1, 1},
    {"to the right", {0, 0, 0, 0, 1000}, 1, 0},
};

TEST_F(ObjectsTest, FormationLinesMembersUpAndNarrowsTheLeadersLimits) {
    const int32_t H = fieldHeight();
    for (const FormationCase& c : kFormationCases) {
        for (int wave = 0; wave < 10; ++wave) {
            SCOPED_TRACE(c.name);
            clearObjects();
            waveOf(0, 3, 1);  // margins 16 at scale 1: limits 16..272
            // Has to follow waveOf, which switches formations off.
            activeLevel.formationOn = 1;
            activeLevel.formationSpacing = 40;
            for (int f = 0; f < 5; ++f) activeLevel.formationShare[f] = c.shares[f];
            startWaveIfDue();
            const ObjectSlot& leader = objects[0];
            // Two followers at a spacing of 40 reach 80 to the side. The leader's limit on that
            // side moves in by 80, so the last follower still stays within 16 to 272.
            EXPECT_EQ(leader.xMin, c.dx < 0 ? 16 + 80 : 16);
            EXPECT_EQ(leader.xMax, c.dx > 0 ? 272 - 80 : 272);
            EXPECT_GE(leader.x, leader.xMin);
            EXPECT_LE(leader.x, leader.xMax);
            EXPECT_EQ(leader.y, 16 + H + 38);
            for (int k = 1; k < 3; ++k) {
                const ObjectSlot& m = objects[k];
                EXPECT_EQ(m.x, leader.x + k * 40 * c.dx) << "member " << k;
                // Each follower's limits are shifted as far as its x. All members then bounce in
                // the same step and the line keeps its shape.
                EXPECT_EQ(m.xMin, leader.xMin + k * 40 * c.dx) << "member " << k;
                EXPECT_EQ(m.xMax, leader.xMax + k * 40 * c.dx) << "member " << k;
                EXPECT_EQ(m.y, leader.y + k * 40 * c.dy) << "member " << k;
                EXPECT_EQ(m.xSpeed, leader.xSpeed);
                ObjectSlot copy = m;
                pathPosition(copy);
                EXPECT_EQ(m.drawX, copy.drawX) << "member " << k;
                EXPECT_EQ(m.drawY, copy.drawY) << "member " << k;
            }
        }
    }
}

TEST_F(ObjectsTest, SingleObjectIsNeverAFormation) {
    waveOf(0, 1, 1);
    activeLevel.formationOn = 1;
    activeLevel.formationSpacing = 40;
    // This makes the direction to the left certain, so any narrowing for a formation would show in
    // xMin.
    for (int32_t& s : activeLevel.formationShare) s = 1000;
    startWaveIfDue();
    EXPECT_EQ(objects[0].xMin, 16);
    EXPECT_EQ(objects[0].xMax, 272);
}

TEST_F(ObjectsTest, WaveWaitsForEnoughFreeSlotsAndTakesTheFirstFree) {
    // Of the 25 slots, 22 busy ones leave 3 free, one too few for a wave of four; 21 leave exactly
    // enough.
    for (int32_t busy : {22, 21}) {
        SCOPED_TRACE(busy);
        clearObjects();
        // Busy slots everywhere but a few scattered ones; debris counts as busy.
        const std::set<int> freeSlots =
            busy == 21 ? std::set<int>{2, 5, 9, 24} : std::set<int>{5, 9, 24};
        // State 7 is an explosion under way, which still occupies its slot.
        for (int i = 0; i < kObjectSlots; ++i)
            if (!freeSlots.count(i)) placeObject(i, Green, 100, 200).state = i % 2 ? 1 : 7;
        ASSERT_EQ(play.objectCount, busy);
        waveOf(7, 4, 1);
        startWaveIfDue();
        if (busy == 22) {
            EXPECT_EQ(play.objectCount, 22);
            // A wave that does not fit is not started in part.
            for (int i : freeSlots) EXPECT_EQ(objects[i].state, 0);
        } else {
            EXPECT_EQ(play.objectCount, 25);
            for (int i : freeSlots) EXPECT_EQ(objects[i].state, 1);
            // The leader takes the lowest free slot, 2, and without a formation the followers
            // share its x.
            EXPECT_EQ(objects[5].x, objects[2].x);  // followers of the leader in slot 2
        }
    }
}

struct WaveDueCase {
    const char* name;
    int32_t frame, nextWave, won, lost;
    bool starts;
};

// A wave is due from the frame equal to nextWave on. In the won and lost rows nextWave is 0 at
// frame 50, so the wave is long due and only the level's state holds it back.
constexpr WaveDueCase kWaveDueCases[] = {
    {"due", 50, 50, 0, 0, true},  {"not yet", 49, 50, 0, 0, false},     {"won", 50, 0, 1, 0, false},
    {"lost", 50, 0, 0, 1, false}, {"won and lost", 50, 0, 1, 1, false},
};

TEST_F(ObjectsTest, WaveStartsWhenDueAndOnlyInAnOpenLevel) {
    for (const WaveDueCase& c : kWaveDueCases) {
        SCOPED_TRACE(c.name);
        clearObjects();
        waveOf(7, 2, 1);
        // The case's times must be written after waveOf, which sets nextWave to 0.
        play.frame = c.frame;
        play.nextWave = c.nextWave;
        play.levelWon = c.won;
        play.levelLost = c.lost;
        startWaveIfDue();
        EXPECT_EQ(play.objectCount, c.starts ? 2 : 0);
        if (c.starts) {
            EXPECT_GE(play.nextWave, c.frame + activeLevel.waveGapMin);
            EXPECT_LE(play.nextWave, c.frame + activeLevel.waveGapMax);
        } else {
            // A wave that did not start must leave its due time alone.
            EXPECT_EQ(play.nextWave, c.nextWave);
        }
    }
}

TEST_F(ObjectsTest, LostLevelStartsNoWaveInTheFollowingStep) {
    // The wave is already due, so only the lost level can keep the field empty through the step.
    waveOf(7, 1, 1);
    play.levelLost = 1;
    ship.dying = 1;
    ship.wreckFrame = 0;
    gameStep();
    EXPECT_EQ(play.objectCount, 0);
}

// ---- Background lettering -------------------------------------------------------------------

struct Image {
    int32_t sheetX, sheetY, width, height;
};

// Where each lettering lies on the sheet, indexed by kind - 1, since kind 0 marks a free slot.
constexpr Image kBackTextImages[11] = {
    {1201, 822, 79, 74}, {1199, 752, 81, 70}, {1122, 834, 79, 62}, {1120, 784, 79, 50},
    {1065, 798, 55, 38}, {1224, 714, 56, 38}, {887, 651, 77, 61},  {1101, 896, 179, 32},
    {967, 896, 134, 32}, {961, 784, 104, 52}, {908, 595, 81, 56},
};

TEST_F(ObjectsTest, NewLetteringStartsJustAboveTheFieldOnePerStep) {
    const int32_t H = fieldHeight();
    std::set<int32_t> kinds;
    // Many rounds are needed for the random draw to bring up all eleven kinds.
    for (int round = 0; round < 120; ++round) {
        std::memset(backTexts, 0, sizeof backTexts);
        play.backTextCount = 0;
        play.frame = 1000;
        play.nextBackText = 1000;
        updateBackText();
        ASSERT_EQ(play.backTextCount, 1);
        const BackTextSlot& b = backTexts[0];
        // The other slots are free too, but one step may fill only one of them.
        EXPECT_EQ(backTexts[1].kind, 0);
        ASSERT_GE(b.kind, 1);
        ASSERT_LE(b.kind, 11);
        const Image& image = kBackTextImages[b.kind - 1];
        EXPECT_EQ(b.sheetX, image.sheetX);
        EXPECT_EQ(b.sheetY, image.sheetY);
        EXPECT_EQ(b.width, image.width);
        EXPECT_EQ(b.height, image.height);
        EXPECT_GE(b.x, 4);
        // The lettering must fit between 4 and 316 whatever its width: the widest, 179, can start
        // at 4 to 136.
        EXPECT_LT(b.x, 4 + 312 - b.width);
        // y is the top edge, so at H + height the bottom edge just touches the top of the field.
        EXPECT_EQ(b.y, H + b.height);
        EXPECT_GE(play.nextBackText, 1000 + 150);
        EXPECT_LE(play.nextBackText, 1000 + 349);
        kinds.insert(b.kind);
    }
    EXPECT_EQ(kinds.size(), 11u);
}

TEST_F(ObjectsTest, LetteringWaitsForItsTimeAndAFreeSlot) {
    play.frame = 99;
    play.nextBackText = 100;
    updateBackText();
    EXPECT_EQ(play.backTextCount, 0);
    // Every slot is taken, so nothing can start although the time has come.
    for (BackTextSlot& b : backTexts) b = {1, 10, 200, 79, 74, 1201, 822};
    play.backTextCount = 3;
    play.frame = 100;
    updateBackText();
    // The due time stays put, so the lettering remains due until a slot is free.
    EXPECT_EQ(play.nextBackText, 100);
}

TEST_F(ObjectsTest, LetteringSinksOnePixelPerStepAndGoesBelowZero) {
    backTexts[0] = {3, 10, 1, 79, 62, 1122, 834};
    // Slot 1 between the two is free, so the update must not stop at the first empty slot.
    backTexts[2] = {5, 10, 0, 55, 38, 1065, 798};
    play.backTextCount = 2;
    // Keeps new lettering from starting, which would spoil the count.
    play.nextBackText = INT32_MAX;
    updateBackText();
    EXPECT_EQ(backTexts[0].kind, 3);
    // One step takes y from 1 to 0, which still counts as on the field; the other goes from 0 to
    // -1 and is freed.
    EXPECT_EQ(backTexts[0].y, 0);
    EXPECT_EQ(backTexts[2].kind, 0);
    EXPECT_EQ(play.backTextCount, 1);
}

TEST_F(ObjectsTest, LetteringMovesOnAfterTheLevelIsWon) {
    backTexts[1] = {3, 10, 100, 79, 62, 1122, 834};
    play.backTextCount = 1;
    play.nextBackText = INT32_MAX;
    play.levelWon = 1;
    // Runs the whole step rather than updateBackText alone, since it is the step that must not
    // skip the lettering once the level is won.
    gameStep();
    EXPECT_EQ(backTexts[1].y, 99);
}

}  // namespace
