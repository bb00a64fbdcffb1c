// Objects: their waves, formations and paths, and the background lettering.
#include <cstdlib>

#include "game/back_text.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/path_motion.h"
#include "game/play_state.h"
#include "game/random.h"

namespace {

// Steps from one formation member to the next as x and y: left, up-left, up, up-right, right. None
// points down, so followers never enter ahead of the leader.
constexpr int32_t kFormationDirs[5][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};

// The lowest entry whose cumulative per-mille share lies above a fresh draw.
int32_t drawFromShares(const int32_t* shares, int32_t count) {
    const int32_t r = gameRand() % 1000;
    // With cumulative shares 200, 500 and 1000, a draw of 350 picks entry 1. An entry equal to the
    // one before it, or 0, is never picked by the loop.
    for (int32_t i = 0; i < count; ++i)
        if (shares[i] > r) return i;
    return 0;
}

// Absent colours hold share 0, which no draw lies below, so the loop passes over them.
int32_t drawColour() {
    const int32_t r = gameRand() % 1000;
    for (int32_t c = 0; c < kColourCount; ++c)
        if (activeLevel.colours[c].share > r) return c;
    return 0;
}

}  // namespace

// Draws from the overlap of the level's range and the type's range. If they do not meet, the
// level's limit nearest to the type's range is used without a draw: 5..8 against 10..12 gives 8,
// against 1..3 it gives 5.
int32_t clampedRange(int32_t lo, int32_t hi, int32_t tlo, int32_t thi) {
    const int32_t a = lo > tlo ? lo : tlo;
    const int32_t b = hi < thi ? hi : thi;
    if (b < a) return hi < a ? hi : lo;
    return a + gameRand() % (b - a + 1);
}

int32_t valueIn(int32_t a, int32_t b) {
    const int32_t span = b - a + 1;
    // Happens when b is a - 1; the remainder below would then divide by zero.
    if (span == 0) return a;
    // A negative span (wide formations at large scales) keeps the draw's sign: the object then
    // starts right of its limit and comes back at the first bounce.
    return a + gameRand() % span;
}

void moveObjects() {
    for (ObjectSlot& o : objects) {
        if (o.state == 0) continue;
        advancePathKey(o);
        o.spin = (o.spin + 1) % 40;
        if (!driftAndFall(o)) {
            // An object that leaves the field while exploding is not counted as missed.
            if (o.state == 1) objectMissed(o);
            o.state = 0;
            --play.objectCount;
            continue;
        }
        // An explosion begun at state 2 frees its slot on the fifteenth step, when the state
        // reaches 17. Until then the object keeps moving along its path.
        if (o.state > 1 && ++o.state >= 17) {
            o.state = 0;
            --play.objectCount;
            continue;
        }
        pathPosition(o);
        if (o.state == 1 && bulletTest(o.drawX, o.drawY)) objectDestroyed(o);
    }
}

