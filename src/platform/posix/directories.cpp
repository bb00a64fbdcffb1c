#include "platform/posix/directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

#ifndef TOVRIN_DATA_FROM_BINDIR
#define TOVRIN_DATA_FROM_BINDIR "../share/tovrin"
#endif

namespace {

constexpr const char* kSheetName = "TVGfx.dat";

fs::path executableDirectory() {
    char buffer[4096];
    // readlink adds no terminator, so one byte is held back for the NUL.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return fs::current_path();
    buffer[n] = '\0';
    return fs::path(buffer).parent_path();
}

}  // namespace

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (std::size_t{1} << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::vector<std::string> dataDirectoryCandidates(const DataSearch& search) {
    std::vector<std::string> out;
    // A folder that two rules name (the prefix is often an XDG entry too) is tried once.
    const auto add = [&out](const fs::path& dir) {
        const std::string s = dir.string();
        for (const std::string& seen : out)
            if (seen == s) return;
        out.push_back(s);
    };
    if (search.dataDirVariable != nullptr && search.dataDirVariable[0] != '\0')
        add(search.dataDirVariable);
    const fs::path exe = search.executableDirectory;
    add(exe / "data");
    add(exe / ".." / "data");
    if (!search.installFromExecutable.empty())
        add((exe / search.installFromExecutable).lexically_normal());
    // The XDG rule: unset or empty means the two standard folders; relative entries are invalid
    // and left out, so the working directory never decides what is loaded.
    std::string_view dirs = search.xdgDataDirs != nullptr ? search.xdgDataDirs : "";
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view entry = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (entry.empty() || entry.front() != '/') continue;
        const fs::path base(entry);
        add((base / "tovrin").lexically_normal());
        add((base / "games" / "tovrin").lexically_normal());
    }
    return out;
}

std::string findDataDirectoryIn(const DataSearch& search, std::vector<std::string>* tried) {
    std::error_code ec;
    for (const std::string& dir : dataDirectoryCandidates(search)) {
        if (fs::is_regular_file(fs::path(dir) / kSheetName, ec))
            return fs::weakly_canonical(dir, ec).string();
        if (tried != nullptr) tried->push_back(dir);
    }
    return {};
}

std::string findDataDirectory(std::vector<std::string>* tried) {
    const DataSearch search{std::getenv("TOVRIN_DATA_DIR"), executableDirectory().string(),
                            TOVRIN_DATA_FROM_BINDIR, std::getenv("XDG_DATA_DIRS")};
    return findDataDirectoryIn(search, tried);
}

void reportDataDirectoriesTried(const std::vector<std::string>& tried) {
    for (const std::string& dir : tried)
        std::fprintf(stderr, "Tovrin: keine Spieldaten (%s) in %s\n", kSheetName, dir.c_str());
}
