#pragma once
#include <cstdint>

#include "game/object_types.h"
#include "game/play_state.h"
#include "game/ship.h"

// One frame of the rules, with its drawing.
void gameStep();

// Once the level is over: the next level, a retry, or the end of the game.
void finishLevel();
void stopGame();

// The pieces of a step, in the rooms that own them (the ship's in ship.h); exposed for the
// tests.
int32_t clampedRange(int32_t lo, int32_t hi, int32_t tlo, int32_t thi);
int32_t valueIn(int32_t a, int32_t b);
void moveObjects();
void startWaveIfDue();
void explodeAllLive();  // a lost or won level: every live object starts exploding
void updateBackText();

bool bulletTest(int32_t drawX, int32_t drawY);  // one live target; true on a hit
void objectDestroyed(ObjectSlot& o);
void objectMissed(ObjectSlot& o);
void shipGoesDownWithLevel();

void movePowerUps();
void startPowerUpIfDue();
void collectPowerUps();
void applyPowerUp(int32_t kind);
void burstAllFloating();

void introStep();
void checkWin();
void flyOut();
