#include "store/high_scores.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "platform/date_host.h"
#include "platform/profile.h"
#include "store/utf8_text.h"

HighScoreTable highScores;

namespace {

// 10000 for place 1 down to 1000 for place 10: what a fresh list and a missing key hold.
int32_t defaultPoints(int index) {
    return (kHighScoreCount - index) * 1000;
}

void setDefault(HighScoreEntry& e, int index) {
    std::strcpy(e.playerName, "---");
    std::strcpy(e.dateText, "---");
    e.points = defaultPoints(index);
    e.levelReached = 0;
}

void keyName(char* out, std::size_t size, int place, const char* what) {
    (void)std::snprintf(out, size, "HS%02ld%s", static_cast<long>(place), what);
}

// A hand-edited file may hold anything; only clean text of the field's length comes in.
void readText(int place, const char* what, char* field, std::size_t size, int maxChars) {
    char key[16];
    keyName(key, sizeof key, place, what);
    // Much larger than any field, so the cut to maxChars is left to cleanText.
    char raw[1024];
    getPrivateProfileString(kSettingsSection, key, "---", raw, sizeof raw, kSettingsFile);
    cleanText(raw, field, size, maxChars);
}

// The forty keys with their texts.
constexpr std::size_t kHighScoreKeyCount = kHighScoreCount * 4;
struct HighScoreWrites {
    char keys[kHighScoreKeyCount][16];
    char numbers[kHighScoreCount * 2][16];
    ProfileWrite writes[kHighScoreKeyCount];
};

void collectHighScoreWrites(HighScoreWrites& out) {
    for (int n = 1; n <= kHighScoreCount; ++n) {
        const HighScoreEntry& e = highScores.entries[n - 1];
        const int k = (n - 1) * 4;
        keyName(out.keys[k], sizeof out.keys[k], n, "Name");
        keyName(out.keys[k + 1], sizeof out.keys[k + 1], n, "Date");
        keyName(out.keys[k + 2], sizeof out.keys[k + 2], n, "Score");
        keyName(out.keys[k + 3], sizeof out.keys[k + 3], n, "Level");
        char* score = out.numbers[(n - 1) * 2];
        char* level = out.numbers[(n - 1) * 2 + 1];
        (void)std::snprintf(score, sizeof out.numbers[0], "%ld", static_cast<long>(e.points));
        (void)std::snprintf(level, sizeof out.numbers[0], "%ld", static_cast<long>(e.levelReached));
        out.writes[k] = {out.keys[k], e.playerName};
        out.writes[k + 1] = {out.keys[k + 1], e.dateText};
        out.writes[k + 2] = {out.keys[k + 2], score};
        out.writes[k + 3] = {out.keys[k + 3], level};
    }
}

}  // namespace

void clearHighScores() {
    for (int i = 0; i < kHighScoreCount; ++i) setDefault(highScores.entries[i], i);
}

void loadHighScores() {
    for (int n = 1; n <= kHighScoreCount; ++n) {
        HighScoreEntry& e = highScores.entries[n - 1];
        readText(n, "Name", e.playerName, sizeof e.playerName, kNameChars);
        readText(n, "Date", e.dateText, sizeof e.dateText, kDateChars);
        char key[16];
        keyName(key, sizeof key, n, "Score");
        e.points = getPrivateProfileInt(kSettingsSection, key, defaultPoints(n - 1), kSettingsFile);
        keyName(key, sizeof key, n, "Level");
        e.levelReached = getPrivateProfileInt(kSettingsSection, key, 0, kSettingsFile);
    }
}

void saveSettingsAndHighScores() {
    static HighScoreWrites scores;
    static SettingsWrites options;
    static ProfileWrite writes[kHighScoreKeyCount + kSettingsKeyCount];
    collectHighScoreWrites(scores);
    collectSettingsWrites(options);
    std::size_t count = 0;
    for (const ProfileWrite& w : scores.writes) writes[count++] = w;
    for (std::size_t i = 0; i < options.count; ++i) writes[count++] = options.writes[i];
    writePrivateProfileSection(kSettingsSection, writes, count, kSettingsFile);
}

int32_t highScorePlace(int32_t score) {
    if (score <= highScores.entries[kHighScoreCount - 1].points) return 0;
    // Climbs from the last place while the entry above has fewer points. An equal score stops the
    // climb, so the older entry stays ahead. With the default table, 8500 stops below 9000 and
    // takes place 3.
    int32_t place = kHighScoreCount;
    while (place > 1 && highScores.entries[place - 2].points < score) --place;
    return place;
}

void insertHighScore(int32_t place, const char* name, int32_t score, int32_t levelIndex) {
    if (place < 1 || place > kHighScoreCount) return;
    for (int i = kHighScoreCount - 1; i >= place; --i)
        highScores.entries[i] = highScores.entries[i - 1];
    HighScoreEntry& e = highScores.entries[place - 1];
    cleanText(name, e.playerName, sizeof e.playerName, kNameChars);
    char today[128] = "";
    dateHost.shortDate(today, sizeof today);
    cleanText(today, e.dateText, sizeof e.dateText, kDateChars);
    e.points = score;
    e.levelReached = levelIndex + 1;
}
