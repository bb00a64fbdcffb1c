#pragma once
#include <string>
#include <vector>

// Where the data directory is looked for, in this order: $TOVRIN_DATA_DIR; data/ beside the
// executable and ../data (a build tree); the configured install folder relative to the
// executable's folder (<prefix>/share/tovrin, or share/games/tovrin beside games/); each
// absolute $XDG_DATA_DIRS entry's tovrin and games/tovrin (/usr/local/share:/usr/share when
// unset or empty).
struct DataSearch {
    const char* dataDirVariable;  // $TOVRIN_DATA_DIR, null when unset
    std::string executableDirectory;
    std::string installFromExecutable;  // e.g. "../share/games/tovrin"
    const char* xdgDataDirs;            // $XDG_DATA_DIRS, null when unset
};

// The folders of `search` in the order they are tried.
std::vector<std::string> dataDirectoryCandidates(const DataSearch& search);

// The first candidate that holds the graphics file, made canonical; empty when none does, with
// every folder tried appended to `tried` when it is given.
std::string findDataDirectoryIn(const DataSearch& search, std::vector<std::string>* tried);

// The same for this process: its environment and its executable.
std::string findDataDirectory(std::vector<std::string>* tried = nullptr);

// One German line on stderr for each folder tried.
void reportDataDirectoriesTried(const std::vector<std::string>& tried);

// The user's home folder: $HOME when it is absolute, else the one the system knows for us (a
// service, a cleared environment); empty when neither names an absolute path.
std::string homeDirectory();
