/*
 * Checks the table of object types, whose entries describe a closed path of timed key points with
 * its mirroring, scale, margins and fall range. Three tests go over the whole table and look for
 * broken rules: values out of range, margins narrower than the path, and jumps between keys. The
 * last compares selected entries with a second copy written out here, so changing one of those
 * types means changing both places. Failures are reported with EXPECT and a text naming type,
 * field and entry, so one run lists all the mistakes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/object_types.h"

namespace {

// "type 12 pathX[3]": the type, the field and its entry.
std::string where(int index, const char* field, int entry = -1) {
    std::string text = "type ";
    text += std::to_string(index);
    text += ' ';
    text += field;
    // The default of -1 stands for a field that is no array and leaves the brackets out. Entry 0
    // is a real entry and is printed.
    if (entry >= 0) {
        text += '[';
        text += std::to_string(entry);
        text += ']';
    }
    return text;
}

// How far the path reaches left and right of the base point, per scale unit.
struct Reach {
    int left = 0, right = 0;
};

Reach reachOf(const ObjectType& type) {
    Reach r;
    // A wrong keyCount is reported by the bounds test, but the other tests still run, so the count
    // is clamped here to keep the loop inside the arrays.
    const int keys = std::clamp<int>(type.keyCount, 0, kMaxPathKeys);
    for (int k = 0; k < keys; ++k) {
        // Both reaches start at 0 and are kept as positive distances: x = -16 gives a left reach
        // of 16. A path wholly on one side has reach 0 on the other.
        r.left = std::max(r.left, -type.pathX[k]);
        // std::max needs two arguments of one type, hence the cast.
        r.right = std::max(r.right, static_cast<int>(type.pathX[k]));
    }
    return r;
}

TEST(ObjectTypes, EveryTypeStaysWithinItsBounds) {
    for (int t = 0; t < kObjectTypeCount; ++t) {
        const ObjectType& type = objectTypes[t];
        // At least one key is required, since even an object that does not move around its base
        // point needs a position, as type 7 shows.
        EXPECT_GE(type.keyCount, 1) << where(t, "keyCount");
        EXPECT_LE(type.keyCount, kMaxPathKeys) << where(t, "keyCount");
        for (int k = 0; k < kMaxPathKeys; ++k) {
            if (k < type.keyCount) {
                EXPECT_GE(type.pathX[k], -16) << where(t, "pathX", k);
                EXPECT_LE(type.pathX[k], 16) << where(t, "pathX", k);
                EXPECT_GE(type.pathY[k], -16) << where(t, "pathY", k);
                EXPECT_LE(type.pathY[k], 16) << where(t, "pathY", k);
                // A used key must last at least one step, otherwise the line to the next key would
                // have no duration.
                EXPECT_GE(type.keyTime[k], 1) << where(t, "keyTime", k);
            } else {
                // Keys beyond keyCount are never read; they stay 0 so a short count shows.
                EXPECT_EQ(type.pathX[k], 0) << where(t, "pathX", k) << " beyond keyCount";
                EXPECT_EQ(type.pathY[k], 0) << where(t, "pathY", k) << " beyond keyCount";
                EXPECT_EQ(type.keyTime[k], 0) << where(t, "keyTime", k) << " beyond keyCount";
            }
        }
        // The mirror fields are plain yes or no values. The margin test compares with 1, so any
        // other value would slip past its mirrored checks.
        EXPECT_TRUE(type.mirrorX == 0 || type.mirrorX == 1) << where(t, "mirrorX");
        EXPECT_TRUE(type.mirrorY == 0 || type.mirrorY == 1) << where(t, "mirrorY");
        EXPECT_TRUE(type.scaleMin == 1 || type.scaleMin == 2) << where(t, "scaleMin");
        // The upper ends are the same for every type. With lower ends of 1 or 2 the scale and fall
        // ranges can never be empty or reversed.
        EXPECT_EQ(type.scaleMax, 9) << where(t, "scaleMax");
        EXPECT_TRUE(type.fallMin == 1 || type.fallMin == 2) << where(t, "fallMin");
        EXPECT_EQ(type.fallMax, 20) << where(t, "fallMax");
    }
}

// The bounce limits come from the margins; a margin short of the path lets the sprite leave the
// field. A type that may be mirrored sideways needs each margin to cover both reaches.
TEST(ObjectTypes, MarginsCoverThePathsReach) {
    for (int t = 0; t < kObjectTypeCount; ++t) {
        const ObjectType& type = objectTypes[t];
        const Reach r = reachOf(type);
        // Margins are compared by size alone, so the sign they are stored with does not matter
        // here.
        const int left = std::abs(type.marginLeft), right = std::abs(type.marginRight);
        EXPECT_GE(left, r.left) << where(t, "marginLeft");
        EXPECT_GE(right, r.right) << where(t, "marginRight");
        // Mirroring swaps the two reaches. A path from x = -4 to 16 with margins 4 and 16 passes
        // the plain checks, but mirrored it reaches 16 to the left and a left margin of 4 is too
        // small. mirrorY needs no such check, because the margins are horizontal.
        if (type.mirrorX == 1) {
            EXPECT_GE(left, r.right) << where(t, "marginLeft") << " when mirrored";
            EXPECT_GE(right, r.left) << where(t, "marginRight") << " when mirrored";
        }
    }
}

// Neighbouring keys are joined by a straight line run in keyTime steps; a mistyped offset shows
// as a jump far faster than any path is meant to move.
TEST(ObjectTypes, NoKeyMovesFasterThanTwelvePixelsPerStep) {
    for (int t = 0; t < kObjectTypeCount; ++t) {
        const ObjectType& type = objectTypes[t];
        const int keys = std::clamp<int>(type.keyCount, 0, kMaxPathKeys);
        // A single key has no neighbour and so no movement to measure.
        if (keys < 2) continue;
        for (int k = 0; k < keys; ++k) {
            // The modulo joins the last key to the first, as the path is a loop. A bad step at
            // that seam is found like any other.
            const int next = (k + 1) % keys;
            const int dx = type.pathX[next] - type.pathX[k];
            const int dy = type.pathY[next] - type.pathY[k];
            // The time belongs to the key a line starts from. The lower bound of 1 keeps a faulty
            // keyTime of 0, which the bounds test reports, from giving a limit of 0.
            const int limit = 12 * std::max<int>(1, type.keyTime[k]);
            // Comparing squares avoids the root. In type 57 the first line goes 4 across and 4
            // down in one step: 32 against 144. In type 3 the line from key 1 to key 2 is 32 long
            // in 8 steps: 1024 against 96 * 96 = 9216.
            EXPECT_LE(dx * dx + dy * dy, limit * limit) << where(t, "keyTime", k);
        }
    }
}

// The fourteen types fixed by the design, with their index.
struct GivenType {
    // Position in objectTypes, not in the list below. The list has gaps, so its fifth row holds
    // type 5, not type 4.
    int index;
    ObjectType type;
};

// Array elements that are not written out become 0, which is also what the real table must hold
// beyond keyCount. Type 7 lists one key and thereby states that the others are 0. Designators must
// follow the order in which ObjectType declares its fields. Types 1 and 7 have margins of 0
// because their x never leaves 0. Type 62 is type 61 with x and y exchanged, so a change to one
// probably concerns the other.
const GivenType kGiven[] = {
    {0,
     {.pathX = {-16, -8, 0, 8, 16, 8, 0, -8},
      .pathY = {-16, -16, -16, -16, -16, -16, -16, -16},
      .keyTime = {2, 2, 2, 2, 2, 2, 2, 2},
      .keyCount = 8,
      .mirrorX = 1,
      .mirrorY = 0,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {1,
     {.pathX = {0, 0},
      .pathY = {-16, 16},
      .keyTime = {8, 8},
      .keyCount = 2,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 0,
      .marginRight = 0,
      .fallMin = 1,
      .fallMax = 20}},
    {2,
     {.pathX = {-16, 0, 16, 0},
      .pathY = {-16, 0, 16, 0},
      .keyTime = {6, 6, 6, 6},
      .keyCount = 4,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {3,
     {.pathX = {-16, -16, 16, -16},
      .pathY = {16, -16, -16, -16},
      .keyTime = {8, 8, 8, 8},
      .keyCount = 4,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {5,
     {.pathX = {-16, -16, 16, 16, 16, -16},
      .pathY = {16, -16, -16, 16, -16, -16},
      .keyTime = {8, 8, 8, 8, 8, 8},
      .keyCount = 6,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {6,
     {.pathX = {-16, 16, 16, -16, 16, 16},
      .pathY = {16, 16, -16, -16, -16, 16},
      .keyTime = {8, 8, 8, 8, 8, 8},
      .keyCount = 6,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {7,
     {.pathX = {0},
      .pathY = {-16},
      .keyTime = {1},
      .keyCount = 1,
      .mirrorX = 0,
      .mirrorY = 0,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 0,
      .marginRight = 0,
      .fallMin = 2,
      .fallMax = 20}},
    {8,
     {.pathX = {-16, -8, 0, 8, 16, 8, 0, -8},
      .pathY = {0, 8, 16, 8, 0, -8, -16, -8},
      .keyTime = {3, 3, 3, 3, 3, 3, 3, 3},
      .keyCount = 8,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {14,
     {.pathX = {4, 12, 16, 16, 12, 4, -4, -12, -16, -16, -12, -4},
      .pathY = {16, 12, 4, -4, -12, -16, -16, -12, -4, 4, 12, 16},
      .keyTime = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
      .keyCount = 12,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 2,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {34,
     {.pathX = {-16, 0, 16, 0, 16, 0, -16, 0},
      .pathY = {16, 0, 16, 0, -16, 0, -16, 0},
      .keyTime = {6, 6, 6, 6, 6, 6, 6, 6},
      .keyCount = 8,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 1,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {38,
     {.pathX = {-16, -12, -8, -5, -3, -1, 0, 1,  3,  5,  8,  12,
                16,  12,  8,  5,  3,  1,  0, -1, -3, -5, -8, -12},
      .pathY = {0, 1,  3,  5,  8,  12,  16,  12,  8,  5,  3,  1,
                0, -1, -3, -5, -8, -12, -16, -12, -8, -5, -3, -1},
      .keyTime = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      .keyCount = 24,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 2,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {57,
     {.pathX = {-16, -12, -8, -4, 0, 4, 8, 12, 16, 12, 16, 12, 8, 4, 0, -4, -8, -12, -16, -12},
      .pathY = {4, 8, 12, 16, 12, 16, 12, 8, 4, 0, -4, -8, -12, -16, -12, -16, -12, -8, -4, 0},
      .keyTime = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      .keyCount = 20,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 2,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {61,
     {.pathX = {-16, -16, -11, -6, 0, 6, 11, 16, 16, 8, 0, -8,
                -16, -16, -11, -6, 0, 6, 11, 16, 16, 8, 0, -8},
      .pathY = {0, 6,  11,  16,  16,  16,  11,  6,  0, 0, 0, 0,
                0, -6, -11, -16, -16, -16, -11, -6, 0, 0, 0, 0},
      .keyTime = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      .keyCount = 24,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 2,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
    {62,
     {.pathX = {0, 6,  11,  16,  16,  16,  11,  6,  0, 0, 0, 0,
                0, -6, -11, -16, -16, -16, -11, -6, 0, 0, 0, 0},
      .pathY = {-16, -16, -11, -6, 0, 6, 11, 16, 16, 8, 0, -8,
                -16, -16, -11, -6, 0, 6, 11, 16, 16, 8, 0, -8},
      .keyTime = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      .keyCount = 24,
      .mirrorX = 1,
      .mirrorY = 1,
      .scaleMin = 2,
      .scaleMax = 9,
      .marginLeft = 16,
      .marginRight = 16,
      .fallMin = 1,
      .fallMax = 20}},
};

TEST(ObjectTypes, GivenTypesAreCopiedExactly) {
    for (const GivenType& given : kGiven) {
        const int t = given.index;
        const ObjectType& expected = given.type;
        const ObjectType& actual = objectTypes[t];
        // Runs over the full arrays and not just keyCount entries, so a leftover value behind the
        // last key is noticed too.
        for (int k = 0; k < kMaxPathKeys; ++k) {
            EXPECT_EQ(actual.pathX[k], expected.pathX[k]) << where(t, "pathX", k);
            EXPECT_EQ(actual.pathY[k], expected.pathY[k]) << where(t, "pathY", k);
            EXPECT_EQ(actual.keyTime[k], expected.keyTime[k]) << where(t, "keyTime", k);
        }
        // Fields are compared one by one to name the one that differs. A field added to ObjectType
        // is not covered until it gets its own line here.
        EXPECT_EQ(actual.keyCount, expected.keyCount) << where(t, "keyCount");
        EXPECT_EQ(actual.mirrorX, expected.mirrorX) << where(t, "mirrorX");
        EXPECT_EQ(actual.mirrorY, expected.mirrorY) << where(t, "mirrorY");
        EXPECT_EQ(actual.scaleMin, expected.scaleMin) << where(t, "scaleMin");
        EXPECT_EQ(actual.scaleMax, expected.scaleMax) << where(t, "scaleMax");
        EXPECT_EQ(actual.marginLeft, expected.marginLeft) << where(t, "marginLeft");
        EXPECT_EQ(actual.marginRight, expected.marginRight) << where(t, "marginRight");
        EXPECT_EQ(actual.fallMin, expected.fallMin) << where(t, "fallMin");
        EXPECT_EQ(actual.fallMax, expected.fallMax) << where(t, "fallMax");
    }
}

}  // namespace
