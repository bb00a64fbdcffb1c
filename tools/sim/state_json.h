#pragma once
#include <string>

// The whole game state after the last step as one JSON object (UTF-8), ending in a newline:
// frame, difficulty, loadout, ship, play, level, layout and the slots in use.
std::string stateJson();

// A JSON string literal with its quotes, for UTF-8 text.
std::string jsonString(const char* utf8);
