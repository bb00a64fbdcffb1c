#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/window_host.h"
#include "res/menu_table.h"
#include "res/window_size.h"

// A window that is never shown: it records what the program asked of it and answers message
// boxes from a script. Posted messages wait in a queue until the test pumps them.
struct HeadlessMessageBox {
    std::string text, title;
    uint32_t flags;
    int32_t answer;
};

struct PostedMessage {
    uint32_t message;
    WParam wParam;
    LParam lParam;
};

struct HeadlessWindow {
    int32_t screenWidth = 1024, screenHeight = 768;
    int32_t clientWidth = kStartClientWidth, clientHeight = kStartClientHeight;
    int32_t x = 0, y = 0;  // outer frame
    int32_t frameWidth = 4, captionHeight = 20, menuHeight = 20;
    int32_t colourDepth = 24;
    bool invalid = false, erase = false, captured = false, destroyed = false;
    int32_t quitCode = -1;
    std::deque<int32_t> messageBoxAnswers;  // used in order; empty: IDNO for questions, IDOK else
    std::vector<HeadlessMessageBox> messageBoxes;
    std::deque<PostedMessage> posted;
    bool menuEnabled[kMenuIdLimit];
    bool menuChecked[kMenuIdLimit];
    int32_t paints = 0;
    int32_t zoom = 1, largestZoom = 4;
    bool fullscreen = false;
};

extern HeadlessWindow headlessWindow;

// Fills windowHost with the headless version and resets the recorded state.
void useHeadlessWindow();

// Shared with the headless dialogs: a message box answered from the script.
int32_t headlessMessageBox(const char* text, const char* title, uint32_t flags);

// Delivers queued messages (and a pending paint) to the window procedure until none is left
// or `limit` messages were delivered. Returns how many were delivered.
int32_t pumpHeadlessMessages(int32_t limit = 1000);
