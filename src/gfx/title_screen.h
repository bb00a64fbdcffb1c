#pragma once

#include "gfx/title_menu_state.h"

// The title screen: backdrop with logo and balls in the field, the five-item mouse menu and the
// version box in the panel. Each routine draws its piece into the back buffer and copies it to
// the window.
void DrawTitleField();
void DrawTitleMenu();
void DrawVersionBox();
