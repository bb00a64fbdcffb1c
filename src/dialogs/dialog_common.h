#pragma once
#include <cstdint>

#include "platform/dialog_host.h"

// Where a window of w x h goes on a screen of screenW x screenH: 10 pixels above the middle,
// never past the top or left edge.
void centredPosition(int32_t screenW, int32_t screenH, int32_t w, int32_t h, int32_t* x,
                     int32_t* y);

// Every dialog calls this on opening.
void centreOnScreen(DialogHost& host);

// The decimal digits of text as one number (other characters skipped), clamped to lo..hi.
// Digits beyond 32 bits count as above hi.
int32_t readClampedNumber(const char* text, int32_t lo, int32_t hi);

// Shows the template of that name modally through the window host; its end result, or -1 when
// there is no such template or no host.
int32_t runDialog(const char* name, DialogProc proc);

// The procedure of a dialog that only tells something: centred, closed by "OK" with 1.
void okOnlyDialogProc(DialogHost& host, DialogEvent event, int32_t id);
