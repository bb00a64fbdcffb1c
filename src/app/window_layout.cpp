#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "res/window_size.h"

namespace {

// The client size seen last (a pure move keeps it).
int32_t lastClientWidth = kStartClientWidth;
int32_t lastClientHeight = kStartClientHeight;

}  // namespace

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
    const int32_t maximized = screenLayout.maximized;
    computeScreenLayout(lastClientWidth, lastClientHeight, screenX);
    screenLayout.maximized = maximized;
    rebuildBackBuffer();
    if (windowDC.width() != lastClientWidth || windowDC.height() != lastClientHeight ||
        !windowDC.exists())
        resizeClientSurface(lastClientWidth, lastClientHeight,
                            windowHost.systemColours().buttonFace);
    placeSurfaceField(screenLayout.margin, screenLayout.margin, kBufferWidth,
                      screenLayout.visibleHeight);
    if (messageLoopStarted) windowHost.invalidate(true);
    windowHost.updateWindow();
}
