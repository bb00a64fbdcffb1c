#pragma once
#include <cstdint>

#include "platform/messages.h"

struct DialogTemplate;
struct DialogHost;
enum class DialogEvent;
using DialogProc = void (*)(DialogHost& host, DialogEvent event, int32_t id);

// Message box buttons, icons and answers.
constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_YESNO = 0x0004;
constexpr uint32_t MB_ICONERROR = 0x0010;
constexpr uint32_t MB_ICONQUESTION = 0x0020;
constexpr uint32_t MB_ICONINFORMATION = 0x0040;
constexpr int32_t IDOK = 1;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

struct WindowRect {
    int32_t x, y, width, height;  // outer frame, screen coordinates
};

// The desktop's 3-D colours (0x00RRGGBB), read anew at every paint.
struct SystemColours {
    uint32_t light;       // 3-D light
    uint32_t highlight;   // button highlight
    uint32_t shadow;      // button shadow
    uint32_t darkShadow;  // 3-D dark shadow
    uint32_t buttonFace;  // the window's background
};

// What the program asks of the main window and the desktop. main.cpp wires the Qt version, the
// tests a headless one that records and answers from a script. Texts are UTF-8. Every entry is
// required: each set-up fills them all before the program first calls one, and nothing checks.
struct WindowHost {
    // The whole client area needs painting; erase fills it with the button face first.
    void (*invalidate)(bool erase);
    // Paint now if anything is invalid (the paint arrives as WM_PAINT).
    void (*updateWindow)();
    // Queue a message for the window's thread (safe from any thread).
    void (*postMessage)(uint32_t message, WParam wParam, LParam lParam);
    void (*setCapture)();
    void (*releaseCapture)();
    // Screen x of the client area's origin.
    int32_t (*clientOriginScreenX)();
    void (*screenSize)(int32_t* width, int32_t* height);
    WindowRect (*windowRect)();
    void (*moveWindow)(int32_t x, int32_t y);
    int32_t (*colourDepth)();  // bits per pixel of the display
    SystemColours (*systemColours)();
    void (*destroyWindow)();
    void (*quit)(int32_t exitCode);
    void (*enableMenuItem)(int32_t id, bool enabled);
    void (*checkMenuItem)(int32_t id, bool checked);
    // Modal message box owned by the main window; returns IDOK, IDYES or IDNO.
    int32_t (*messageBox)(const char* text, const char* title, uint32_t flags);
    // Builds the dialog from its template, runs it modally and returns its end result.
    int32_t (*runDialog)(const DialogTemplate& dialog, DialogProc proc);
    // Our additions. The whole window drawn at an integer zoom (1 to 4), the client's size in
    // its own pixels kept and the window centred; in fullscreen, the zoom for after it.
    void (*setZoom)(int32_t zoom);
    // The largest zoom at which the window as it starts fits the screen (at least 1).
    int32_t (*largestZoom)();
    // Fullscreen on or off; returns whether the window is in fullscreen now.
    bool (*setFullscreen)(bool on);
    // The client at this size in its own pixels, the window where it is (a playback shows the
    // recorded game's size); the size arrives as WM_SIZE. Nothing in fullscreen.
    void (*resizeClient)(int32_t width, int32_t height);
};

extern WindowHost windowHost;
