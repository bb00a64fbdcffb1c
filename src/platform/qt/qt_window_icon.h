#pragma once
#include <QIcon>
#include <string>

// The window icon from the pictures tovrin-<size>.png (16 to 128) in the data folder, each decoded
// only when a window asks for that size. Each is read whole through the regular-file rule with a
// size limit: a FIFO or an endless file in its place is left out at once, never waited on.
QIcon qtWindowIcon(const std::string& dataFolder);
