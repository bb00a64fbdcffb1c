/*
 * Looks for the graphics file in folders placed relative to the running executable, falling back
 * to the working directory when /proc/self/exe cannot be read.
 */
#include "platform/posix/directories.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path executableDirectory() {
    char buffer[4096];
    // readlink adds no terminator, so one byte is held back for the NUL.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return fs::current_path();
    buffer[n] = '\0';
    return fs::path(buffer).parent_path();
}

}  // namespace

std::string findDataDirectory() {
    const fs::path exe = executableDirectory();
    const fs::path candidates[] = {exe / "data", exe / ".." / "data",
                                   exe / ".." / "share" / "tovrin"};
    std::error_code ec;
    for (const fs::path& dir : candidates)
        if (fs::exists(dir / "TVGfx.dat", ec)) return fs::weakly_canonical(dir, ec).string();
    return {};
}
