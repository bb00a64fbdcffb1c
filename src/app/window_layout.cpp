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
    forcedWidth = width;
    forcedHeight = height;
    forcedMargin = margin;
    layOut(windowHost.clientOriginScreenX());
    if (messageLoopStarted) windowHost.invalidate(true);
}

void OnMoveOrSize(uint32_t message, WParam wParam, LParam lParam) {
    setPause(true, true);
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
