#pragma once
#include <cstdint>

class QKeyEvent;

// The game's virtual key of a key event, 0 for keys the game does not know. With `byPlace`
// (the window system gives X keycodes and keysyms: X11, Wayland) the main keyboard's digit row
// counts by position whatever the layout, so AZERTY's unshifted top row still selects weapons;
// a letter counts by its label where the layout gives a Latin letter, and elsewhere (Cyrillic,
// Greek, ...) by the letter of the US layout at that position, so P and the steering letters
// work on every layout.
int32_t qtVirtualKey(const QKeyEvent* e, bool byPlace);
