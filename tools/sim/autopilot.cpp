#include "sim/autopilot.h"

#include <algorithm>
#include <cstdlib>

#include "game/controls.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/object_types.h"
#include "game/path_motion.h"
#include "game/play_state.h"
#include "game/ship.h"
#include "game/weapons.h"

namespace {

constexpr int kForesight = 60;  // steps the field is foreseen
constexpr int kPlanSteps = 24;  // steps a steering plan looks ahead
constexpr int kFireLook = 30;   // latest step at which a planned shot may go off
constexpr int32_t kNever = 1 << 20;
constexpr double kLoss = 100000.0;
constexpr int32_t kEndlessShield = 1000;

// Aiming at the middle columns leaves room for small errors; these are the offsets all of them
// share.
constexpr int32_t kAimLowest[3] = {-26, -26, -25};
constexpr int32_t kAimHighest[3] = {5, 11, 17};
constexpr int32_t kAimSlack = 8;  // pixels the bullet may be off the ball's centre column

struct Held {
    bool left, right, up, down, fire, escape;
};
Held held{};

void setKey(GameKey key, bool& isHeld, bool want) {
    if (want == isHeld) return;
    if (want)
        gameKeyDown(key);
    else
        gameKeyUp(key);
    isHeld = want;
}

void releaseAll() {
    setKey(GameKey::Left, held.left, false);
    setKey(GameKey::Right, held.right, false);
    setKey(GameKey::Up, held.up, false);
    setKey(GameKey::Down, held.down, false);
    setKey(GameKey::Fire, held.fire, false);
    setKey(GameKey::Escape, held.escape, false);
}

// ---- What the field will look like ------------------------------------------------------------

// One slot's sprite position in each of the coming steps (index k = after k more steps).
struct Track {
    int16_t x[kForesight + 1];
    int16_t y[kForesight + 1];
    int32_t gone;  // first step in which the slot is freed by its own motion; kNever if later
    int32_t state;
    int32_t colour;  // the kind, for power-ups
};

Track objectTrack[kObjectSlots];
Track powerUpTrack[kPowerUpSlots];

// Objects a bomb is taken to have destroyed, while its worth is weighed.
bool bombed[kObjectSlots];

// Counts the autopilot's steps, so that what is weighed once a step is known to be fresh.
int64_t stepsDecided = 0;
bool deciding = false;

void foreseeMotion() {
    for (int i = 0; i < kObjectSlots; ++i) {
        ObjectSlot o = objects[i];
        Track& t = objectTrack[i];
        t.state = o.state;
        t.colour = o.colour;
        t.gone = o.state == 0 ? 0 : kNever;
        if (o.state == 0) continue;
        for (int k = 1; k <= kForesight; ++k) {
            advancePathKey(o);
            if (!driftAndFall(o) || (o.state > 1 && ++o.state >= 17)) {
                t.gone = k;
                break;
            }
            pathPosition(o);
            t.x[k] = static_cast<int16_t>(o.drawX);
            t.y[k] = static_cast<int16_t>(o.drawY);
        }
    }
    for (int i = 0; i < kPowerUpSlots; ++i) {
        PowerUpSlot p = powerUps[i];
        Track& t = powerUpTrack[i];
        t.state = p.state;
        t.colour = p.kind;
        t.gone = p.state == 0 ? 0 : kNever;
        if (p.state == 0) continue;
        for (int k = 1; k <= kForesight; ++k) {
            if (p.state >= kBurstStart) {
                p.state += kBurstGrowth;
                if (p.state > kBurstEnd) {
                    t.gone = k;
                    break;
                }
            } else {
                advancePathKey(p);
                if (!driftAndFall(p)) {
                    t.gone = k;
                    break;
                }
                pathPosition(p);
            }
            t.x[k] = static_cast<int16_t>(p.drawX);
            t.y[k] = static_cast<int16_t>(p.drawY);
        }
    }
}

struct SimShot {
    int32_t bullets;
    int32_t bulletX[3];
    int32_t y, length, speed, weaponClass;
};

// Which slots the shots will hit, and when.
struct Hits {
    int32_t object[kObjectSlots];
    int32_t objectBy[kObjectSlots];  // shot slot
    int32_t powerUp[kPowerUpSlots];
    int32_t powerUpBy[kPowerUpSlots];
};

// The rules' bullet test; the bullet that meets is used up.
bool bulletMeets(SimShot& s, int32_t drawX, int32_t drawY, int32_t H) {
    const int32_t b = bulletMeetingBall(s.bullets, s.bulletX, s.y, s.weaponClass, drawX, drawY, H);
    if (b < 0) return false;
    s.bullets &= ~(1 << b);
    return true;
}

// Runs the shots up the field against the foreseen tracks, in the order the rules test them.
void foreseeHits(SimShot (&shot)[kShotSlots], Hits& hits) {
    const int32_t H = play.fieldHeight;
    for (int i = 0; i < kObjectSlots; ++i) hits.object[i] = hits.objectBy[i] = kNever;
    for (int i = 0; i < kPowerUpSlots; ++i) hits.powerUp[i] = hits.powerUpBy[i] = kNever;
    for (int k = 1; k <= kForesight; ++k) {
        bool flying = false;
        for (SimShot& s : shot) {
            if (s.bullets == 0) continue;
            s.y += s.speed;
            if (s.y >= H) s.bullets = 0;  // hits nothing from here on
            flying = flying || s.bullets != 0;
        }
        if (!flying) break;
        for (int i = 0; i < kObjectSlots; ++i) {
            const Track& t = objectTrack[i];
            if (t.state != 1 || bombed[i] || k >= t.gone || hits.object[i] != kNever) continue;
            for (int s = 0; s < kShotSlots; ++s)
                if (shot[s].bullets != 0 && bulletMeets(shot[s], t.x[k], t.y[k], H)) {
                    hits.object[i] = k;
                    hits.objectBy[i] = s;
                    break;
                }
        }
        for (int i = 0; i < kPowerUpSlots; ++i) {
            const Track& t = powerUpTrack[i];
            if (t.state != 1 || k >= t.gone || hits.powerUp[i] != kNever) continue;
            for (int s = 0; s < kShotSlots; ++s)
                if (shot[s].bullets != 0 && bulletMeets(shot[s], t.x[k], t.y[k], H)) {
                    hits.powerUp[i] = k;
                    hits.powerUpBy[i] = s;
                    break;
                }
        }
    }
}

void shotsInFlight(SimShot (&shot)[kShotSlots]) {
    for (int s = 0; s < kShotSlots; ++s) {
        const ShotSlot& real = shots[s];
        SimShot& c = shot[s];
        c.bullets = real.bullets & 0b111;
        for (int b = 0; b < 3; ++b) c.bulletX[b] = real.bulletX[b];
        c.y = real.y;
        c.length = real.length;
        c.speed = real.speed;
        c.weaponClass = ((real.weapon % 3) + 3) % 3;
    }
}

// ---- What hits and misses are worth -----------------------------------------------------------

struct Counters {
    int32_t need[kColourCount], maxDestroy[kColourCount], maxMiss[kColourCount];
};

Counters currentCounters() {
    Counters c;
    for (int i = 0; i < kColourCount; ++i) {
        const ColourQuota& q = activeLevel.colours[i];
        c.need[i] = q.toDestroy;
        c.maxDestroy[i] = q.maxDestroy;
        c.maxMiss[i] = q.maxMiss;
    }
    return c;
}

// The value of destroying one object of the colour; the counters move on as the rules count.
double killWorth(Counters& c, int32_t colour) {
    double v = 0;
    const bool needed = c.need[colour] > 0;
    if (needed) {
        --c.need[colour];
        v += 10;
    }
    if (c.maxDestroy[colour] == 0) return v - kLoss;
    if (c.maxDestroy[colour] > 0) {
        --c.maxDestroy[colour];
        if (!needed) v -= 8.0 / (c.maxDestroy[colour] + 1);
    } else if (!needed) {
        v += 0.5;  // clears the field and scores
    }
    if (!needed && c.maxMiss[colour] >= 0) v += 8.0 / (c.maxMiss[colour] + 1) + 1;
    return v;
}

double missWorth(Counters& c, int32_t colour) {
    if (c.maxMiss[colour] == 0) return -kLoss;
    if (c.maxMiss[colour] > 0) {
        --c.maxMiss[colour];
        return -8.0 / (c.maxMiss[colour] + 1) - 1;
    }
    return c.need[colour] > 0 ? -1 : 0;
}

// Everything the foreseen hits and misses are worth, in the order they come.
double outcomeWorth(const Hits& hits, Counters& c) {
    double v = 0;
    for (int k = 1; k <= kForesight; ++k) {
        for (int i = 0; i < kObjectSlots; ++i) {
            const Track& t = objectTrack[i];
            if (t.state != 1 || bombed[i]) continue;
            if (hits.object[i] == k)
                v += killWorth(c, t.colour);
            else if (t.gone == k && hits.object[i] > k)
                v += missWorth(c, t.colour);
        }
        for (int i = 0; i < kPowerUpSlots; ++i)
            if (powerUpTrack[i].state == 1 && hits.powerUp[i] == k)
                // What it would do if collected, which steering can mostly avoid anyway.
                v -= std::clamp(powerUpWorth(powerUpTrack[i].colour), -12.0, 12.0);
    }
    return v;
}

// ---- The loadout --------------------------------------------------------------------------------

// A bullet high up the field can meet an object of a wave that has not come in yet, and that
// may be of a colour that must not (or hardly) be destroyed any more. This is what that risk
// costs per step in which a new wave could have reached the bullet, with the counters where
// they will stand.
double entryRisk(const Counters& c) {
    double risk = 0;
    int32_t below = 0;
    for (int i = 0; i < kColourCount; ++i) {
        const ColourQuota& q = activeLevel.colours[i];
        if (q.share == 0) continue;
        const int32_t slice = q.share - below;
        below = q.share;
        if (c.need[i] <= 0 && c.maxDestroy[i] >= 0) risk += slice / 1000.0 / (c.maxDestroy[i] + 1);
    }
    const double gap = std::max(1, (activeLevel.waveGapMin + activeLevel.waveGapMax) / 2);
    constexpr double kLevelLost = 2000;  // about what it takes to play a level again
    constexpr double kInLine = 0.5;      // a wave that comes in covers about half the field
    return kLevelLost * kInLine * risk / gap;
}

double entryRisk() {
    return entryRisk(currentCounters());
}

// Steps in which a wave could have started and still have come down to a bullet that is at
// height y in the flight's step-th step: a new object comes in at H + 38 at the most.
double exposure(int32_t step, int32_t y) {
    const int32_t drop = play.fieldHeight + 10 - y;
    const double reach = static_cast<double>(drop) / (activeLevel.fallMax + 4);
    return std::max(0.0, step - reach);
}

// Two bullets side by side rarely both find a target; where strays are costly one is better.
double weaponScore(int32_t w, const int32_t* shotCount) {
    if (shotCount[w] <= 0) return 0;
    const double doubled = w < 3 ? 1.0 : entryRisk() > 0.5 ? 0.4 : 1.3;
    return shotCount[w] * kWeaponSpeed[w % 3] * doubled / 8.0;
}

double firepower(const int32_t* shotCount) {
    double best = 0;
    for (int w = 0; w < kWeaponCount; ++w) best = std::max(best, weaponScore(w, shotCount));
    return best;
}

// ---- Steering -------------------------------------------------------------------------------

int32_t rangeAfter(int32_t k) {
    return loadout.range + std::clamp(loadout.rangeTarget - loadout.range, -k, k);
}

// The ship's x after k steps of holding one direction: the ends of where it can be.
int32_t reachLow[kFireLook + 1], reachHigh[kFireLook + 1];

void computeReach() {
    int32_t xl = ship.x, vl = ship.xSpeed, xr = ship.x, vr = ship.xSpeed;
    reachLow[0] = reachHigh[0] = ship.x;
    for (int k = 1; k <= kFireLook; ++k) {
        steerAxis(vl, true, false);
        xl = shipXAfterStep(xl, vl);
        steerAxis(vr, false, true);
        xr = shipXAfterStep(xr, vr);
        reachLow[k] = xl;
        reachHigh[k] = xr;
    }
}

// The ship's box: its sprite without the outermost columns.
constexpr int32_t kTouchHalfWidth = kShipHalfWidth - 1;

// The ship's box against a ball's disc (both in game coordinates), with a safety margin.
bool shipMeetsDisc(int32_t sx, int32_t sy, int32_t cx2, int32_t cy2, int32_t diameter,
                   int32_t margin) {
    // Doubled coordinates keep the disc's half-pixel centre exact.
    const int32_t left = 2 * (sx - kTouchHalfWidth), right = 2 * (sx + kTouchHalfWidth);
    const int32_t bottom = 2 * (sy - kShipHeight), top = 2 * (sy - 1);
    const int32_t nx = std::clamp(cx2, left, right), ny = std::clamp(cy2, bottom, top);
    const int64_t dx = cx2 - nx, dy = cy2 - ny;
    const int64_t reach = diameter + 2 * margin;
    return dx * dx + dy * dy < reach * reach;
}

bool shipMeetsBox(int32_t sx, int32_t sy, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return x1 >= sx - kTouchHalfWidth && x0 <= sx + kTouchHalfWidth && y1 >= sy - kShipHeight &&
           y0 <= sy - 1;
}

// Things that cost energy when the ship touches them, per coming step.
struct Danger {
    int32_t cx2, cy2, diameter;  // a disc, or
    int32_t x0, x1, y0, y1;      // a box when diameter is 0
};
constexpr int kMaxDangers = 48;
Danger danger[kPlanSteps + 1][kMaxDangers];
int32_t dangerCount[kPlanSteps + 1];

void addDisc(int k, int32_t drawX, int32_t drawY, int32_t width) {
    if (dangerCount[k] >= kMaxDangers) return;
    Danger& d = danger[k][dangerCount[k]++];
    d.cx2 = 2 * drawX + 31;
    d.cy2 = 2 * drawY - 31;
    d.diameter = width;
}

void addBox(int k, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    if (dangerCount[k] >= kMaxDangers) return;
    Danger& d = danger[k][dangerCount[k]++];
    d.diameter = 0;
    d.x0 = x0;
    d.x1 = x1;
    d.y0 = y0;
    d.y1 = y1;
}

// What the ship saw of each object in the last steps. Dodging goes by the motion seen a
// reaction time ago, carried on in a straight line, as a player's reflexes do, not by the
// patterns (which the aiming knows): along a curve and on a fast field that goes wrong.
constexpr int kReaction = 6;        // steps, about 0.3 s
constexpr double kHitCost = 20000;  // a touch against pixels of distance to the goal
constexpr int kMargin = 3;          // pixels kept clear of a ball
constexpr int kMemory = kReaction + 2;

struct Seen {
    bool valid;
    int32_t type, colour, drawX, drawY;
};
Seen seen[kMemory][kObjectSlots];
int32_t seenNow = 0;  // the row written last

void rememberSeen() {
    seenNow = (seenNow + 1) % kMemory;
    for (int i = 0; i < kObjectSlots; ++i) {
        const ObjectSlot& o = objects[i];
        seen[seenNow][i] = {o.state != 0, o.type, o.colour, o.drawX, o.drawY};
    }
}

const Seen& seenAgo(int steps, int slot) {
    return seen[((seenNow - steps) % kMemory + kMemory) % kMemory][slot];
}

void collectDangers(const Hits& hits) {
    const int32_t top = std::max(loadout.range, loadout.rangeTarget) + 8;
    for (int k = 0; k <= kPlanSteps; ++k) dangerCount[k] = 0;
    for (int i = 0; i < kObjectSlots; ++i) {
        const Track& t = objectTrack[i];
        if (t.state == 0) continue;
        // Not noticed yet, or since the slot took a new object: nothing to dodge yet.
        const ObjectSlot& o = objects[i];
        const Seen& then = seenAgo(kReaction - 1, i);
        const Seen& before = seenAgo(kReaction, i);
        bool noticed = then.valid && before.valid;
        for (int a = 0; a < kReaction && noticed; ++a)
            noticed = seenAgo(a, i).valid && seenAgo(a, i).type == o.type &&
                      seenAgo(a, i).colour == o.colour;
        if (!noticed) continue;
        const int32_t vx = then.drawX - before.drawX, vy = then.drawY - before.drawY;
        const int32_t hit = t.state == 1 ? hits.object[i] : kNever;
        for (int k = 1; k <= kPlanSteps && k < t.gone; ++k) {
            const int32_t x = then.drawX + (kReaction + k) * vx;
            const int32_t y = then.drawY + (kReaction + k) * vy;
            if (y - 31 > top || y < -8) continue;
            // Debris narrows as it burns out (15 steps).
            int32_t state = t.state;
            if (t.state > 1) state = t.state + k;
            if (t.state == 1 && hit <= k) state = 2 + (k - hit);
            if (state >= 17) break;
            const int32_t width = state == 1 ? 30 : std::min(30, 2 * (17 - state));
            addDisc(k, x, y, width);
        }
    }
    for (int i = 0; i < kPowerUpSlots; ++i) {
        const Track& t = powerUpTrack[i];
        if (t.state == 0) continue;
        const int32_t burst = t.state >= kBurstStart ? 0 : hits.powerUp[i];
        if (burst == kNever) continue;
        const int32_t dx = burst == 0 ? powerUps[i].drawX : t.x[burst];
        const int32_t dy = burst == 0 ? powerUps[i].drawY : t.y[burst];
        for (int k = std::max(1, burst); k <= kPlanSteps && k < t.gone; ++k) {
            const int32_t d =
                burst == 0 ? t.state + kBurstGrowth * k : kBurstStart + kBurstGrowth * (k - burst);
            if (d > kBurstEnd) break;
            // The four quarters fly apart diagonally; their pixels keep two rows and columns
            // clear of the quarter's edges.
            for (bool right : {false, true})
                for (bool lower : {false, true}) {
                    const int32_t px = powerUpFragmentX(dx, d, right);
                    const int32_t py = powerUpFragmentY(dy, d, lower);
                    if (py - (kFragmentSize - 1) > top || py < -8) continue;
                    addBox(k, px + 2, px + kFragmentSize - 3, py - (kFragmentSize - 3), py - 2);
                }
        }
    }
}

struct Goal {
    int32_t x, y;
};

struct Plan {
    int dir, hold;  // hold dir for that many steps, then brake
    double cost;
};

bool plannedKeys(const Plan& p, int k, int32_t xSpeed, bool& left, bool& right) {
    left = right = false;
    if (p.dir == 0) return false;
    if (k <= p.hold) {
        (p.dir < 0 ? left : right) = true;
    } else if (xSpeed * p.dir > 0) {
        (p.dir < 0 ? right : left) = true;  // counter-steer: brakes twice as fast
    }
    return left || right;
}

void verticalKeys(int32_t y, int32_t ySpeed, int32_t goalY, bool& down, bool& up) {
    down = up = false;
    const int32_t stop = ySpeed * std::abs(ySpeed) / 2;
    if (goalY > y + stop + 1)
        up = true;
    else if (goalY < y + stop - 1)
        down = true;
}

double planCost(const Plan& p, const Goal& goal, bool vulnerableAt(int)) {
    int32_t x = ship.x, vx = ship.xSpeed, y = ship.y, vy = ship.ySpeed;
    double cost = 0;
    bool touched[kPowerUpSlots] = {};
    bool hurt = false;
    const bool mayCollect = ship.protection == 0 || ship.collectWhileProtected;
    for (int k = 1; k <= kPlanSteps; ++k) {
        bool left, right, down, up;
        plannedKeys(p, k, vx, left, right);
        verticalKeys(y, vy, goal.y, down, up);
        steerAxis(vx, left, right);
        x = shipXAfterStep(x, vx);
        steerAxis(vy, down, up);
        y = shipYAfterStep(y, vy, rangeAfter(k));
        cost += std::abs(x - goal.x) + 0.5 * std::abs(y - goal.y);
        if (!hurt && vulnerableAt(k)) {
            for (int d = 0; d < dangerCount[k]; ++d) {
                const Danger& e = danger[k][d];
                const bool meets = e.diameter > 0
                                       ? shipMeetsDisc(x, y, e.cx2, e.cy2, e.diameter, kMargin)
                                       : shipMeetsBox(x, y, e.x0, e.x1, e.y0, e.y1);
                if (meets) {
                    // A touch costs energy once; the protection that follows covers the rest.
                    cost += kHitCost * (1 + (kPlanSteps - k) / 20.0);
                    hurt = true;
                    break;
                }
            }
        }
        if (!mayCollect) continue;
        for (int i = 0; i < kPowerUpSlots; ++i) {
            const Track& t = powerUpTrack[i];
            if (t.state != 1 || touched[i] || k >= t.gone) continue;
            if (!shipMeetsDisc(x, y, 2 * t.x[k] + 31, 2 * t.y[k] - 31, 30, 0)) continue;
            touched[i] = true;
            cost -= 60.0 * powerUpWorth(t.colour);
        }
    }
    return cost;
}

bool vulnerable(int k) {
    return k >= ship.protection;
}
bool shielded(int) {
    return false;
}

// ---- Aiming ------------------------------------------------------------------------------------

// Whether a bullet at bulletX that goes off in step n meets the target first: the object in
// slot target, or the power-up track when target is -1. Objects on the way take it.
const Hits* baseline = nullptr;

bool clearLine(int32_t bulletX, int32_t startY, int32_t cls, int32_t n, int32_t target,
               const Track* powerUp) {
    const int32_t H = play.fieldHeight;
    SimShot s{0b010, {0, bulletX, 0}, startY, 0, kWeaponSpeed[cls], cls};
    for (int j = n; j <= kForesight; ++j, s.y += s.speed) {
        if (s.y >= H) return false;
        for (int i = 0; i < kObjectSlots; ++i) {
            const Track& t = objectTrack[i];
            if (t.state != 1 || j >= t.gone || (baseline && baseline->object[i] <= j)) continue;
            if (bulletMeets(s, t.x[j], t.y[j], H)) return i == target;
        }
        if (powerUp && j < powerUp->gone && bulletMeets(s, powerUp->x[j], powerUp->y[j], H))
            return true;
    }
    return false;
}

// The earliest step at which a shot from the current weapon can go off and hit the target with
// nothing in the way, with the step of the hit and the ship's x then.
bool intercept(const Track& t, int32_t target, int32_t& fireStep, int32_t& hitStep, int32_t& aimX) {
    const int32_t w = loadout.weapon;
    const int32_t cls = w % 3;
    const int32_t speed = kWeaponSpeed[cls];
    const int32_t H = play.fieldHeight;
    const int32_t startY = newShotY(w, ship.y);
    const int32_t upright = leanIndex(0);
    const Track* powerUp = target < 0 ? &t : nullptr;
    fireStep = kNever;
    int checks = 0;
    const int32_t last = std::min(t.gone - 1, kForesight);
    for (int k = 1; k <= last; ++k) {
        // The bullet is at startY + m x speed in the m-th step after the one it went off in.
        const int32_t lo = t.y[k] + kAimLowest[cls] - startY;
        const int32_t hi = std::min(t.y[k] + kAimHighest[cls], H - 1) - startY;
        if (hi < 0) continue;
        const int32_t mHi = hi / speed;
        const int32_t mLo = lo <= 0 ? 0 : (lo + speed - 1) / speed;
        for (int32_t m = mHi; m >= mLo; --m) {
            const int32_t n = k - m;
            if (n < 1) break;
            if (n > kFireLook || n >= fireStep) continue;
            // Aim at the ball's middle, or a little to one side to pass something in the way;
            // a double shot aims one of its two bullets, as from the upright ship.
            for (int32_t side : {0, -6, 6}) {
                for (int32_t bullet : {0, kSideBulletLeft[upright], kSideBulletRight[upright]}) {
                    if ((w < 3) != (bullet == 0)) continue;
                    const int32_t bulletX = t.x[k] + 16 + side;
                    const int32_t want = bulletX - bullet;
                    if (want < kShipMinX || want > kShipMaxX) continue;
                    if (want < reachLow[n] - kAimSlack / 2 || want > reachHigh[n] + kAimSlack / 2)
                        continue;
                    if (n >= fireStep || ++checks > 24) continue;
                    if (!clearLine(bulletX, startY, cls, n, target, powerUp)) continue;
                    fireStep = n;
                    hitStep = k;
                    aimX = want;
                }
            }
        }
    }
    return fireStep != kNever;
}

// Where a power-up can be picked up: the earliest step the ship can be on it.
bool pickUp(const Track& t, int32_t& step, Goal& where) {
    for (int k = 1; k <= kFireLook && k < t.gone; ++k) {
        const int32_t wantY = t.y[k] + 2;
        const int32_t y = std::clamp(wantY, kShipMinY, rangeAfter(k));
        if (std::abs(y - wantY) > 24) continue;
        const int32_t want = t.x[k] + 16;
        if (want < reachLow[k] - 10 || want > reachHigh[k] + 10) continue;
        step = k;
        where = {std::clamp(want, kShipMinX, kShipMaxX), y};
        return true;
    }
    return false;
}

// The last step in which a shot can still go off below the track: after it the object is too
// low to be hit. The bullet is taken to start just clear of the ship's top edge.
int32_t lastChance(const Track& t) {
    const int32_t startY = shotTopOver(loadout.weapon, ship.y);
    int32_t last = 0;
    for (int k = 1; k <= kForesight && k < t.gone; ++k)
        if (t.y[k] - 24 > startY) last = k;
    return t.gone > kForesight && last == kForesight ? kNever : last;
}

// A target the ship could go for: an object or harmful power-up to shoot, or a power-up to
// collect (id: objects 0..24, power-ups 100..102).
struct Candidate {
    int32_t id;
    int32_t fire;      // step in which the shot goes off (or the ship is on the power-up)
    int32_t flight;    // steps from then to the hit
    int32_t deadline;  // last step in which it can still be done
    Goal at;
    double worth;
    double missCost;  // lost if it is not done in time
};

constexpr int kMaxCandidates = 12;

// Steps the ship needs from rest to cover a distance.
int32_t travelSteps(int32_t distance) {
    return distance <= 0 ? 0 : 3 + distance / 9;
}

// A later step is worth less: the ship may find better things to do in the meantime.
double timely(double worth, int32_t step) {
    return worth * 12.0 / (step + 12);
}

// The slot aimed at in the last step, kept unless another is clearly better, so that the ship
// does not swing between two targets.
int32_t lastTarget = -1;
constexpr double kKeepTarget = 1.3;

int gatherCandidates(const Hits& hits, const Counters& afterPending, Candidate* out) {
    int count = 0;
    const double risk = entryRisk();
    for (int i = 0; i < kObjectSlots && count < kMaxCandidates; ++i) {
        const Track& t = objectTrack[i];
        if (t.state != 1 || hits.object[i] != kNever) continue;
        Counters c = afterPending;
        double worth = killWorth(c, t.colour);
        if (worth <= 0.3) continue;
        int32_t n, k, x;
        if (!intercept(t, i, n, k, x)) continue;
        worth -= risk * exposure(k - n + 1, t.y[k]);
        if (worth <= 0.3) continue;
        Counters m = afterPending;
        const double missCost =
            afterPending.maxMiss[t.colour] >= 0 ? std::min(60.0, -missWorth(m, t.colour)) : 0.0;
        const int32_t last = lastChance(t);
        out[count++] = {i, n, k - n, std::max(n, last), {x, kShipMinY}, worth, missCost};
    }
    for (int i = 0; i < kPowerUpSlots && count < kMaxCandidates; ++i) {
        const Track& t = powerUpTrack[i];
        if (t.state != 1 || hits.powerUp[i] != kNever) continue;
        const double worth = powerUpWorth(t.colour);
        int32_t n, k, x;
        Goal where;
        if (worth > 0.5) {
            if (ship.protection != 0 && !ship.collectWhileProtected) continue;
            if (!pickUp(t, n, where)) continue;
            out[count++] = {100 + i, n, 0, n + 4, where, worth, 0};
        } else if (worth < -0.5 && intercept(t, -1, n, k, x)) {
            out[count++] = {100 + i, n, k - n, n + 8, {x, kShipMinY}, -worth, 0};
        }
    }
    return count;
}

// Planning a few targets ahead: in which order to take them, given the ship's travel between
// them and the shots it may have in the air at once.
constexpr int kPlanTargets = 6;
constexpr int kPlanDepth = 4;

struct TargetPlan {
    const Candidate* cand;
    int count;
    int32_t freeAt[kShotSlots];  // when each allowed shot is back
    int shots;
    double best;
    int first;
};

// Orders a handful of step counts, smallest first.
void sortSteps(int32_t* steps, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && steps[j] < steps[j - 1]; --j) std::swap(steps[j], steps[j - 1]);
}

