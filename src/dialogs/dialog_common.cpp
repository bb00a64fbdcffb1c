#include "dialogs/dialog_common.h"

#include "platform/window_host.h"
#include "res/dialog_templates.h"

void centredPosition(int32_t screenW, int32_t screenH, int32_t w, int32_t h, int32_t* x,
                     int32_t* y) {
    // 64-bit so that odd sizes cannot overflow; the results fit 32 bits again.
    int64_t cx = (static_cast<int64_t>(screenW) - w) / 2;
    // A 300 x 200 window on an 800 x 600 screen lands at 250, 190; one larger than the screen goes
    // to 0, 0.
    int64_t cy = (static_cast<int64_t>(screenH) - h) / 2 - 10;
    *x = static_cast<int32_t>(cx < 0 ? 0 : cx);
    *y = static_cast<int32_t>(cy < 0 ? 0 : cy);
}

void centreOnScreen(DialogHost& host) {
    int32_t fx = 0, fy = 0, fw = 0, fh = 0, sw = 0, sh = 0;
    host.frame(&fx, &fy, &fw, &fh);
    host.screenSize(&sw, &sh);
    int32_t x = 0, y = 0;
    centredPosition(sw, sh, fw, fh, &x, &y);
    host.moveTo(x, y);
}

int32_t readClampedNumber(const char* text, int32_t lo, int32_t hi) {
    int64_t n = 0;
    bool tooBig = false;
    // Null or empty text leaves n at 0, and a minus sign is skipped like any other character, so
    // "-5" reads as 5.
    for (const char* p = text; p != nullptr && *p != 0; ++p) {
        if (*p < '0' || *p > '9') continue;
        n = n * 10 + (*p - '0');
        // Holding n at INT32_MAX keeps the next n * 10 + 9 well inside 64 bits, however long the
        // text is.
        if (n > INT32_MAX) {
            tooBig = true;
            n = INT32_MAX;
        }
    }
    if (tooBig) return hi;
    int32_t v = static_cast<int32_t>(n);
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

int32_t runDialog(const char* name, DialogProc proc) {
    const DialogTemplate* t = findDialogTemplate(name);
    if (t == nullptr) return -1;
    return windowHost.runDialog(*t, proc);
}

void okOnlyDialogProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init)
        centreOnScreen(host);
    else if (event == DialogEvent::Command && id == kIdOk)
        host.endDialog(1);
}
