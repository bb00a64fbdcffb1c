// Writes the game's data files: graphics sheet, the help's pictures, sound effects, music and
// icon.
#include <cstdio>
#include <string>

#include "assetgen/assetgen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovrin-assetgen DATA_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = writeGraphicsSheet(dir);
    ok = ok && writeHelpPictures(dir);
    ok = writeSoundEffects(dir) && ok;
    ok = writeMusic(dir) && ok;
    ok = writeIcon(dir) && ok;
    return ok ? 0 : 1;
}