// Steps until the shots now in the air are back: when they hit, or leave the field. freeAt
// lists when each of the weapon's allowed shots can next go off.
void shotsBack(const Hits& hits, int32_t (&freeAt)[kShotSlots], int& allowed) {
    const int32_t H = play.fieldHeight;
    allowed = std::clamp(loadout.shotCount[loadout.weapon], 1, kShotSlots);
    int32_t back[kShotSlots];
    int used = 0;
    for (int s = 0; s < kShotSlots; ++s) {
        if (shots[s].bullets == 0) continue;
        int32_t b = (H + shots[s].length + 7 - shots[s].y) / std::max(1, shots[s].speed) + 1;
        for (int i = 0; i < kObjectSlots; ++i)
            if (hits.objectBy[i] == s) b = std::min(b, hits.object[i] + 1);
        for (int i = 0; i < kPowerUpSlots; ++i)
            if (hits.powerUpBy[i] == s) b = std::min(b, hits.powerUp[i] + 1);
        back[used++] = b;
    }
    sortSteps(back, used);
    const int offset = used - allowed;
    for (int i = 0; i < kShotSlots; ++i)
        freeAt[i] = i >= allowed ? kNever : i + offset < 0 ? 0 : back[i + offset];
}

void planTargets(TargetPlan& p, uint32_t used, int depth, int first, int32_t x, int32_t last,
                 int32_t (&freeAt)[kShotSlots], double value) {
    // Whatever is left out and can no longer be done after the plan counts as lost.
    double lost = 0;
    for (int c = 0; c < p.count; ++c)
        if (!(used & (1u << c)) && p.cand[c].deadline < last) lost += p.cand[c].missCost;
    if (depth > 0 && value - lost > p.best) {
        p.best = value - lost;
        p.first = first;
    }
    if (depth == kPlanDepth) return;
    for (int c = 0; c < p.count; ++c) {
        if (used & (1u << c)) continue;
        const Candidate& t = p.cand[c];
        int32_t fire = t.fire;
        if (depth > 0) fire = std::max(fire, last + 2 + travelSteps(std::abs(t.at.x - x)));
        fire = std::max(fire, freeAt[0]);
        if (fire > t.deadline) continue;  // counted as lost by the plans that leave it out
        int32_t next[kShotSlots];
        std::copy(freeAt, freeAt + kShotSlots, next);
        next[0] = fire + t.flight + 1;
        sortSteps(next, p.shots);
        planTargets(
            p, used | (1u << c), depth + 1, depth == 0 ? c : first, t.at.x, fire, next,
            value + timely(t.worth, fire + t.flight) * (t.id == lastTarget ? kKeepTarget : 1));
    }
}

