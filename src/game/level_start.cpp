#include "game/level_start.h"

#include <algorithm>
#include <cstdio>

#include "game/game_shell.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/texts.h"

ActiveLevel activeLevel{};

namespace {

constexpr auto kAnyNumber = toCp1252("beliebig viele");
constexpr auto kNone = toCp1252("keine!!!");
constexpr auto kExactly = toCp1252("genau %ld!!");
constexpr auto kFromTo = toCp1252("%ld bis %ld");
constexpr auto kAtMost = toCp1252("höchstens %ld!");
constexpr auto kAtLeast = toCp1252("mindestens %ld");

// Texts longer than their field are cut, as the fixed fields of the level record demand.
template <std::size_t N>
void format(char (&out)[N], const char* pattern, int32_t a, int32_t b = 0) {
    char text[64];
    (void)std::snprintf(text, sizeof text, pattern, static_cast<long>(a), static_cast<long>(b));
    std::size_t i = 0;
    for (; i + 1 < N && text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
}

// The order of the tests matters: a maximum of 0 is caught before the minimum is looked at. For
// example, 5 and 5 give "genau 5!!", 5 and 9 give "5 bis 9", 0 and 9 give "höchstens 9!", and 5
// and -1 give "mindestens 5".
void buildQuotaTexts(ColourQuota& q) {
    const int32_t min = q.toDestroy;
    const int32_t max = q.maxDestroy;
    if (min < 1 && max < 0)
        format(q.destroyText, kAnyNumber.c_str(), 0);
    else if (max == 0)
        format(q.destroyText, kNone.c_str(), 0);
    else if (min >= 1 && max == min)
        format(q.destroyText, kExactly.c_str(), min);
    else if (min >= 1 && max > min)
        format(q.destroyText, kFromTo.c_str(), min, max);
    else if (min < 1 && max > 0)
        format(q.destroyText, kAtMost.c_str(), max);
    else
        format(q.destroyText, kAtLeast.c_str(), min);

    if (q.maxMiss < 0)
        format(q.missText, kAnyNumber.c_str(), 0);
    else if (q.maxMiss == 0)
        format(q.missText, kNone.c_str(), 0);
    else
        format(q.missText, kAtMost.c_str(), q.maxMiss);

    for (int t = 0; t < 4; ++t) renewCountText(q, static_cast<CountText>(t));
}

}  // namespace

void renewCountText(ColourQuota& q, CountText which) {
    char(&text)[5] = q.countTexts[which];
    int32_t value = 0;
    bool shown = false;
    // A required count disappears at 0 because nothing is left to do, while a limit of 0 is still
    // shown because the next object would break it. Negative limits mean unlimited or broken and
    // stay blank.
    switch (which) {
        case CountDestroyed:
            value = q.destroyed, shown = true;
            break;
        case CountToDestroy:
            value = q.toDestroy, shown = value > 0;
            break;
        case CountMaxDestroy:
            value = q.maxDestroy, shown = value >= 0;
            break;
        case CountMaxMiss:
            value = q.maxMiss, shown = value >= 0;
            break;
    }
    if (shown)
        format(text, "%ld", value);
    else
        text[0] = 0;
}

LevelStartResult startLevel(int32_t n) {
    if (n < 0 || n >= kLevelCount) return LevelStartResult::Invalid;
    loadout.level = n;
    // Taken after the level number is set and before play changes anything, so restoreSnapshot
    // leads back to the start of this very level.
    takeSnapshot();

    const LevelDef& def = levelTable[n];
    ActiveLevel& a = activeLevel;
    for (int c = 0; c < kColourCount; ++c) {
        ColourQuota& q = a.colours[c];
        q.toDestroy = def.minDestroy[c];
        q.maxDestroy = def.maxDestroy[c];
        q.maxMiss = def.maxMiss[c];
        q.share = def.share[c];
    }
    std::copy(std::begin(def.powerUpShare), std::end(def.powerUpShare), a.powerUpShare);
    static_cast<LevelPlan&>(a) = def.plan;

    // Harder grades bring waves more often and power-ups more rarely.
    const int32_t d = difficulty;
    // Grade 2 leaves the table's wave gap as it is: 50 frames stay 50, but become 70 at grade 0
    // and 30 at grade 4. The maximum is kept from falling below the minimum, as valueIn expects an
    // ordered pair.
    a.waveGapMin = std::max(0, ((14 - 2 * d) * def.plan.waveGapMin) / 10);
    a.waveGapMax = std::max(a.waveGapMin, ((14 - 2 * d) * def.plan.waveGapMax) / 10);
    // Here grade 0 is the unscaled one: a gap of 300 stays 300, and becomes 500 at grade 2 and 700
    // at grade 4.
    a.puGapMin = std::max(0, (def.plan.puGapMin * (d + 3)) / 3);
    a.puGapMax = std::max(a.puGapMin, (def.plan.puGapMax * (d + 3)) / 3);

    for (int c = 0; c < kColourCount; ++c) {
        ColourQuota& q = a.colours[c];
        q.destroyed = 0;
        for (auto& t : q.countTexts) t[0] = 0;
        q.destroyText[0] = 0;
        q.missText[0] = 0;
        // Absent colours keep their blank texts.
        if (q.share == 0) continue;
        // A minimum above a positive limit could not be met, so 10 required with at most 6 becomes
        // exactly 6. This must precede the texts, which are built from the result.
        if (q.maxDestroy > 0 && q.maxDestroy < q.toDestroy) q.toDestroy = q.maxDestroy;
        buildQuotaTexts(q);
    }

    clearPlayState();
    renewScoreText();
    renewLivesText();

    if (gameShell.enableGameMenuItems) gameShell.enableGameMenuItems(true);
    if (gameShell.openLevelMusic) gameShell.openLevelMusic();
    gameRunning = 1;
    return LevelStartResult::Started;
}
