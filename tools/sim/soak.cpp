#include "sim/soak.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/back_text.h"
#include "game/game_shell.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/level_table.h"
#include "game/loadout.h"
#include "game/object_types.h"
#include "game/path_motion.h"
#include "game/play_state.h"
#include "game/ship.h"
#include "game/weapons.h"
#include "sim/autopilot.h"

namespace {

// Collects the first broken invariant; later ones are not looked at.
class Checker {
public:
    bool ok() const { return ok_; }
    const std::string& message() const { return message_; }

    // printf-style description of what broke.
    bool require(bool condition, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (condition || !ok_) return ok_;
        char text[256];
        va_list args;
        va_start(args, format);
        (void)std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        message_ = text;
        ok_ = false;
        return false;
    }

    // Both bounds are allowed values. A negative index means a single value and leaves the [index]
    // out of the message.
    bool within(int64_t value, int64_t lo, int64_t hi, const char* what, int index = -1) {
        if (index < 0)
            return require(value >= lo && value <= hi, "%s is %lld, not in %lld..%lld", what,
                           static_cast<long long>(value), static_cast<long long>(lo),
                           static_cast<long long>(hi));
        return require(value >= lo && value <= hi, "%s[%d] is %lld, not in %lld..%lld", what, index,
                       static_cast<long long>(value), static_cast<long long>(lo),
                       static_cast<long long>(hi));
    }