// The target to go for first: the one that starts the most valuable order of the next few.
Goal chooseGoal(const Hits& hits, const Counters& afterPending) {
    Candidate all[kMaxCandidates];
    const int count = gatherCandidates(hits, afterPending, all);
    // The most promising few on their own.
    std::sort(all, all + count, [](const Candidate& a, const Candidate& b) {
        return timely(a.worth, a.fire + a.flight) + a.missCost / (a.deadline - a.fire + 4) >
               timely(b.worth, b.fire + b.flight) + b.missCost / (b.deadline - b.fire + 4);
    });
    TargetPlan p{all, std::min(count, kPlanTargets), {}, 1, -1e9, -1};
    int32_t freeAt[kShotSlots];
    shotsBack(hits, freeAt, p.shots);
    planTargets(p, 0, 0, -1, ship.x, 0, freeAt, 0);
    if (p.first < 0) {
        lastTarget = -1;
        return Goal{160, kShipMinY};
    }
    lastTarget = all[p.first].id;
    return all[p.first].at;
}

// ---- Firing ------------------------------------------------------------------------------------

bool shotAllowed() {
    const int32_t w = loadout.weapon;
    if (w < 0 || w >= kWeaponCount || held.fire) return false;
    // A fresh press fires at once, autofire or not.
    return play.shotsInFlight < loadout.shotCount[w];
}

