#pragma once
#include <cstdint>

// The high-score list's dialogs.

// When a game ends: if the score earns a place, asks for the name ("EINTR_BESTLIST") and, on
// "&Ja", enters it and shows the list. levelIndex is 0 to 99.
void offerHighScore(int32_t score, int32_t levelIndex);

// "BESTENLISTE", with "&Löschen" to clear the list.
void showHighScores();