void startWaveIfDue() {
    const ActiveLevel& a = activeLevel;
    const int32_t g = a.groupSize;
    // With 25 slots this leaves room for the whole group: a group of 5 starts at 20 objects but
    // waits at 21. nextWave stays in the past meanwhile, so the wave comes as soon as there is
    // room.
    if (play.frame < play.nextWave || play.objectCount >= 26 - g) return;
    if (play.levelLost || play.levelWon) return;

    ObjectSlot* members[8];
    int32_t found = 0;
    for (ObjectSlot& o : objects)
        if (o.state == 0 && found < g && found < 8) members[found++] = &o;

    const int32_t H = play.fieldHeight;
    for (int32_t k = 0; k < found; ++k) {
        ObjectSlot& m = *members[k];
        m.state = 1;
        ++play.objectCount;
        if (k == 0) {
            m.type = a.objectTypes[gameRand() % 10];
            const ObjectType& t = objectTypes[m.type];
            m.key = gameRand() % t.keyCount;
            const int32_t s = clampedRange(a.scaleMin, a.scaleMax, t.scaleMin, t.scaleMax);
            m.xScale = m.yScale = m.timeScale = s;
            // The limits keep the path's sideways reach inside the field: margins of 3 at scale 10
            // give 30..258.
            m.xMin = std::abs(t.marginLeft) * s;
            m.xMax = 288 - std::abs(t.marginRight) * s;
            m.x = valueIn(m.xMin, m.xMax);
            // Starts above the field by at least the 16 x scale reach that driftAndFall also
            // allows below it.
            m.y = 16 * s + H + 38;
            m.fallSpeed = clampedRange(a.fallMin, a.fallMax, t.fallMin, t.fallMax);
            m.xSpeed = valueIn(a.driftMin, a.driftMax);
            if (gameRand() & 1) m.xSpeed = -m.xSpeed;
            // Mirroring flips the sign of one path scale. timeScale was set before and keeps its
            // sign, so the timing of the keys does not change.
            if (t.mirrorX && (gameRand() & 1)) m.xScale = -m.xScale;
            if (t.mirrorY && (gameRand() & 1)) m.yScale = -m.yScale;
        } else {
            const ObjectSlot& leader = *members[0];
            const ObjectSlot& prev = *members[k - 1];
            const int32_t n = objectTypes[leader.type].keyCount;
            m.type = leader.type;
            // A negative phase spreads the group evenly round the closed path: with 12 keys, 4
            // members and a leader at key 5, the keys are 5, 8, 11 and 2.
            if (a.groupPhase < 0)
                m.key = (n / g + prev.key) % n;
            else
                m.key = (prev.key + a.groupPhase) % n;
            // Multiplies along the chain, so a factor of -1 mirrors every second member.
            m.xScale = prev.xScale * a.followerXScale;
            m.yScale = prev.yScale * a.followerYScale;
            m.timeScale = leader.timeScale;
            m.xMin = leader.xMin;
            m.xMax = leader.xMax;
            m.x = leader.x;
            m.y = leader.y;
            m.xSpeed = leader.xSpeed;
            m.fallSpeed = leader.fallSpeed;
        }
        // The first groupColours members draw a colour and the others repeat that sequence: with
        // 2, a group of four is coloured A, B, A, B.
        if (k < a.groupColours)
            m.colour = drawColour();
        else
            m.colour = members[k - a.groupColours]->colour;
        m.tick = 0;
        m.spin = gameRand() % 40;
    }

    if (found > 1 && a.formationOn) {
        const int32_t f = drawFromShares(a.formationShare, 5);
        const int32_t dx = kFormationDirs[f][0], dy = kFormationDirs[f][1];
        const int32_t p = a.formationSpacing;
        ObjectSlot& leader = *members[0];
        // Narrows the leader's limits by the length of the row, so that the last member stays
        // inside too. Four members 30 apart take 90 from the side they extend to, and x has to be
        // drawn again within the new limits.
        if (dx < 0) leader.xMin += (found - 1) * p;
        if (dx > 0) leader.xMax -= (found - 1) * p;
        if (dx != 0) leader.x = valueIn(leader.xMin, leader.xMax);
        for (int32_t k = 1; k < found; ++k) {
            ObjectSlot& m = *members[k];
            const ObjectSlot& prev = *members[k - 1];
            m.x = prev.x + dx * p;
            // The limits shift with the member. As the speed is shared, the whole row bounces in
            // the same step and keeps its spacing.
            m.xMin = prev.xMin + dx * p;
            m.xMax = prev.xMax + dx * p;
            m.y = prev.y + dy * p;
        }
    }

    // Has to follow the formation, which still moves the base points.
    for (int32_t k = 0; k < found; ++k) pathPosition(*members[k]);
    play.nextWave = play.frame + valueIn(a.waveGapMin, a.waveGapMax);
}

// Starts the explosions without touching quotas or score. objectCount falls later, when
// moveObjects frees the slots.
void explodeAllLive() {
    for (ObjectSlot& o : objects)
        if (o.state == 1) o.state = 2;
}

void updateBackText() {
    for (BackTextSlot& b : backTexts) {
        if (b.kind == 0) continue;
        if (--b.y < 0) {
            b.kind = 0;
            --play.backTextCount;
        }
    }
    if (play.frame < play.nextBackText || play.backTextCount >= kBackTextSlots) return;
    for (BackTextSlot& b : backTexts) {
        if (b.kind != 0) continue;
        const int32_t i = gameRand() % kBackTextPictureCount;
        const BackTextPicture& image = kBackTextPictures[i];
        b.width = image.width;
        b.height = image.height;
        b.sheetX = image.sheetX;
        b.sheetY = image.sheetY;
        // A picture 312 wide fills the whole span, and the remainder would divide by zero.
        b.x = b.width == 312 ? 4 : 4 + gameRand() % (312 - b.width);
        b.y = play.fieldHeight + b.height;
        b.kind = i + 1;
        ++play.backTextCount;
        play.nextBackText = play.frame + 150 + gameRand() % 200;
        break;
    }
}
