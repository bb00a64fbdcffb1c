#include "assetgen/assetgen.h"

bool writeIcon(const std::string&) { return true; }