    bool flag(int32_t value, const char* what) { return within(value, 0, 1, what); }

private:
    bool ok_ = true;
    std::string message_;
};

// A text must read exactly as the rules write it from its number.
bool textMatches(const char* text, size_t size, const char* format, long value) {
    char expected[32];
    (void)std::snprintf(expected, sizeof expected, format, value);
    if (size < sizeof expected) expected[size - 1] = 0;  // cut where the rules' buffer ends
    return std::strncmp(text, expected, size) == 0;
}

// The shares are running totals in which 0 marks an absent entry. For {30, 0, 50} the slices are
// 30, 0 and 20: the last one subtracts the nearest total before it that is not 0.
int32_t sliceOf(const int32_t* shares, int count, int i) {
    if (shares[i] == 0) return 0;
    int32_t below = 0;
    for (int k = 0; k < i && k < count; ++k)
        if (shares[k] != 0) below = shares[k];
    return shares[i] - below;
}

// Checks what objects and power-ups have in common, their movement along a path. The type is
// verified before it indexes objectTypes, and the key before it indexes keyTime, hence the early
// returns.
void checkPath(Checker& c, const PathSlot& s, const char* what, int i) {
    if (!c.within(s.type, 0, kObjectTypeCount - 1, what, i)) return;
    const ObjectType& t = objectTypes[s.type];
    c.require(s.key >= 0 && s.key < t.keyCount, "%s[%d].key is %d of %d keys", what, i, s.key,
              t.keyCount);
    if (!c.ok()) return;
    c.require(s.timeScale >= 1 && s.timeScale <= 9, "%s[%d].timeScale is %d", what, i, s.timeScale);
    // The two scales may differ from timeScale in sign only.
    c.require(std::abs(s.xScale) == s.timeScale && std::abs(s.yScale) == s.timeScale,
              "%s[%d] scales %d, %d do not match timeScale %d", what, i, s.xScale, s.yScale,
              s.timeScale);
    // A key that lasts 10 units at timeScale 3 takes 30 steps, so its ticks run from 0 to 29.
    c.require(s.tick >= 0 && s.tick < t.keyTime[s.key] * s.timeScale,
              "%s[%d].tick is %d, key %d lasts %d steps", what, i, s.tick, s.key,
              t.keyTime[s.key] * s.timeScale);
    c.within(s.fallSpeed, 1, 20, "fallSpeed", i);
    c.within(s.xSpeed, -5, 5, "xSpeed", i);
    // pathPosition writes the position into the slot it is given. Working on a copy recomputes it
    // from the path without changing the game, and the result must equal what the slot already
    // holds.
    PathSlot copy = s;
    pathPosition(copy);
    c.require(copy.drawX == s.drawX && copy.drawY == s.drawY,
              "%s[%d] drawn at (%d, %d), its path puts it at (%d, %d)", what, i, s.drawX, s.drawY,
              copy.drawX, copy.drawY);
    // y grows upwards here. With a yScale of 2 or -2 a slot may sink to y = -32 and must have been
    // freed below that.
    c.require(s.y + 16 * std::abs(s.yScale) >= 0, "%s[%d] is below the field but in use", what, i);
}

// Goes through the four slot tables in the same way: skip the free slots, check each used one and
// compare their number with the counter the game keeps. When a loop stops early on a failure the
// count is incomplete, but require then ignores the comparison and keeps the first message.
void checkSlots(Checker& c) {
    const int32_t H = play.fieldHeight;

    int32_t inUse = 0;
    for (int i = 0; i < kShotSlots && c.ok(); ++i) {
        const ShotSlot& s = shots[i];
        if (s.bullets == 0) continue;
        ++inUse;
        // Three bullets are kept as bits 0 to 2 for one condition and bits 4 to 6 for the other;
        // bits 3 and 7 must stay clear. A bullet may be in one group only, so 0x22 fails the next
        // check.
        c.require((s.bullets & ~0x77) == 0, "shot[%d].bullets is 0x%x", i, s.bullets);
        c.require((s.bullets & (s.bullets >> 4) & 0x7) == 0,
                  "shot[%d] bullet both alive and hit (0x%x)", i, s.bullets);
        // The break is needed although the loop tests ok(): the rest of this pass would use the
        // bad weapon number as an index.
        if (!c.within(s.weapon, 0, 5, "shot.weapon", i)) break;
        // Merges both groups into the set of bullets the shot still has. Weapons 0 to 2 must have
        // just the middle one, weapons 3 to 5 one or both of the outer ones: 0x41 gives 101, which
        // is right for weapon 3 and wrong for weapon 0.
        const int32_t pattern = (s.bullets | (s.bullets >> 4)) & 0x7;
        c.require(s.weapon < 3 ? pattern == 0b010 : (pattern & 0b010) == 0 && pattern != 0,
                  "shot[%d] of weapon %d has bullets 0x%x", i, s.weapon, s.bullets);
        // Weapons three apart share speed and length, so 1 and 4 use the same table entry.
        c.require(s.speed == kWeaponSpeed[s.weapon % 3] && s.length == kWeaponLength[s.weapon % 3],
                  "shot[%d] of weapon %d has speed %d, length %d", i, s.weapon, s.speed, s.length);
        c.within(s.animFrame, 0, 8, "shot.animFrame", i);
        c.within(s.colourSet, 0, 7, "shot.colourSet", i);
        c.require(s.y <= H + s.length + 6, "shot[%d].y is %d, above the field's exit", i, s.y);
    }
    c.require(inUse == play.shotsInFlight, "shotsInFlight is %d, %d shot slots in use",
              play.shotsInFlight, inUse);

    inUse = 0;
    for (int i = 0; i < kObjectSlots && c.ok(); ++i) {
        const ObjectSlot& o = objects[i];
        if (o.state == 0) continue;
        ++inUse;
        c.within(o.state, 1, 16, "object.state", i);
        c.within(o.spin, 0, 39, "object.spin", i);
        if (c.within(o.colour, 0, kColourCount - 1, "object.colour", i))
            c.require(activeLevel.colours[o.colour].share != 0,
                      "object[%d] has colour %d, which the level does not have", i, o.colour);
        checkPath(c, o, "object", i);
        c.require(o.state != 1 || (!play.levelWon && !play.levelLost),
                  "object[%d] still alive after the level was decided", i);
    }
    c.require(inUse == play.objectCount, "objectCount is %d, %d object slots in use",
              play.objectCount, inUse);

    inUse = 0;
    for (int i = 0; i < kPowerUpSlots && c.ok(); ++i) {
        const PowerUpSlot& p = powerUps[i];
        if (p.state == 0) continue;
        ++inUse;
        // State 1 is a floating power-up. The others must be reachable from kBurstStart in whole
        // steps of kBurstGrowth, without passing kBurstEnd.
        c.require(p.state == 1 || (p.state >= kBurstStart && p.state <= kBurstEnd &&
                                   (p.state - kBurstStart) % kBurstGrowth == 0),
                  "powerUp[%d].state is %d", i, p.state);
        c.within(p.spin, 0, 9, "powerUp.spin", i);
        if (c.within(p.kind, 0, kPowerUpKindCount - 1, "powerUp.kind", i))
            c.require(sliceOf(activeLevel.powerUpShare, kPowerUpKindCount, p.kind) > 0,
                      "powerUp[%d] has kind %d, which the level never draws", i, p.kind);
        checkPath(c, p, "powerUp", i);
        c.require(p.state != 1 || (!play.levelWon && !play.levelLost),
                  "powerUp[%d] still floating after the level was decided", i);
    }
    c.require(inUse == play.powerUpCount, "powerUpCount is %d, %d power-up slots in use",
              play.powerUpCount, inUse);

    inUse = 0;
    for (int i = 0; i < kBackTextSlots && c.ok(); ++i) {
        const BackTextSlot& b = backTexts[i];
        if (b.kind == 0) continue;
        ++inUse;
        if (!c.within(b.kind, 1, kBackTextPictureCount, "backText.kind", i)) break;
        // kind counts from 1 because 0 marks a free slot, so picture 0 belongs to kind 1.
        const BackTextPicture& image = kBackTextPictures[b.kind - 1];
        c.require(b.width == image.width && b.height == image.height && b.sheetX == image.sheetX &&
                      b.sheetY == image.sheetY,
                  "backText[%d] does not match image %d", i, b.kind - 1);
        c.within(b.y, 0, H + b.height, "backText.y", i);
    }
    c.require(inUse == play.backTextCount, "backTextCount is %d, %d lettering slots in use",
              play.backTextCount, inUse);
}

// Works out from the level table and the number destroyed where each counter must stand, instead
// of trusting the counters to agree among themselves. It uses loadout.level as an index, so
// checkLoadoutAndShip has to run first.
void checkQuotas(Checker& c) {
    const LevelDef& def = levelTable[loadout.level];
    for (int i = 0; i < kColourCount && c.ok(); ++i) {
        const ColourQuota& q = activeLevel.colours[i];
        c.require(q.share == def.share[i], "colour %d share is %d, the level says %d", i, q.share,
                  def.share[i]);
        if (q.share == 0) {
            for (int t = 0; t < 4; ++t)
                c.require(q.countTexts[t][0] == 0, "colour %d is absent but shows count text %d", i,
                          t);
            continue;
        }
        // Where the counters must stand after `destroyed` objects of the colour.
        int32_t start = def.minDestroy[i];
        // A positive maximum below the minimum lowers the target: with a minimum of 10 and a
        // maximum of 6, the counter starts at 6.
        if (def.maxDestroy[i] > 0 && def.maxDestroy[i] < start) start = def.maxDestroy[i];
        const int32_t d = q.destroyed;
        c.require(d >= 0, "colour %d destroyed is %d", i, d);
        // A target of 8 leaves 5 after 3 destroyed and stays at 0 from the eighth on. A start of 0
        // or less is not counted down and must remain as it is.
        const int32_t need = start > 0 ? std::max(0, start - d) : start;
        c.require(q.toDestroy == need, "colour %d toDestroy is %d after %d destroyed (from %d)", i,
                  q.toDestroy, d, start);
        const int32_t max0 = def.maxDestroy[i];
        // A negative maximum means no limit, and the counter must keep that value however many are
        // destroyed.
        if (max0 < 0) {
            c.require(q.maxDestroy == max0, "colour %d unlimited maxDestroy became %d", i,
                      q.maxDestroy);
        } else if (d <= max0) {
            c.require(q.maxDestroy == max0 - d, "colour %d maxDestroy is %d after %d of %d", i,
                      q.maxDestroy, d, max0);
        } else {
            // One more than allowed is the furthest the count may go. With a maximum of 5, the
            // sixth leaves maxDestroy at -1 and must have lost the level for this reason; a
            // seventh would be an error even then.
            c.require(q.maxDestroy == -1 && d == max0 + 1 && play.levelLost &&
                          play.lossReason.kind == LossKind::TooManyDestroyed,
                      "colour %d destroyed %d of at most %d without the loss", i, d, max0);
        }
        const int32_t miss0 = def.maxMiss[i];
        if (miss0 < 0)
            c.require(q.maxMiss == miss0, "colour %d unlimited maxMiss became %d", i, q.maxMiss);
        else
            c.require(q.maxMiss >= -1 && q.maxMiss <= miss0, "colour %d maxMiss is %d of %d", i,
                      q.maxMiss, miss0);
        // -1 has two meanings: no limit if the level table says so, otherwise a quota that was
        // exceeded, which is valid only together with the matching loss.
        c.require(q.maxMiss != -1 || miss0 < 0 ||
                      (play.levelLost && play.lossReason.kind == LossKind::TooManyMissed),
                  "colour %d miss quota broken without the loss", i);
        // The three arrays run in parallel with countTexts. A finished toDestroy shows an empty
        // text, while 0 left of maxDestroy or maxMiss is still shown as a number.
        const char* name[4] = {"destroyed", "toDestroy", "maxDestroy", "maxMiss"};
        const int32_t value[4] = {q.destroyed, q.toDestroy, q.maxDestroy, q.maxMiss};
        const bool shown[4] = {true, q.toDestroy > 0, q.maxDestroy >= 0, q.maxMiss >= 0};
        for (int t = 0; t < 4; ++t) {
            const bool matches = shown[t] ? textMatches(q.countTexts[t], 5, "%ld", value[t])
                                          : q.countTexts[t][0] == 0;
            c.require(matches, "colour %d %s text '%.4s' does not show %d", i, name[t],
                      q.countTexts[t], shown[t] ? value[t] : -1);
        }
    }
}

void checkLoadoutAndShip(Checker& c) {
    const Loadout& l = loadout;
    c.within(l.level, 0, kLevelCount - 1, "level");
    c.require(l.level == loadoutSnapshot.loadout.level, "level %d, but the snapshot is of level %d",
              l.level, loadoutSnapshot.loadout.level);
    c.within(l.energy, 0, 9, "energy");
    c.within(l.lives, 0, 9, "lives");
    c.within(l.range, 64, 288, "range");
    c.within(l.rangeTarget, 64, 288, "rangeTarget");
    c.require(l.score >= 0, "score is %d", l.score);
    for (int w = 0; w < kWeaponCount; ++w) {
        c.within(l.shotCount[w], 0, 5, "shotCount", w);
        c.within(l.autofire[w], 0, 1, "autofire", w);
    }
    // Weapon 0 must keep at least one shot, so there is always one weapon that can be selected.
    c.require(l.shotCount[0] >= 1, "weapon 0 has no shots");
    if (c.within(l.weapon, 0, kWeaponCount - 1, "weapon"))
        c.require(l.shotCount[l.weapon] >= 1, "weapon %d is selected without shots", l.weapon);
    // The score is padded to six digits: 1234 must read 001234.
    c.require(textMatches(play.scoreText, sizeof play.scoreText, "%06ld", l.score),
              "scoreText '%s' does not show score %d", play.scoreText, l.score);
    c.require(textMatches(play.livesText, sizeof play.livesText, "%ld", l.lives),
              "livesText '%s' does not show lives %d", play.livesText, l.lives);

    c.flag(play.introRunning, "introRunning");
    c.flag(play.levelRunning, "levelRunning");
    c.require(!(play.introRunning && play.levelRunning), "intro and play both running");
    c.within(play.introPhase, 0, 3, "introPhase");
    c.flag(play.levelWon, "levelWon");
    c.flag(play.levelLost, "levelLost");
    c.flag(play.levelOver, "levelOver");
    c.require(!play.levelOver || play.levelWon || play.levelLost,
              "level over, neither won nor lost");
    // Compares both directions at once: a loss needs a reason, and a reason must not be set
    // without a loss.
    c.require((play.lossReason.kind != LossKind::None) == (play.levelLost != 0),
              "lossReason %d with levelLost %d", static_cast<int>(play.lossReason.kind),
              play.levelLost);
    c.require(play.frame >= 0, "frame is %d", play.frame);
    c.within(play.scroll, 0, 31, "scroll");
    c.within(play.shotColourSeq, 0, 7, "shotColourSeq");
    c.flag(ship.dying, "ship.dying");
    c.flag(ship.collectWhileProtected, "collectWhileProtected");
    c.require(ship.protection >= 0, "protection is %d", ship.protection);
    c.require(ship.dying || l.energy >= 1, "energy 0 while the ship flies");
    if (play.levelRunning && ship.dying) c.within(ship.wreckFrame, -1, 11, "wreckFrame");
    // Position and speed are held to their limits only while the ship is flying in a running level
    // that is not yet won; in other phases these values are not checked.
    if (play.levelRunning && !ship.dying && !play.levelWon) {
        c.within(ship.x, kShipMinX, kShipMaxX, "ship.x");
        // The range may shrink by a pixel after the ship has been held to it.
        c.within(ship.y, kShipMinY, std::max(l.range + 1, kShipStartY), "ship.y");
        c.within(ship.xSpeed, -5, 5, "ship.xSpeed");
        c.within(ship.ySpeed, -5, 5, "ship.ySpeed");
    }
}

}  // namespace