// Whether a shot that goes off in this step, from where the ship will then be, gains more than
// it risks.
bool shotPays(int32_t x, int32_t y, int32_t xSpeed, double expected) {
    SimShot shot[kShotSlots];
    shotsInFlight(shot);
    // The rules take the first slot that is wholly free: one whose bullet hit something in the
    // last step is still taken until the shots move on.
    int slot = 0;
    while (slot < kShotSlots && shots[slot].bullets != 0) ++slot;
    if (slot == kShotSlots) return false;
    const int32_t w = loadout.weapon, cls = w % 3;
    SimShot& s = shot[slot];
    s.speed = kWeaponSpeed[cls];
    s.length = kWeaponLength[cls];
    s.weaponClass = cls;
    s.bullets = newShotBullets(w, x, xSpeed, s.bulletX);
    const int32_t startY = newShotY(w, y);
    s.y = startY - s.speed;
    const int bullets = w < 3 ? 1 : 2;
    Hits hits;
    foreseeHits(shot, hits);
    Counters c = currentCounters();
    const double worth = outcomeWorth(hits, c);
    // Each bullet runs a risk up to where it hits, a stray one up to the top, counted with the
    // quotas as this shot leaves them: the bullet that makes a count complete can turn its
    // twin into a danger.
    const double risk = entryRisk(c);
    double exposed = 0;
    int found = 0;
    auto flight = [&](int32_t k) { exposed += exposure(k, startY + (k - 1) * s.speed); };
    for (int i = 0; i < kObjectSlots; ++i)
        if (hits.objectBy[i] == slot) ++found, flight(hits.object[i]);
    for (int i = 0; i < kPowerUpSlots; ++i)
        if (hits.powerUpBy[i] == slot) ++found, flight(hits.powerUp[i]);
    if (found == 0) return false;
    const int32_t top = (play.fieldHeight - 1 - startY) / s.speed + 1;
    for (int b = found; b < bullets; ++b) flight(top);
    return worth - expected - exposed * risk >= 0.3;
}

