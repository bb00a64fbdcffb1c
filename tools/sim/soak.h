#pragma once
#include <cstdint>
#include <string>

// The long run: the autopilot plays level after level as the game's frame handler does it (the
// next level after a win, a retry after a loss, a new game after the last level), and every
// invariant of the play state is checked after every step. A level lost five times in a row (a
// retry starts from the same loadout, so a game can get stuck) is given up through the
// game-over dialog, and a new game begins at the level after it.

struct SoakFigures {
    int64_t steps = 0;
    int32_t games = 0;        // games started (a new one follows a won level 100)
    int32_t levelStarts = 0;  // level intros begun, retries included
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t lossesBy[4] = {};  // by LossKind
    int32_t highestLevel = 0;  // 1-based
    int32_t completedGames = 0;
    int32_t gamesGivenUp = 0;
};

// Checks the whole play state; on the first broken invariant returns false with a one-line
// description of it.
bool checkInvariants(std::string& message);

// Runs the soak for the given number of steps from a new game at firstLevel (1-based). The
// random generator, difficulty and screen layout are the caller's. Returns false with the
// message of the first broken invariant, which names the step and level it was found in.
bool runSoak(int64_t steps, int32_t firstLevel, bool invulnerable, SoakFigures& figures,
             std::string& message);