// The loadout comes first because the quota check uses the level as an index. message is written
// only on failure, so a caller's old text survives a successful check.
bool checkInvariants(std::string& message) {
    Checker c;
    c.require(gameRunning == 1, "no game running");
    checkLoadoutAndShip(c);
    if (c.ok()) checkSlots(c);
    if (c.ok()) checkQuotas(c);
    if (!c.ok()) message = c.message();
    return c.ok();
}

namespace {

// The answer to the game-over dialog: "Level nochmal versuchen" (1), unless the level has been
// lost too often in a row from the same loadout; then "Zurück zum Titelbild" (2), as a player who
// is stuck would give up the game.
constexpr int32_t kTriesBeforeGivingUp = 5;
// Kept outside runSoak because gameOverChoice, installed as a callback without arguments, has to
// read it.
int32_t lossesInARow = 0;

int32_t gameOverChoice() {
    // The current loss is already counted when this is asked, so the first four losses in a row
    // answer 1 and the fifth answers 2.
    return lossesInARow >= kTriesBeforeGivingUp ? 2 : 1;
}

// Takes a level index that counts from 0. The autopilot is reset here and not when a game moves on
// to its next level or a retry.
void newGame(int32_t levelIndex, SoakFigures& figures) {
    resetLoadout();
    startLevel(levelIndex);
    autopilotReset();
    ++figures.games;
    ++figures.levelStarts;
}

}  // namespace

