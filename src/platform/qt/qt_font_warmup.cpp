#include "platform/qt/qt_font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

// Joined at an exit before the fonts were asked for (Qt's own exit when the display goes away),
// where a thread still joinable would end the program with std::terminate.
struct Warmer {
    std::thread thread;
    ~Warmer() {
        if (thread.joinable()) thread.join();
    }
};
Warmer warmer;

}  // namespace

void qtWarmUpFonts() {
    if (!warmer.thread.joinable()) warmer.thread = std::thread([] { FcInit(); });
}

void qtFontsWarm() {
    if (warmer.thread.joinable()) warmer.thread.join();
}
