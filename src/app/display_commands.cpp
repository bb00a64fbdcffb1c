#include "app/display_commands.h"

#include "app/command_line.h"
#include "config/settings.h"
#include "platform/window_host.h"
#include "res/menu_table.h"

namespace {

int32_t windowZoom = 1;
bool fullscreen = false;

}  // namespace

void startDisplay() {
    windowZoom = startZoom();
    fullscreen = startFullscreen();
}

int32_t currentZoom() {
    return windowZoom;
}

bool inFullscreen() {
    return fullscreen;
}

void showDisplayMenuState() {
    const int32_t fits = windowHost.largestZoom();
    // A saved zoom too large for this screen starts the window at the largest that fits (the
    // setting keeps it for a larger screen).
    if (windowZoom > fits) windowZoom = fits < 1 ? 1 : fits;
    for (int32_t z = 1; z <= kMostZoom; ++z) {
        windowHost.checkMenuItem(kCmdZoom1 + z - 1, z == windowZoom);
        windowHost.enableMenuItem(kCmdZoom1 + z - 1, z == 1 || z <= fits);
    }
    windowHost.checkMenuItem(kCmdFullscreen, fullscreen);
}

void chooseZoom(int32_t zoom) {
    if (zoom < 1 || zoom > kMostZoom || (zoom > 1 && zoom > windowHost.largestZoom())) return;
    settings.zoom = zoom;
    windowZoom = zoom;
    // A zoom chosen in fullscreen is the window's size to go back to: it goes there now.
    if (fullscreen) toggleFullscreen();
    windowHost.setZoom(zoom);
    showDisplayMenuState();
}

void toggleFullscreen() {
    fullscreen = windowHost.setFullscreen(!fullscreen);
    settings.fullscreen = fullscreen ? 1 : 0;
    showDisplayMenuState();
}
