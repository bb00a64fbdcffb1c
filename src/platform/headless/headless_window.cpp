#include "platform/headless/headless_window.h"

#include "app/main_window.h"
#include "gfx/client_surface.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/surface_host.h"

HeadlessWindow headlessWindow;

int32_t headlessMessageBox(const char* text, const char* title, uint32_t flags) {
    HeadlessWindow& w = headlessWindow;
    int32_t answer = (flags & MB_YESNO) != 0 ? IDNO : IDOK;
    if (!w.messageBoxAnswers.empty()) {
        answer = w.messageBoxAnswers.front();
        w.messageBoxAnswers.pop_front();
    }
    // The answer given is recorded with the box, whether it came from the queue or is the default:
    // No for yes/no boxes, OK otherwise.
    w.messageBoxes.push_back({text, title, flags, answer});
    return answer;
}

namespace {

void paintNow() {
    HeadlessWindow& w = headlessWindow;
    // The flags are cleared before WM_PAINT goes out, so an invalidate made while painting stays
    // pending for another paint.
    const bool erase = w.erase;
    w.invalid = false;
    w.erase = false;
    ++w.paints;
    mainWindowProc(WM_PAINT, erase ? 1 : 0, 0);
}

}  // namespace

void useHeadlessWindow() {
    headlessWindow = HeadlessWindow{};
    for (bool& e : headlessWindow.menuEnabled) e = true;
    for (bool& c : headlessWindow.menuChecked) c = false;
    surfaceHost = SurfaceHost{};
    surfaceHost.presentField = copyBufferToWindow;
    windowDC.connect(surfaceHost);

    WindowHost& h = windowHost;
    h.invalidate = [](bool erase) {
        headlessWindow.invalid = true;
        headlessWindow.erase = headlessWindow.erase || erase;
    };
    h.updateWindow = [] {
        if (headlessWindow.invalid) paintNow();
    };
    h.postMessage = [](uint32_t message, WParam wParam, LParam lParam) {
        headlessWindow.posted.push_back({message, wParam, lParam});
    };
    h.setCapture = [] { headlessWindow.captured = true; };
    h.releaseCapture = [] { headlessWindow.captured = false; };
    h.clientOriginScreenX = [] { return headlessWindow.x + headlessWindow.frameWidth; };
    h.screenSize = [](int32_t* width, int32_t* height) {
        *width = headlessWindow.screenWidth;
        *height = headlessWindow.screenHeight;
    };
    h.windowRect = [] {
        const HeadlessWindow& w = headlessWindow;
        return WindowRect{w.x, w.y, w.clientWidth + 2 * w.frameWidth,
                          w.clientHeight + 2 * w.frameWidth + w.captionHeight + w.menuHeight};
    };
    h.moveWindow = [](int32_t x, int32_t y) {
        headlessWindow.x = x;
        headlessWindow.y = y;
        mainWindowProc(WM_MOVE, 0, makeLParam(x, y));
    };
    h.colourDepth = [] { return headlessWindow.colourDepth; };
    h.systemColours = [] {
        return SystemColours{0xDFDFDF, 0xFFFFFF, 0x808080, 0x404040, 0xC0C0C0};
    };
    h.destroyWindow = [] {
        if (headlessWindow.destroyed) return;
        headlessWindow.destroyed = true;
        mainWindowProc(WM_DESTROY, 0, 0);
    };
    h.quit = [](int32_t code) { headlessWindow.quitCode = code; };
    h.enableMenuItem = [](int32_t id, bool enabled) {
        if (id >= 0 && id < kMenuIdLimit) headlessWindow.menuEnabled[id] = enabled;
    };
    h.checkMenuItem = [](int32_t id, bool checked) {
        if (id >= 0 && id < kMenuIdLimit) headlessWindow.menuChecked[id] = checked;
    };
    h.messageBox = headlessMessageBox;
    h.runDialog = headlessRunDialog;
    h.setZoom = [](int32_t zoom) { headlessWindow.zoom = zoom; };
    h.largestZoom = [] { return headlessWindow.largestZoom; };
    h.setFullscreen = [](bool on) { return headlessWindow.fullscreen = on; };
    h.resizeClient = [](int32_t w, int32_t hh) {
        if (!headlessWindow.fullscreen)
            windowHost.postMessage(WM_SIZE, SIZE_RESTORED, makeLParam(w, hh));
    };
    // The menu items that start grey, as the real window builds them.
    for (int32_t i = 0; i < kMainMenuCount; ++i)
        if (kMainMenu[i].kind == MenuEntryKind::Item && kMainMenu[i].grey)
            h.enableMenuItem(kMainMenu[i].id, false);
}

// Delivers posted messages first and paints only when none wait. Paints count towards limit too,
// which ends the loop even when a handler keeps posting or invalidating.
int32_t pumpHeadlessMessages(int32_t limit) {
    int32_t delivered = 0;
    while (delivered < limit) {
        if (!headlessWindow.posted.empty()) {
            // Copied out and removed before delivery, because the handler may post more.
            const PostedMessage m = headlessWindow.posted.front();
            headlessWindow.posted.pop_front();
            mainWindowProc(m.message, m.wParam, m.lParam);
            ++delivered;
        } else if (headlessWindow.invalid) {
            paintNow();
            ++delivered;
        } else {
            break;
        }
    }
    return delivered;
}
