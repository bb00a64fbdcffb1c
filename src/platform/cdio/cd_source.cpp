#include "platform/cdio/cd_source.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/cdio/cd_image_check.h"
#include "platform/regular_file.h"

namespace {

constexpr std::size_t kMaxSheetBytes = 1u << 20;

bool isRegularFile(const std::string& path) {
    const int fd = openRegularFileDescriptor(path.c_str());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A file a sheet names may be missing (libcdio then fails by itself, or reads the data file
// beside the sheet instead); one that is there must be regular. Names are tried as written and,
// when relative, beside the sheet, as libcdio versions differ in where they look.
bool namedFileUsable(const std::string& folder, const std::string& name) {
    std::string candidates[2] = {name, name[0] == '/' ? std::string() : folder + name};
    for (const std::string& path : candidates) {
        if (path.empty()) continue;
        const int fd = openRegularFileDescriptor(path.c_str());
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != ENOENT && errno != ENOTDIR) {
            return false;
        }
    }
    return true;
}

// Every file the sheet's lines name after one of `keywords`: quoted, or up to the next blank.
std::vector<std::string> namedFiles(std::string_view text,
                                    std::initializer_list<const char*> keywords) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        const auto skipBlanks = [&line] {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
                line.remove_prefix(1);
        };
        const auto token = [&line] {
            std::size_t n = 0;
            while (n < line.size() && !std::isspace(static_cast<unsigned char>(line[n]))) ++n;
            const std::string_view t = line.substr(0, n);
            line.remove_prefix(n);
            return t;
        };
        skipBlanks();
        const std::string_view keyword = token();
        bool named = false;
        for (const char* k : keywords)
            named = named || (keyword.size() == std::string_view(k).size() &&
                              strncasecmp(keyword.data(), k, keyword.size()) == 0);
        if (!named) continue;
        skipBlanks();
        std::string_view name;
        if (!line.empty() && line.front() == '"') {
            line.remove_prefix(1);
            name = line.substr(0, line.find('"'));
        } else {
            name = token();
        }
        while (!name.empty() && name.back() == '\r') name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

int64_t regularFileSize(const std::string& path) {
    const int fd = openRegularFileDescriptor(path.c_str());
    if (fd < 0) return -1;
    struct stat st {};
    const int64_t size = ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    ::close(fd);
    return size;
}

using SheetCheck = bool (*)(std::string_view, const DataFileSize&);

// The sheet's files, and then its statements, in our own pass. A data file it names is found as
// libcdio finds it (as written, or beside the sheet), else, for a cue sheet, the data file named
// like the sheet, which libcdio reads in its place.
bool sheetUsable(const std::string& sheet, std::initializer_list<const char*> keywords,
                 SheetCheck sound, const std::string& stemData) {
    std::vector<uint8_t> bytes;
    if (readRegularFile(sheet.c_str(), kMaxSheetBytes, bytes) != ReadFileResult::Ok) return false;
    const std::size_t slash = sheet.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : sheet.substr(0, slash + 1);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (const std::string& name : namedFiles(text, keywords))
        if (!namedFileUsable(folder, name)) return false;
    return sound(text, [&](const std::string& name) {
        if (name.empty()) return int64_t{-1};
        for (const std::string& path : {name, name[0] == '/' ? std::string() : folder + name}) {
            const int64_t size = path.empty() ? -1 : regularFileSize(path);
            if (size >= 0) return size;
        }
        return stemData.empty() ? int64_t{-1} : regularFileSize(stemData);
    });
}

bool nrgUsable(const std::string& path) {
    const int fd = openRegularFileDescriptor(path.c_str());
    if (fd < 0) return false;
    struct stat st {};
    bool sound = false;
    if (::fstat(fd, &st) == 0) {
        sound = nrgImageSound(
            static_cast<uint64_t>(st.st_size), [fd](uint64_t offset, void* dst, std::size_t n) {
                auto* out = static_cast<char*>(dst);
                while (n > 0) {
                    const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
                    if (got < 0 && errno == EINTR) continue;
                    if (got <= 0) return false;
                    out += got;
                    offset += static_cast<uint64_t>(got);
                    n -= static_cast<std::size_t>(got);
                }
                return true;
            });
    }
    ::close(fd);
    return sound;
}

// The name with its three-letter extension swapped, letter case kept letter by letter, as
// libcdio pairs a cue sheet with its data file.
std::string withExtension(const std::string& name, const char* ext) {
    std::string out = name;
    for (std::size_t i = 0; i < 3; ++i) {
        char& c = out[out.size() - 3 + i];
        c = std::isupper(static_cast<unsigned char>(c))
                ? static_cast<char>(std::toupper(static_cast<unsigned char>(ext[i])))
                : ext[i];
    }
    return out;
}

}  // namespace

CdSource checkCdSource(const char* name) {
    if (name == nullptr || name[0] == '\0') return {};
    const std::string path = name;
    struct stat st {};
    if (::stat(name, &st) != 0) return {};
    if (S_ISBLK(st.st_mode)) return {CdSourceKind::Drive, path};
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.size() - dot != 4 ||
        path.find('/', dot) != std::string::npos)
        return {};
    const char* ext = path.c_str() + dot + 1;
    if (strcasecmp(ext, "cue") == 0 || strcasecmp(ext, "bin") == 0) {
        // libcdio reads the data file named like the sheet; a sheet's FILE lines may name others.
        const bool isBin = strcasecmp(ext, "bin") == 0;
        const std::string cue = isBin ? withExtension(path, "cue") : path;
        const std::string bin = isBin ? path : withExtension(path, "bin");
        if (!isRegularFile(bin) || !sheetUsable(cue, {"FILE"}, cueSheetSound, bin)) return {};
        return {CdSourceKind::CueSheet, cue};
    }
    if (strcasecmp(ext, "toc") == 0) {
        if (!sheetUsable(path, {"FILE", "AUDIOFILE", "DATAFILE"}, tocSheetSound, std::string()))
            return {};
        return {CdSourceKind::Toc, path};
    }
    if (strcasecmp(ext, "nrg") == 0 && nrgUsable(path)) return {CdSourceKind::Nrg, path};
    return {};
}
