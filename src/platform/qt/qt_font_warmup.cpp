#include "platform/qt/qt_font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

std::thread warmer;

}  // namespace

void qtWarmUpFonts() {
    if (!warmer.joinable()) warmer = std::thread([] { FcInit(); });
}

void qtFontsWarm() {
    if (warmer.joinable()) warmer.join();
}
