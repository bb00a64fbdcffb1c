#pragma once
#include <cstddef>

// Texts the player typed or a hand-edited file holds, made fit for a field: well-formed UTF-8
// (stray bytes dropped), no control characters, at most maxChars characters and never more than
// outSize - 1 bytes, and never cut inside a character. Returns the characters kept.
int cleanText(const char* in, char* out, std::size_t outSize, int maxChars);
