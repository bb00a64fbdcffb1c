#include "app/display_options.h"

#include <cstring>

#include "config/settings.h"

DisplayOptions displayOptions;

namespace {

constexpr const char* kBadZoom = "Tovrin: --zoom erwartet eine ganze Zahl von 1 bis 4.";

int32_t zoomValue(const char* text) {
    if (text == nullptr || text[0] < '1' || text[0] > '4' || text[1] != '\0') return 0;
    return text[0] - '0';
}

}  // namespace

DisplayOptions parseDisplayOptions(int argc, const char* const* argv) {
    DisplayOptions o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--fullscreen") == 0) {
            o.fullscreen = 1;
        } else if (std::strcmp(a, "--window") == 0) {
            o.fullscreen = 0;
        } else if (std::strcmp(a, "--zoom") == 0 || std::strncmp(a, "--zoom=", 7) == 0) {
            const char* value = a[6] == '=' ? a + 7 : (i + 1 < argc ? argv[++i] : nullptr);
            o.zoom = zoomValue(value);
            if (o.zoom == 0) o.error = kBadZoom;
        }
    }
    return o;
}

int32_t startZoom() {
    return displayOptions.zoom != 0 ? displayOptions.zoom : settings.zoom;
}

bool startFullscreen() {
    return displayOptions.fullscreen >= 0 ? displayOptions.fullscreen == 1
                                          : settings.fullscreen != 0;
}
