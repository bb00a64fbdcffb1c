#include "assetgen/assetgen.h"

bool writeMusic(const std::string&) { return true; }
