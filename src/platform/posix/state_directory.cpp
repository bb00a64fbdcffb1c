#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_replace.h"
#include "platform/posix/directories.h"

namespace {

std::string chosen;
bool looked = false;

// Every missing folder of an absolute path, the last one private.
bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), slash == std::string::npos ? 0700 : 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const char* stateDirectory() {
    if (!looked) {
        looked = true;
        std::string base;
        // Only an absolute path counts, as the base directory convention says.
        if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/')
            base = xdg;
        else if (const std::string home = homeDirectory(); !home.empty())
            base = home + "/.local/state";
        chosen = base.empty() ? std::string() : base + "/tovrin";
    }
    if (!chosen.empty() && !makeFolders(chosen)) return "";
    return chosen.c_str();
}

void setStateDirectory(const char* directory) {
    chosen = directory != nullptr ? directory : "";
    looked = !chosen.empty();
}