// What the bomb's objects are worth now, and what the shots on their way to them then hit
// instead as they fly on; debris close above the ship is a risk.
double bombWorth() {
    // Weighed once a step; a shot that hits a bomb does not weigh the bomb again.
    static int64_t weighedAt = -1;
    static double weighed = 0;
    static bool weighing = false;
    if (weighing) return 0;
    if (deciding && weighedAt == stepsDecided) return weighed;
    weighing = true;
    foreseeMotion();
    SimShot shot[kShotSlots];
    shotsInFlight(shot);
    Hits without;
    foreseeHits(shot, without);
    Counters c0 = currentCounters();
    const double before = outcomeWorth(without, c0);

    Counters c = currentCounters();
    double v = 0;
    int32_t near = 0;
    for (int i = 0; i < kObjectSlots; ++i) {
        const ObjectSlot& o = objects[i];
        bombed[i] = o.state == 1 && activeLevel.colours[o.colour].maxDestroy < 0;
        if (!bombed[i]) continue;
        v += killWorth(c, o.colour);
        if (std::abs(o.drawX + 16 - ship.x) < 60 && o.drawY - ship.y < 90) ++near;
    }
    shotsInFlight(shot);
    Hits with;
    foreseeHits(shot, with);
    v += outcomeWorth(with, c);
    // A shot that was on its way to one of them flies on to the top, where new objects come in.
    const double risk = entryRisk(c);
    for (int s = 0; s < kShotSlots; ++s) {
        if ((shots[s].bullets & 0b111) == 0) continue;
        bool before = false, after = false;
        for (int i = 0; i < kObjectSlots; ++i) {
            before = before || without.objectBy[i] == s;
            after = after || with.objectBy[i] == s;
        }
        if (before && !after)
            v -= risk * (play.fieldHeight - shots[s].y) / std::max(1, shots[s].speed);
    }
    for (bool& b : bombed) b = false;
    if (ship.protection < 20) v -= 6.0 * near;
    weighing = false;
    weighedAt = stepsDecided;
    weighed = v - before;
    return weighed;
}

}  // namespace

