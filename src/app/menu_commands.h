#pragma once
#include <cstdint>

// Every WM_COMMAND: from the menu bar, the title screen's menu and the quick help at start-up.
void onCommand(int32_t id);
