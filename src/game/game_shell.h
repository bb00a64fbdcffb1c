#pragma once
#include <cstdint>

// What the rules ask of the program around them: sound, music, the side panel, the menu, the
// clock and the end-of-level dialogs. The desktop game fills these in; a hook left empty does
// nothing (the simulator and the tests run with most of them empty).
struct GameShell {
    void (*pollJoystick)();
    void (*playEffect)(int32_t effect);
    void (*updateColourRows)(int32_t dirtyColours);
    void (*drawWeaponPanel)();
    void (*drawLevelStrip)();
    void (*drawColourTable)();
    void (*openLevelMusic)();
    void (*pauseMusicForNextLevel)();  // pause if open and advance to the next track
    void (*resumeMusic)();
    void (*closeMusic)();
    void (*enableGameMenuItems)(bool enabled);  // "Spielstand speichern", "Level neu starten"
    void (*setPause)(int32_t pause, int32_t showIndicator);
    int32_t (*showGameOver)();  // 1 = "Level nochmal versuchen", 2 = "Zurück zum Titelbild"
    void (*showEnde)();
    void (*offerHighScore)(int32_t score, int32_t level);
    void (*repaintWindow)();  // the whole client area, erasing the background
};

extern GameShell gameShell;