double powerUpWorth(int32_t kind) {
    int32_t count[kWeaponCount];
    for (int w = 0; w < kWeaponCount; ++w) count[w] = loadout.shotCount[w];
    int32_t w = std::clamp(loadout.weapon, 0, kWeaponCount - 1);
    const double before = firepower(count);
    auto family = [](int32_t v) { return v - v % 3; };
    auto topOf = [&](int32_t v) {
        for (int32_t u = family(v) + 2; u > v; --u)
            if (count[u] != 0) return u;
        return v;
    };
    switch (kind) {
        case SingleGun:
        case DoubleGun: {
            const int32_t first = kind == SingleGun ? 0 : 3;
            for (int32_t v = first; v < first + 3; ++v) count[v] = 0;
            count[first] = 2;
            break;
        }
        case WeaponDown: {
            const int32_t top = topOf(w);
            if (top != family(top)) count[top] = 0;
            break;
        }
        case WeaponUp: {
            const int32_t top = topOf(w);
            if (top != family(top) + 2) count[top + 1] = 2;
            return 4 * (firepower(count) - before) + (top != family(top) + 2 ? 3 : 0);
        }
        case ShotsDown:
            if (count[w] > 1) --count[w];
            break;
        case ShotsUp:
            if (count[w] < 5) ++count[w];
            return 4 * (firepower(count) - before) + (count[w] != loadout.shotCount[w] ? 2 : 0);
        case EnergyBoost: {
            // Under a long shield the ship's own safety can wait.
            if (ship.protection > 400) return 0;
            const int32_t gain = std::min(9, loadout.energy + 3) - loadout.energy;
            return gain * (loadout.energy <= 4 ? 5.0 : 2.5);
        }
        case ExtraLife:
            if (ship.protection > 400) return 0.5;
            return loadout.lives < 9 ? 12 : 0;
        case RangeUp:
            return loadout.rangeTarget < 288 ? 0.8 : 0;
        case Shield:
            if (ship.protection > 400) return 0;
            return 10 + (loadout.energy <= 4 ? 6 : 0);
        case AutofireToggle:
            return loadout.autofire[w] ? -0.2 : 0.6;
        case Bomb:
            return bombWorth();
        default:
            return 0;
    }
    return 4 * (firepower(count) - before);
}

