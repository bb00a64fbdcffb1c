#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/controls.h"

// One line of a key script: "STEP KEY down|up", applied right before the STEP-th game step.
struct KeyEvent {
    int32_t step;
    GameKey key;
    bool down;
    int32_t line;  // 1-based line in the script, for messages
};

// Far beyond any script written by hand or recorded from a game, small enough to hold in memory.
constexpr std::size_t kMaxKeyScriptBytes = std::size_t{64} << 20;
constexpr std::size_t kMaxKeyScriptEvents = 10'000'000;

// Parses a whole script. '#' starts a comment, blank lines are skipped. The events come back
// ordered by step, events of one step in file order. On a bad line returns false with a message
// that names the line ("line 3: unknown key 'jump'").
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, std::string& error);

// Reads and parses the file; an unreadable file, one that is not a regular file (a FIFO, a
// device, a directory) and one over kMaxKeyScriptBytes are errors too.
bool readKeyScript(const char* path, std::vector<KeyEvent>& events, std::string& error);

// What the window's key handlers do, through the same key model: a key pressed and released
// before one step is a tap that step still sees (call keysSeenByStep after each step). The clock
// must run (gameClock.paused 0). A weapon key acts only when pressed.
void applyKeyEvent(const KeyEvent& event);
