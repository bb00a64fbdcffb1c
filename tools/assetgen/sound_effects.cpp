#include "assetgen/assetgen.h"

bool writeSoundEffects(const std::string&) { return true; }