int32_t preferredWeapon() {
    int32_t best = std::clamp(loadout.weapon, 0, kWeaponCount - 1);
    double bestScore = weaponScore(best, loadout.shotCount);
    for (int32_t w = 0; w < kWeaponCount; ++w) {
        const double s = weaponScore(w, loadout.shotCount);
        if (s > bestScore + 0.01) {
            best = w;
            bestScore = s;
        }
    }
    return best;
}

void autopilotReset() {
    releaseAll();
    held = Held{};
    for (auto& row : seen)
        for (Seen& s : row) s.valid = false;
    lastTarget = -1;
}

void keepShipInvulnerable() {
    if (!play.levelRunning || ship.dying) return;
    ship.protection = std::max(ship.protection, kEndlessShield);
    ship.collectWhileProtected = 1;
}

namespace {

// The keys of one step, from what the field shows.
void decideKeys() {
    if (play.introRunning) {
        releaseAll();
        setKey(GameKey::Escape, held.escape, !held.escape);
        return;
    }
    setKey(GameKey::Escape, held.escape, false);
    if (!play.levelRunning || ship.dying || play.levelWon || play.levelLost) {
        releaseAll();
        rememberSeen();
        return;
    }

    const int32_t weapon = preferredWeapon();
    if (weapon != loadout.weapon)
        gameKeyDown(static_cast<GameKey>(static_cast<int>(GameKey::Weapon1) + weapon));

    foreseeMotion();
    SimShot shot[kShotSlots];
    shotsInFlight(shot);
    Hits hits;
    foreseeHits(shot, hits);
    Counters pending = currentCounters();
    const double expected = outcomeWorth(hits, pending);
    baseline = &hits;

    computeReach();
    const Goal goal = chooseGoal(hits, pending);
    baseline = nullptr;
    collectDangers(hits);
    rememberSeen();
    bool (*risk)(int) = ship.protection > kPlanSteps ? shielded : vulnerable;

    Plan best{0, 0, planCost(Plan{0, 0, 0}, goal, risk)};
    for (int dir : {-1, 1})
        for (int hold = 1; hold <= kPlanSteps; ++hold) {
            Plan p{dir, hold, 0};
            p.cost = planCost(p, goal, risk);
            if (p.cost < best.cost) best = p;
        }

    bool left, right, down, up;
    plannedKeys(best, 1, ship.xSpeed, left, right);
    verticalKeys(ship.y, ship.ySpeed, goal.y, down, up);
    setKey(GameKey::Left, held.left, left);
    setKey(GameKey::Right, held.right, right);
    setKey(GameKey::Down, held.down, down);
    setKey(GameKey::Up, held.up, up);

    // Where the ship will be when this step's shot goes off.
    int32_t vx = ship.xSpeed, vy = ship.ySpeed;
    steerAxis(vx, left, right);
    steerAxis(vy, down, up);
    const int32_t x = shipXAfterStep(ship.x, vx);
    const int32_t y = shipYAfterStep(ship.y, vy, loadout.range);

    // One press per shot: a held key is let go first.
    const bool fire = shotAllowed() && shotPays(x, y, vx, expected);
    setKey(GameKey::Fire, held.fire, fire);
}

}  // namespace

void autopilotStep() {
    ++stepsDecided;
    deciding = true;
    decideKeys();
    deciding = false;
}
