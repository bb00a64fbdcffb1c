#pragma once

// SDL 2 is not linked: sdl_library.cpp defines each SDL function the program calls and loads the
// library at the first call of any of them, so a game that never sounds and never asks for a
// stick never maps it (nor its twenty libraries). Without it every call fails as SDL's own would
// without a device (no audio, no stick), and the first call says so in one line on stderr.

// The file the next call loads instead of the library the program was built with (tests); null
// gives that one back. Forgets a library already refused; one already loaded stays in use.
void sdlLibrarySetName(const char* name);
