#pragma once
#include <cstdint>

#include "platform/messages.h"

// The title screen's five-item mouse menu. A click counts only when the button goes down and
// comes up over the same item; the item's command is then posted to the window.
int32_t titleMenuItemAt(int32_t x, int32_t y);  // 0 none, 1 to 5

void onMouseMove(LParam lParam);
void onMouseDown(LParam lParam);
void onMouseUp(LParam lParam);
