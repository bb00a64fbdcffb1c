#pragma once
#include <QIcon>
#include <string>

// The window icon from the pictures tovrin-<size>.png in the data folder. Each is read whole
// through the regular-file rule with a size limit: a FIFO or an endless file in its place is
// left out at once, never waited on.
QIcon qtWindowIcon(const std::string& dataFolder);
