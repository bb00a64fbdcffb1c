#pragma once
#include <string>

// The game's data directory: data/ beside the executable in a build, <prefix>/share/tovrin when
// installed. Empty when neither holds the graphics file.
std::string findDataDirectory();
