#pragma once

// Fontconfig reads its configuration (dozens of XML files) and every font cache the first time
// the toolkit asks for a font, a few ms on the start's path. qtWarmUpFonts starts that on a
// thread of its own before the QApplication, while the main thread connects to the display;
// qtFontsWarm waits for it before the first font is used (the menu bar), so the toolkit finds
// the configuration loaded and never loads a second one beside it.
void qtWarmUpFonts();
void qtFontsWarm();
