/*
 * Checks the rows of levelTable against the rules that make a level playable: shares that cover
 * every draw, quotas that can be met, values in range, and object types that suit the level using
 * them. Most tests walk all levels and, through where(), name the level, field and entry in a
 * failure, so one run lists every bad row. Tests that look up objectTypes skip an index outside
 * the table, which the range test reports. The last test compares four rows value by value with
 * copies kept here, using kFieldRuns to turn a position back into a field name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/level_table.h"
#include "game/object_types.h"

namespace {

// Stands in a quota where a colour has no such limit. It differs from 0, which is a real limit: a
// maxDestroy of 0 forbids destroying any.
constexpr int32_t kNoLimit = -2;

// The 88 values of a row in declaration order, with a name for each, so that a mismatch names
// the field it is in.
struct FieldRun {
    const char* name;
    // Counted in int32_t values, not bytes.
    int count;
};

// The order must follow the declaration of LevelDef and its plan. The comparison itself goes by
// position, so two runs swapped here would still find a mismatch but report it under the wrong
// field.
constexpr FieldRun kFieldRuns[] = {
    {"share", 7},          {"powerUpShare", 12},  {"minDestroy", 7},
    {"maxDestroy", 7},     {"maxMiss", 7},        {"objectTypes", 10},
    {"powerUpTypes", 5},   {"scaleMin", 1},       {"scaleMax", 1},
    {"fallMin", 1},        {"fallMax", 1},        {"driftMin", 1},
    {"driftMax", 1},       {"waveGapMin", 1},     {"waveGapMax", 1},
    {"groupSize", 1},      {"groupPhase", 1},     {"groupColours", 1},
    {"formationOn", 1},    {"formationShare", 5}, {"formationSpacing", 1},
    {"followerXScale", 1}, {"followerYScale", 1}, {"puScaleMin", 1},
    {"puScaleMax", 1},     {"puFallMin", 1},      {"puFallMax", 1},
    {"puDriftMin", 1},     {"puDriftMax", 1},     {"puGapMin", 1},
    {"puGapMax", 1},       {"pauseColourA", 1},   {"pauseColourB", 1},
    {"backgroundTile", 1}, {"pauseFill", 1},      {"panelTile", 1},
};

constexpr int fieldValueCount() {
    int n = 0;
    for (const FieldRun& run : kFieldRuns) n += run.count;
    return n;
}
// Stops the build when a run is left out or miscounted, since every name after it would then be
// shifted.
static_assert(fieldValueCount() == 88);

// Copies the bytes of a row into a flat array, so that rows can be compared by position. This
// relies on LevelDef being plain int32_t values without padding: 88 of them, 352 bytes.
std::array<int32_t, 88> valuesOf(const LevelDef& def) {
    std::array<int32_t, 88> values{};
    std::memcpy(values.data(), &def, sizeof def);
    return values;
}

// "level 12 maxMiss[3]": the level as the player counts it, the field and its entry.
std::string where(int index, const char* field, int entry = -1) {
    std::string text = "level ";
    text += std::to_string(index + 1);
    text += ' ';
    text += field;
    // With the default entry of -1 the brackets are left out, which suits fields holding a single
    // value.
    if (entry >= 0) {
        text += '[';
        text += std::to_string(entry);
        text += ']';
    }
    return text;
}

// A share of 0 means that the colour is never drawn in the level, whatever its quotas say.
bool occurs(const LevelDef& def, int colour) {
    return def.share[colour] != 0;
}

// Whether some colour of the level has quotas (min, max, miss) that pass the test.
template <class Test>
bool anyColour(const LevelDef& def, Test test) {
    // Absent colours have to be skipped because their quotas are often 0. Colour 2 of level 1 has
    // a maxDestroy of 0 but no share, and would otherwise pass for a "keine" colour.
    for (int c = 0; c < kColourCount; ++c)
        if (occurs(def, c) && test(def.minDestroy[c], def.maxDestroy[c], def.maxMiss[c]))
            return true;
    return false;
}

// Per mille of the draws that land on entry i of a cumulative share list (0 when never drawn).
int32_t sliceOf(const int32_t* shares, int i) {
    // An unused entry has no slice. Going on would subtract the share below it from 0 and give a
    // negative number.
    if (shares[i] == 0) return 0;
    // The share to subtract is that of the nearest used entry before i. For level 1, {333, 666, 0,
    // 0, 1000, 0, 0}, entry 4 skips the two zeros and gets 1000 - 666 = 334.
    int32_t below = 0;
    for (int k = 0; k < i; ++k)
        if (shares[k] != 0) below = shares[k];
    return shares[i] - below;
}

// Drawing takes the lowest entry whose share is above r = rand() % 1000: the entries in use must
// rise strictly and the last must be 1000, or some draws would find no entry.
void expectCumulative(const int32_t* shares, int count, const std::string& field) {
    int32_t last = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(shares[i], 0) << field << "[" << i << "]";
        EXPECT_LE(shares[i], 1000) << field << "[" << i << "]";
        // Unused entries may stand anywhere, even after the 1000, and leave last as it was.
        // Negative entries do reach the next check and fail there as well.
        if (shares[i] == 0) continue;
        EXPECT_GT(shares[i], last) << field << "[" << i << "] does not rise";
        last = shares[i];
    }
    // A list of nothing but zeros fails here too, because last is then still 0.
    EXPECT_EQ(last, 1000) << field << " does not end at 1000";
}

struct Span {
    const char* field;
    int32_t LevelPlan::*value;
    // Both ends are allowed values.
    int32_t lo, hi;
};

// Limits for single values, each checked on its own. The shares, type lists, formation spacing and
// follower scales follow other rules and are checked directly in the tests. A groupPhase of -1 is
// valid: it asks for the wave's members to be spread over the type's keys.
const Span kSpans[] = {
    {"scaleMin", &LevelPlan::scaleMin, 1, 9},
    {"scaleMax", &LevelPlan::scaleMax, 1, 9},
    {"fallMin", &LevelPlan::fallMin, 1, 6},
    {"fallMax", &LevelPlan::fallMax, 2, 9},
    {"driftMin", &LevelPlan::driftMin, 0, 3},
    {"driftMax", &LevelPlan::driftMax, 0, 5},
    {"waveGapMin", &LevelPlan::waveGapMin, 15, 60},
    {"waveGapMax", &LevelPlan::waveGapMax, 30, 110},
    {"groupSize", &LevelPlan::groupSize, 1, 8},
    {"groupPhase", &LevelPlan::groupPhase, -1, 12},
    {"groupColours", &LevelPlan::groupColours, 1, 3},
    {"formationOn", &LevelPlan::formationOn, 0, 1},
    {"puScaleMin", &LevelPlan::puScaleMin, 1, 9},
    {"puScaleMax", &LevelPlan::puScaleMax, 1, 9},
    {"puFallMin", &LevelPlan::puFallMin, 1, 8},
    {"puFallMax", &LevelPlan::puFallMax, 1, 8},
    {"puDriftMin", &LevelPlan::puDriftMin, 0, 5},
    {"puDriftMax", &LevelPlan::puDriftMax, 0, 5},
    {"puGapMin", &LevelPlan::puGapMin, 55, 90},
    {"puGapMax", &LevelPlan::puGapMax, 120, 275},
    {"pauseColourA", &LevelPlan::pauseColourA, 0, 8},
    {"pauseColourB", &LevelPlan::pauseColourB, 0, 8},
    {"backgroundTile", &LevelPlan::backgroundTile, 0, 4},
    {"pauseFill", &LevelPlan::pauseFill, 10, 12},
    {"panelTile", &LevelPlan::panelTile, 0, 7},
};

// Names the two ends of one range in a plan. They may be equal, which fixes the value.
struct RangePair {
    const char* field;
    int32_t LevelPlan::*lo;
    int32_t LevelPlan::*hi;
};

// Needed besides kSpans, where each end is looked at alone: a fallMin of 6 with a fallMax of 2
// would pass there.
const RangePair kPairs[] = {
    {"scale", &LevelPlan::scaleMin, &LevelPlan::scaleMax},
    {"fall", &LevelPlan::fallMin, &LevelPlan::fallMax},
    {"drift", &LevelPlan::driftMin, &LevelPlan::driftMax},
    {"waveGap", &LevelPlan::waveGapMin, &LevelPlan::waveGapMax},
    {"puScale", &LevelPlan::puScaleMin, &LevelPlan::puScaleMax},
    {"puFall", &LevelPlan::puFallMin, &LevelPlan::puFallMax},
    {"puDrift", &LevelPlan::puDriftMin, &LevelPlan::puDriftMax},
    {"puGap", &LevelPlan::puGapMin, &LevelPlan::puGapMax},
};

TEST(LevelTable, ColourSharesAndQuotasAreConsistent) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        int colours = 0;
        bool anyMinimum = false;
        for (int c = 0; c < kColourCount; ++c) {
            // The quotas of an absent colour must be 0 or kNoLimit. A real number there would
            // point to a quota written in the wrong column or a share that was forgotten.
            if (!occurs(d, c)) {
                for (int32_t quota : {d.minDestroy[c], d.maxDestroy[c], d.maxMiss[c]})
                    EXPECT_TRUE(quota == 0 || quota == kNoLimit)
                        << where(n, "quota of absent colour", c) << " is " << quota;
                continue;
            }
            ++colours;
            const int32_t min = d.minDestroy[c], max = d.maxDestroy[c], miss = d.maxMiss[c];
            // Of the negative values only kNoLimit is accepted, so a stray -1 is reported.
            EXPECT_TRUE(min == kNoLimit || min == 0 || (min >= 1 && min <= 99))
                << where(n, "minDestroy", c) << " is " << min;
            EXPECT_TRUE(max == kNoLimit || (max >= 0 && max <= 99))
                << where(n, "maxDestroy", c) << " is " << max;
            EXPECT_TRUE(miss == kNoLimit || (miss >= 0 && miss <= 90))
                << where(n, "maxMiss", c) << " is " << miss;
            // The level start would quietly lower such a minimum; the table never relies on it.
            if (max >= 1) {
                // A minimum of kNoLimit passes as well, being below any maximum.
                EXPECT_LE(min, max) << where(n, "minDestroy", c);
            }
            // Nothing of this colour may be destroyed, so a minimum of 1 or more could not be
            // reached.
            if (max == 0) {
                EXPECT_LT(min, 1) << where(n, "minDestroy", c);
            }
            // One colour with a minimum is enough to give the level a goal.
            anyMinimum = anyMinimum || min >= 1;
        }
        // With a single colour there would be nothing for the player to tell apart.
        EXPECT_GE(colours, 2) << where(n, "share");
        expectCumulative(d.share, kColourCount, where(n, "share"));
        EXPECT_TRUE(anyMinimum) << where(n, "minDestroy") << ": nothing to do, won at once";
    }
}

TEST(LevelTable, PowerUpAndFormationSharesEndAtAThousand) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        // Checked for every level, while the formation shares below count only where formations
        // are on. In level 1, power-up 8 follows a share of 650 and ends at 1000, so it gets 350
        // draws in 1000.
        expectCumulative(d.powerUpShare, kPowerUpKindCount, where(n, "powerUpShare"));
        if (d.plan.formationOn == 1) {
            expectCumulative(d.plan.formationShare, 5, where(n, "formationShare"));
            EXPECT_GE(d.plan.formationSpacing, 8) << where(n, "formationSpacing");
            EXPECT_LE(d.plan.formationSpacing, 48) << where(n, "formationSpacing");
            EXPECT_GE(d.plan.groupSize, 2) << where(n, "groupSize") << ": a formation of one";
        } else {
            // With formations off the spacing may be left at 0. Any other value must still be one
            // that a formation could use.
            EXPECT_TRUE(d.plan.formationSpacing == 0 ||
                        (d.plan.formationSpacing >= 8 && d.plan.formationSpacing <= 48))
                << where(n, "formationSpacing");
        }
    }
}

TEST(LevelTable, EveryValueLiesInItsRange) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        // Three kinds of check follow: each value against its own limits, each minimum against its
        // maximum, and then the fields that allow only certain values.
        for (const Span& s : kSpans) {
            EXPECT_GE(d.plan.*s.value, s.lo) << where(n, s.field);
            EXPECT_LE(d.plan.*s.value, s.hi) << where(n, s.field);
        }
        for (const RangePair& p : kPairs)
            EXPECT_LE(d.plan.*p.lo, d.plan.*p.hi) << where(n, p.field) << " minimum above maximum";
        // The follower scales are used as signs: 1 keeps a direction and -1 mirrors it. A 0 would
        // flatten the followers' path.
        EXPECT_TRUE(d.plan.followerXScale == 1 || d.plan.followerXScale == -1)
            << where(n, "followerXScale");
        EXPECT_TRUE(d.plan.followerYScale == 1 || d.plan.followerYScale == -1)
            << where(n, "followerYScale");
        for (int k = 0; k < 10; ++k) {
            // These entries are indices into objectTypes, so they have to lie below
            // kObjectTypeCount. Repeating a type in the list is allowed.
            EXPECT_GE(d.plan.objectTypes[k], 0) << where(n, "objectTypes", k);
            EXPECT_LT(d.plan.objectTypes[k], kObjectTypeCount) << where(n, "objectTypes", k);
        }
        for (int k = 0; k < 5; ++k) {
            EXPECT_GE(d.plan.powerUpTypes[k], 0) << where(n, "powerUpTypes", k);
            EXPECT_LT(d.plan.powerUpTypes[k], kObjectTypeCount) << where(n, "powerUpTypes", k);
        }
    }
}

TEST(LevelTable, EachBackgroundTileServesTwentyLevels) {
    int count[5] = {};
    // The test for 0 to 4 protects the count array. A tile outside that range is reported by the
    // range test.
    for (const LevelDef& d : levelTable)
        if (d.plan.backgroundTile >= 0 && d.plan.backgroundTile <= 4)
            ++count[d.plan.backgroundTile];
    for (int tile = 0; tile < 5; ++tile) EXPECT_EQ(count[tile], 20) << "backgroundTile " << tile;
}

// A clamped range whose two halves do not meet falls back to one end of the level's range: the
// type would then be used at a scale or speed it does not allow.
TEST(LevelTable, NamedTypesAllowTheLevelsScalesAndFalls) {
    // Two ranges with inclusive ends meet when the larger minimum is not above the smaller
    // maximum. Level scales 2 to 3 meet a type's 3 to 5, since 3 <= 3, but not 4 to 5, since 4 >
    // 3.
    auto meets = [](int32_t lo, int32_t hi, int32_t typeLo, int32_t typeHi) {
        return std::max(lo, typeLo) <= std::min(hi, typeHi);
    };
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        for (int32_t t : d.plan.objectTypes) {
            if (t < 0 || t >= kObjectTypeCount) continue;  // reported by the range test
            const ObjectType& type = objectTypes[t];
            EXPECT_TRUE(meets(d.plan.scaleMin, d.plan.scaleMax, type.scaleMin, type.scaleMax))
                << where(n, "scale") << " with type " << t;
            EXPECT_TRUE(meets(d.plan.fallMin, d.plan.fallMax, type.fallMin, type.fallMax))
                << where(n, "fall") << " with type " << t;
        }
        // Power-ups have their own scale and fall ranges in the plan, so their types are held
        // against those.
        for (int32_t t : d.plan.powerUpTypes) {
            if (t < 0 || t >= kObjectTypeCount) continue;
            const ObjectType& type = objectTypes[t];
            EXPECT_TRUE(meets(d.plan.puScaleMin, d.plan.puScaleMax, type.scaleMin, type.scaleMax))
                << where(n, "puScale") << " with type " << t;
            EXPECT_TRUE(meets(d.plan.puFallMin, d.plan.puFallMax, type.fallMin, type.fallMax))
                << where(n, "puFall") << " with type " << t;
        }
    }
}

// Both lists of a level count, because a type may serve only for objects or only for power-ups.
TEST(LevelTable, EveryObjectTypeIsNamedBySomeLevel) {
    bool named[kObjectTypeCount] = {};
    for (const LevelDef& d : levelTable) {
        for (int32_t t : d.plan.objectTypes)
            if (t >= 0 && t < kObjectTypeCount) named[t] = true;
        for (int32_t t : d.plan.powerUpTypes)
            if (t >= 0 && t < kObjectTypeCount) named[t] = true;
    }
    for (int t = 0; t < kObjectTypeCount; ++t) EXPECT_TRUE(named[t]) << "type " << t << " unused";
}

// A sideways formation narrows the leader's bounce limits by (groupSize - 1) x spacing; a wave
// must still have room between them at the largest scale it can get.
TEST(LevelTable, SidewaysFormationsFitTheField) {
    // The sideways direction of each of the five formations, in the order of formationShare. The
    // middle one has none, so it does not narrow the leader's limits.
    constexpr int kFormationDx[5] = {-1, -1, 0, 1, 1};
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        if (d.plan.formationOn != 1) continue;
        bool sideways = false;
        // One sideways formation with a share is enough, since any wave of the level might draw
        // it.
        for (int f = 0; f < 5; ++f)
            sideways = sideways || (d.plan.formationShare[f] != 0 && kFormationDx[f]);
        if (!sideways) continue;
        for (int32_t t : d.plan.objectTypes) {
            if (t < 0 || t >= kObjectTypeCount) continue;
            const ObjectType& type = objectTypes[t];
            // The largest scale the object can get is the smaller of the two maxima, as the
            // level's range is clamped to that of the type.
            const int scale = std::min<int>(d.plan.scaleMax, type.scaleMax);
            const int reach = (std::abs(type.marginLeft) + std::abs(type.marginRight)) * scale;
            // In level 100 four members at a spacing of 48 take up 3 x 48 = 144, which leaves 144
            // for the object's reach. At scale 4 its two margins may then add up to 36 at most.
            EXPECT_LE(reach + (d.plan.groupSize - 1) * d.plan.formationSpacing, 288)
                << where(n, "formationSpacing") << " with type " << t;
        }
    }
}

// Without a formation the members of a wave share the base point; two members on the same key
// with the same mirroring would sit on top of each other and look like one object.
TEST(LevelTable, WaveMembersNeverSitOnTopOfEachOther) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        // A single object has nothing to overlap, and in a formation the spacing keeps the members
        // apart.
        if (d.plan.groupSize < 2 || d.plan.formationOn == 1) continue;
        for (int32_t t : d.plan.objectTypes) {
            if (t < 0 || t >= kObjectTypeCount) continue;
            const int keys = objectTypes[t].keyCount;
            if (keys < 1) continue;  // reported by the object-type tests
            // Where a member starts: its key on the path and the signs its path is mirrored with.
            // The leader has key 0 and no mirroring. Eight entries match the upper limit that
            // kSpans sets for groupSize.
            struct Member {
                int key, xSign, ySign;
            } members[8] = {{0, 1, 1}};
            for (int k = 1; k < d.plan.groupSize && k < 8; ++k) {
                const Member& previous = members[k - 1];
                // A negative phase spreads the wave evenly: 12 keys and 4 members give a step of 3
                // and the keys 0, 3, 6 and 9. With fewer keys than members the division gives 0,
                // and then only mirroring can tell members apart.
                const int step =
                    d.plan.groupPhase < 0 ? keys / d.plan.groupSize : d.plan.groupPhase;
                // Each member builds on the one before it. With a follower scale of -1 the signs
                // therefore alternate 1, -1, 1, -1, and the third member is mirrored like the
                // first.
                members[k] = {(previous.key + step) % keys, previous.xSign * d.plan.followerXScale,
                              previous.ySign * d.plan.followerYScale};
            }
            // Comparing neighbours would not be enough because the keys wrap around: 4 keys with a
            // step of 2 give 0, 2, 0, 2, where the first and third members coincide.
            for (int a = 0; a < d.plan.groupSize; ++a)
                for (int b = a + 1; b < d.plan.groupSize; ++b)
                    EXPECT_FALSE(members[a].key == members[b].key &&
                                 members[a].xSign == members[b].xSign &&
                                 members[a].ySign == members[b].ySign)
                        << where(n, "groupPhase") << " with type " << t << ": members " << a
                        << " and " << b;
        }
    }
}

// "keine!!!" asks the player to let every object of the colour pass, which only works when the
// colour is rare and missing it is allowed.
TEST(LevelTable, KeineColoursAreRareAndMayBeMissed) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        for (int c = 0; c < kColourCount; ++c) {
            // Only colours that are drawn count here; a maxDestroy of 0 on an absent colour is
            // just an unused entry.
            if (!occurs(d, c) || d.maxDestroy[c] != 0) continue;
            // At most 150 draws in 1000. The slice is compared, not the share itself, which also
            // contains all the colours before it.
            EXPECT_LE(sliceOf(d.share, c), 150) << where(n, "share", c);
            // A limit of 0 or more would punish the very thing the player is asked to do.
            EXPECT_LT(d.maxMiss[c], 0) << where(n, "maxMiss", c);
        }
    }
}

TEST(LevelTable, WantedColoursComeOftenEnough) {
    for (int n = 0; n < kLevelCount; ++n) {
        const LevelDef& d = levelTable[n];
        for (int c = 0; c < kColourCount; ++c) {
            if (!occurs(d, c) || d.minDestroy[c] < 1) continue;
            // At least 80 draws in 1000, so that the minimum can be reached in reasonable time. In
            // level 100 colour 6 gets 1000 - 858 = 142.
            EXPECT_GE(sliceOf(d.share, c), 80) << where(n, "share", c);
        }
    }
}

// The early levels bring in one idea after another; only the order and the rough place matter.
TEST(LevelTable, EarlyLevelsIntroduceOneIdeaAtATime) {
    // One rule of play, the level that must show it, and a test that recognises it in a row. The
    // lambdas capture nothing and so convert to plain function pointers.
    struct Idea {
        const char* name;
        int level;  // as the player counts
        bool (*has)(const LevelDef&);
    };
    // Listed in the order in which the ideas must first appear. The conditions are strict enough
    // to leave out levels 1 and 2: level 1 limits misses only on a colour without a minimum, and
    // level 2 has a driftMax of 1 but a driftMin of 0.
    static const Idea kIdeas[] = {
        {"miss limit on a wanted colour", 3,
         [](const LevelDef& d) {
             return anyColour(
                 d, [](int32_t min, int32_t, int32_t miss) { return min >= 1 && miss >= 0; });
         }},
        {"tight destroy limit", 4,
         [](const LevelDef& d) {
             return anyColour(d,
                              [](int32_t, int32_t max, int32_t) { return max >= 1 && max <= 10; });
         }},
        {"keine", 5,
         [](const LevelDef& d) {
             return anyColour(d, [](int32_t, int32_t max, int32_t) { return max == 0; });
         }},
        {"exact count", 6,
         [](const LevelDef& d) {
             return anyColour(
                 d, [](int32_t min, int32_t max, int32_t) { return min >= 1 && min == max; });
         }},
        {"drift", 7, [](const LevelDef& d) { return d.plan.driftMin >= 1; }},
        {"waves", 8, [](const LevelDef& d) { return d.plan.groupSize >= 2; }},
        {"formations", 9, [](const LevelDef& d) { return d.plan.formationOn == 1; }},
    };
    int previousFirst = 0;
    for (const Idea& idea : kIdeas) {
        // The named level must show the idea, though it need not be the first to do so. The search
        // below may find an earlier one.
        EXPECT_TRUE(idea.has(levelTable[idea.level - 1]))
            << "level " << idea.level << " " << idea.name;
        int first = 0;
        while (first < kLevelCount && !idea.has(levelTable[first])) ++first;
        // first counts from 0, so the idea must turn up between levels 3 and 10. If no level has
        // it, first ends at kLevelCount and the upper limit reports it.
        EXPECT_GE(first + 1, 3) << idea.name << " is there from the start";
        EXPECT_LE(first + 1, 10) << idea.name << " comes late";
        // Two ideas may start in the same level; only a reversed order fails.
        EXPECT_GE(first, previousFirst) << idea.name << " comes before the idea listed above it";
        previousFirst = first;
    }
}

// Rows fixed by the design; they must stay exactly as written here.
const LevelDef kLevel1 = {
    .share = {333, 666, 0, 0, 1000, 0, 0},
    .powerUpShare = {0, 0, 0, 0, 0, 450, 650, 0, 1000, 0, 0, 0},
    .minDestroy = {20, -2, 0, 0, -2, 0, 0},
    .maxDestroy = {-2, -2, 0, 0, -2, 0, 0},
    .maxMiss = {-2, 20, 0, 0, -2, 0, 0},
    .plan =
        {
            .objectTypes = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2},
            .powerUpTypes = {7, 7, 7, 0, 1},
            .scaleMin = 1,
            .scaleMax = 3,
            .fallMin = 2,
            .fallMax = 3,
            .driftMin = 0,
            .driftMax = 0,
            .waveGapMin = 25,
            .waveGapMax = 45,
            .groupSize = 1,
            .groupPhase = 0,
            .groupColours = 1,
            .formationOn = 0,
            .formationShare = {0, 0, 0, 0, 0},
            .formationSpacing = 0,
            .followerXScale = 1,
            .followerYScale = 1,
            .puScaleMin = 1,
            .puScaleMax = 1,
            .puFallMin = 1,
            .puFallMax = 2,
            .puDriftMin = 0,
            .puDriftMax = 0,
            .puGapMin = 70,
            .puGapMax = 150,
            .pauseColourA = 0,
            .pauseColourB = 1,
            .backgroundTile = 4,
            .pauseFill = 11,
            .panelTile = 2,
        },
};

// Colour 3 has a maximum but no minimum, so it is drawn without being wanted. With a groupSize of
// 1 there are no followers, and the groupPhase of -1 has nothing to spread.
const LevelDef kLevel2 = {
    .share = {0, 333, 666, 1000, 0, 0, 0},
    .powerUpShare = {0, 0, 0, 50, 150, 500, 700, 0, 1000, 0, 0, 0},
    .minDestroy = {-2, 20, 25, -2, 0, 0, 0},
    .maxDestroy = {-2, -2, -2, 30, 0, 0, 0},
    .maxMiss = {-2, -2, -2, -2, 0, 0, 0},
    .plan =
        {
            .objectTypes = {3, 3, 3, 3, 5, 5, 5, 6, 6, 6},
            .powerUpTypes = {7, 7, 7, 7, 7},
            .scaleMin = 2,
            .scaleMax = 3,
            .fallMin = 2,
            .fallMax = 3,
            .driftMin = 0,
            .driftMax = 1,
            .waveGapMin = 25,
            .waveGapMax = 45,
            .groupSize = 1,
            .groupPhase = -1,
            .groupColours = 1,
            .formationOn = 0,
            .formationShare = {0, 0, 0, 0, 0},
            .formationSpacing = 0,
            .followerXScale = 1,
            .followerYScale = 1,
            .puScaleMin = 1,
            .puScaleMax = 1,
            .puFallMin = 2,
            .puFallMax = 4,
            .puDriftMin = 0,
            .puDriftMax = 0,
            .puGapMin = 70,
            .puGapMax = 145,
            .pauseColourA = 1,
            .pauseColourB = 3,
            .backgroundTile = 0,
            .pauseFill = 10,
            .panelTile = 0,
        },
};

// Five colours are in use, with slices of 150, 150, 400, 150 and 150. Absent colours 2 and 4 carry
// -2 in their quotas where levels 1 and 2 have 0; both forms are accepted. Waves of four take
// successive keys because groupPhase is 1.
const LevelDef kLevel50 = {
    .share = {150, 300, 0, 700, 0, 850, 1000},
    .powerUpShare = {0, 0, 100, 200, 400, 600, 700, 0, 0, 1000, 0, 0},
    .minDestroy = {33, 33, -2, -2, -2, 33, 33},
    .maxDestroy = {66, 55, -2, -2, -2, 55, 66},
    .maxMiss = {-2, -2, -2, 10, -2, -2, -2},
    .plan =
        {
            .objectTypes = {61, 61, 61, 61, 61, 62, 62, 62, 62, 62},
            .powerUpTypes = {57, 57, 57, 57, 57},
            .scaleMin = 5,
            .scaleMax = 6,
            .fallMin = 2,
            .fallMax = 4,
            .driftMin = 0,
            .driftMax = 0,
            .waveGapMin = 40,
            .waveGapMax = 85,
            .groupSize = 4,
            .groupPhase = 1,
            .groupColours = 2,
            .formationOn = 0,
            .formationShare = {0, 0, 0, 0, 0},
            .formationSpacing = 0,
            .followerXScale = 1,
            .followerYScale = 1,
            .puScaleMin = 5,
            .puScaleMax = 7,
            .puFallMin = 2,
            .puFallMax = 3,
            .puDriftMin = 1,
            .puDriftMax = 1,
            .puGapMin = 60,
            .puGapMax = 135,
            .pauseColourA = 6,
            .pauseColourB = 0,
            .backgroundTile = 2,
            .pauseFill = 10,
            .panelTile = 1,
        },
};

// Colours 0 and 6 need an exact count, with a minimum and a maximum of 30. The formation shares
// 500 and 1000 split the draws evenly between the first and the last formation, and both of these
// go sideways.
const LevelDef kLevel100 = {
    .share = {143, 286, 429, 572, 715, 858, 1000},
    .powerUpShare = {50, 100, 200, 300, 450, 600, 700, 750, 800, 900, 950, 1000},
    .minDestroy = {30, -2, 30, -2, 30, -2, 30},
    .maxDestroy = {30, 15, -2, 15, -2, 15, 30},
    .maxMiss = {-2, -2, 3, -2, 3, -2, -2},
    .plan =
        {
            .objectTypes = {34, 34, 34, 34, 34, 34, 34, 34, 34, 34},
            .powerUpTypes = {38, 38, 38, 38, 38},
            .scaleMin = 3,
            .scaleMax = 4,
            .fallMin = 4,
            .fallMax = 8,
            .driftMin = 0,
            .driftMax = 2,
            .waveGapMin = 25,
            .waveGapMax = 50,
            .groupSize = 4,
            .groupPhase = 2,
            .groupColours = 1,
            .formationOn = 1,
            .formationShare = {500, 0, 0, 0, 1000},
            .formationSpacing = 48,
            .followerXScale = 1,
            .followerYScale = 1,
            .puScaleMin = 7,
            .puScaleMax = 9,
            .puFallMin = 3,
            .puFallMax = 5,
            .puDriftMin = 0,
            .puDriftMax = 0,
            .puGapMin = 70,
            .puGapMax = 130,
            .pauseColourA = 0,
            .pauseColourB = 8,
            .backgroundTile = 4,
            .pauseFill = 12,
            .panelTile = 5,
        },
};

TEST(LevelTable, GivenRowsAreCopiedExactly) {
    const struct {
        // Level numbers as the player counts them, so 1 is subtracted for the table index.
        int level;
        const LevelDef* expected;
    } kGiven[] = {{1, &kLevel1}, {2, &kLevel2}, {50, &kLevel50}, {100, &kLevel100}};
    for (const auto& given : kGiven) {
        const auto expected = valuesOf(*given.expected);
        const auto actual = valuesOf(levelTable[given.level - 1]);
        // Runs on across the field runs while k starts again in each: share takes positions 0 to
        // 6, powerUpShare 7 to 18, and minDestroy starts at 19.
        int at = 0;
        for (const FieldRun& run : kFieldRuns) {
            for (int k = 0; k < run.count; ++k, ++at) {
                // A mismatch does not stop the loop, so all differing fields of a row are listed
                // together. Fields with one value pass -1 to where() and are named without an
                // index.
                EXPECT_EQ(actual[at], expected[at])
                    << where(given.level - 1, run.name, run.count > 1 ? k : -1);
            }
        }
    }
}

}  // namespace