bool runSoak(int64_t steps, int32_t firstLevel, bool invulnerable, SoakFigures& figures,
             std::string& message) {
    // As the game's frame handler: a loss offers the retry, which the soak takes until it gives up.
    gameShell.showGameOver = gameOverChoice;
    lossesInARow = 0;
    figures = SoakFigures{};
    newGame(firstLevel - 1, figures);
    auto broken = [&](const char* when, const std::string& what) {
        char where[96];
        (void)std::snprintf(where, sizeof where, "step %lld, level %d, frame %d, %s: ",
                            static_cast<long long>(figures.steps), loadout.level + 1, play.frame,
                            when);
        message = where + what;
        return false;
    };
    std::string what;
    for (int64_t step = 0; step < steps; ++step) {
        figures.highestLevel = std::max(figures.highestLevel, loadout.level + 1);
        autopilotStep();
        if (invulnerable) keepShipInvulnerable();
        gameStep();
        ++figures.steps;
        if (!checkInvariants(what)) return broken("after the step", what);
        if (!play.levelOver) continue;

        const bool won = play.levelWon && !play.levelLost;
        if (won) {
            ++figures.wins;
            lossesInARow = 0;
        } else {
            ++figures.losses;
            ++figures.lossesBy[static_cast<int>(play.lossReason.kind) & 3];
            ++lossesInARow;
        }
        const bool lastLevel = loadout.level + 1 >= kLevelCount;
        const int32_t level = loadout.level;
        finishLevel();
        if (gameRunning == 0) {
            // The last level won, or a game given up: the next game begins where this one
            // ended, at the level after (the cheat dialog can start any level).
            if (won && lastLevel) {
                ++figures.completedGames;
            } else if (!won && lossesInARow >= kTriesBeforeGivingUp) {
                ++figures.gamesGivenUp;
            } else {
                return broken("after the level", "the game ended");
            }
            lossesInARow = 0;
            newGame((level + 1) % kLevelCount, figures);
        } else {
            ++figures.levelStarts;
        }
        figures.highestLevel = std::max(figures.highestLevel, loadout.level + 1);
        if (!checkInvariants(what)) return broken("at the level start", what);
    }
    return true;
}
