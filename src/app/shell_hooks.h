#pragma once

// Connects the rules' hooks (sound, panel, menu, clock, end-of-level dialogs, repaint) and the
// play screen's copy to the window.
void installShellHooks();
