#pragma once
#include <cstdint>

// The modal dialogs around the game. Each returns the dialog's end result (-1 if it could not
// be shown).

// "SCHWIERIGKEIT": sets `difficulty`; always 1.
int32_t showDifficultyDialog();

// "KURZANLEITUNG": may flip `quickHelp`; 0 "OK", 1 online help, 2 power-up help. The two help
// buttons are only there when quickHelpAtStart is 1.
extern int32_t quickHelpAtStart;
int32_t showQuickHelpDialog();

// "GAMEOVER": why the level was lost; 1 retry, 2 back to the title screen.
int32_t showGameOverDialog();

// "ENDE": all levels done; always 1.
int32_t showEndDialog();

// "INFO": name and version; always 1.
int32_t showInfoDialog();

// "ANIMGESCH": game speed and display effects; 1 "OK", 0 "Abbrechen".
int32_t showSpeedDialog();

// The loss text of the game-over dialog for play.lossReason, UTF-8.
void lossReasonText(char* out, int32_t outSize);
