#pragma once
#include <cstdint>

// The ten best results, best first, kept in the settings file's section beside the options.
// Texts are UTF-8 and counted in characters: a name holds at most 49 of them, a date 19.

constexpr int kHighScoreCount = 10;
constexpr int kNameChars = 49;
constexpr int kDateChars = 19;

struct HighScoreEntry {
    char playerName[kNameChars * 4 + 1];
    char dateText[kDateChars * 4 + 1];
    int32_t points;
    int32_t levelReached;  // 1-based
};

struct HighScoreTable {
    HighScoreEntry entries[kHighScoreCount];  // index 0 is place 1
};

extern HighScoreTable highScores;

// Read at window creation. Written only when the window is destroyed, by
// saveSettingsAndHighScores: all forty keys, in the same replacement of the file as the options.
void loadHighScores();

// The quit's one write of the settings file: the list, then the options (collectSettingsWrites),
// so a quit cut short by a kill leaves the old file or the new one, never the new list beside
// the old options. Write failures are not reported: that run's changes are lost.
void saveSettingsAndHighScores();

// Every entry back to "---", "---", (10 - i) x 1000 points, level 0.
void clearHighScores();

// The place (1 to 10) a score would take, below every entry with as many points; 0 when it
// does not beat place 10.
int32_t highScorePlace(int32_t score);

// Moves places p to 9 down one (place 10 drops out) and writes the entry at place p: the name
// as typed (cleaned and cut), today's date, the score and the 1-based level.
void insertHighScore(int32_t place, const char* name, int32_t score, int32_t levelIndex);
