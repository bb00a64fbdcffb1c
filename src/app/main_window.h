#pragma once
#include <cstdint>

#include "platform/messages.h"

// The main window: its geometry, the start-up and shutdown sequences and the window procedure
// that hands every message to the room that owns it.

// The main window as the one window the program owns; WM_PALETTECHANGED names the changer.
constexpr WParam kMainWindowHandle = 1;

extern int32_t messageLoopStarted;

// The desktop's frame metrics (read anew at each use).
struct WindowMetrics {
    int32_t frameX, frameY;  // sizing frame
    int32_t caption, menu;   // caption bar and one-line menu bar
};

struct WindowGeometry {
    int32_t x, y, width, height;  // outer frame
    int32_t minWidth, minHeight;  // smallest tracking size, outer
    bool hasMaxSize;              // only on screens wider than kBoundedScreenWidth
    int32_t maxWidth, maxHeight;
    bool maximizeBox;
};

WindowGeometry computeWindowGeometry(int32_t screenWidth, int32_t screenHeight,
                                     const WindowMetrics& metrics);

// What WM_GETMINMAXINFO fills in (lParam points to one): client sizes, the platform adds its
// own frame and menu bar.
struct MinMaxInfo {
    int32_t minTrackWidth, minTrackHeight;
    int32_t maxTrackWidth, maxTrackHeight;  // left alone on small screens
};

int64_t mainWindowProc(uint32_t message, WParam wParam, LParam lParam);

// The entry's steps around the window's creation: before creating it, and once it is shown
// (check marks, colour-depth warning, quick help), just before the message loop.
void beforeWindowCreated();
void afterWindowShown();

void checkColourDepth();
void onCreate();
bool confirmClose();
void onDestroy();

// The window's move and size handling: rebuilds the back buffer, the surface and the layout.
void OnMoveOrSize(uint32_t message, WParam wParam, LParam lParam);
// Lays the client out for this size and margin instead of the window's (0s: the window's again).
void forceClientLayout(int32_t width, int32_t height, int32_t margin);

// Keeps the play screen's copy of the display settings in step with Settings.
void syncPlayScreenView();

// Where the data files live (set by main before the window is created).
void setDataDirectory(const char* directory);
const char* dataDirectory();
// Starts reading the graphics file of `directory` on a thread of its own, so that the read
// overlaps the toolkit's start; the window's creation then takes what was read there (the same
// one read, under the same rules) instead of reading it itself.
void prefetchGraphicsSheet(const char* directory);
