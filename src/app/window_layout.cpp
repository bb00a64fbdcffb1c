#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "res/window_size.h"
#include "store/recording.h"

namespace {

// The client size seen last (a pure move keeps it).
int32_t lastClientWidth = kStartClientWidth;
int32_t lastClientHeight = kStartClientHeight;
// A playback's layout is the recording's, whatever size the window has (0: the window's).
int32_t forcedWidth = 0;
int32_t forcedHeight = 0;
int32_t forcedMargin = 0;
// The player's own client size, given back when the playback ends.
int32_t ownWidth = 0;
int32_t ownHeight = 0;

void layOut(int32_t screenX) {
    if (forcedMargin > 0) screenX = screenXForMargin(forcedMargin);
    const int32_t width = forcedWidth > 0 ? forcedWidth : lastClientWidth;
    const int32_t height = forcedHeight > 0 ? forcedHeight : lastClientHeight;
    const int32_t maximized = screenLayout.maximized;
    computeScreenLayout(width, height, screenX);
    screenLayout.maximized = maximized;
    rebuildBackBuffer();
    if (windowDC.width() != width || windowDC.height() != height || !windowDC.exists())
        resizeClientSurface(width, height, windowHost.systemColours().buttonFace);
    placeSurfaceField(screenLayout.margin, screenLayout.margin, kBufferWidth,
                      screenLayout.visibleHeight);
}

}  // namespace

void forceClientLayout(int32_t width, int32_t height, int32_t margin) {
    if (width == forcedWidth && height == forcedHeight && margin == forcedMargin) return;
    if (forcedWidth == 0 && width > 0) {
        ownWidth = lastClientWidth;
        ownHeight = lastClientHeight;
    }
    forcedWidth = width;
    forcedHeight = height;
    forcedMargin = margin;
    layOut(windowHost.clientOriginScreenX());
    if (messageLoopStarted) windowHost.invalidate(true);
    // The window follows: the recorded game is shown whole, and the player's size comes back.
    const int32_t w = width > 0 ? width : ownWidth;
    const int32_t h = width > 0 ? height : ownHeight;
    if (w > 0 && (w != lastClientWidth || h != lastClientHeight)) windowHost.resizeClient(w, h);
}

void OnMoveOrSize(uint32_t message, WParam wParam, LParam lParam) {
    // The size a playback asked for is its own doing, not the player's: it does not stop it.
    const bool asked = message == WM_SIZE && wParam == SIZE_RESTORED && forcedWidth > 0 &&
                       loWord(lParam) == forcedWidth && hiWord(lParam) == forcedHeight;
    if (!asked) setPause(true, true);
    const int32_t screenX = windowHost.clientOriginScreenX();
    if (message == WM_SIZE) {
        if (wParam == SIZE_MINIMIZED) return;
        screenLayout.maximized = wParam == SIZE_MAXIMIZED ? 1 : 0;
        windowHost.enableMenuItem(kCmdCentreWindow, screenLayout.maximized == 0);
        lastClientWidth = loWord(lParam);
        lastClientHeight = hiWord(lParam);
    }
    layOut(screenX);
    if (messageLoopStarted) windowHost.invalidate(true);
    windowHost.updateWindow();
}
