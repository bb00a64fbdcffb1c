// Initialisation files ("private profiles") on POSIX. A file is a few KB, read whole on every call
// and written back whole; only start-up and shutdown use it, so simplicity wins over speed.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_replace.h"
#include "platform/posix/directories.h"
#include "platform/profile.h"
#include "platform/regular_file.h"

namespace {

// Anything beyond this is not an initialisation file; reads see only this much, writes refuse,
// so a runaway file is never cut short by us.
constexpr std::size_t kReadCap = std::size_t{1} << 20;

std::string& directoryOverride() {
    static std::string directory;
    return directory;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

bool hasSurroundingQuotes(std::string_view s) {
    return s.size() >= 2 && isQuote(s.front()) && s.front() == s.back();
}

std::string_view unquote(std::string_view s) {
    return hasSurroundingQuotes(s) ? s.substr(1, s.size() - 2) : s;
}

struct Line {
    std::string_view text;    // without the line ending
    std::string_view ending;  // "\r\n", "\n" or, on an unterminated last line, ""
};

std::vector<Line> splitLines(std::string_view data) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t nl = data.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back({data.substr(pos), {}});
            break;
        }
        std::size_t textEnd = nl;
        if (textEnd > pos && data[textEnd - 1] == '\r') --textEnd;
        lines.push_back({data.substr(pos, textEnd - pos), data.substr(textEnd, nl + 1 - textEnd)});
        pos = nl + 1;
    }
    return lines;
}

// New and rewritten lines end the way the file's first line does.
std::string_view fileLineEnding(std::string_view data) {
    const std::size_t nl = data.find('\n');
    if (nl != std::string_view::npos && nl > 0 && data[nl - 1] == '\r') return "\r\n";
    return "\n";
}

// Ends an unterminated last line. A lone CR there is part of its text, so it gets a CR LF of its
// own rather than an LF that would turn the CR into the line ending.
std::string_view terminatorFor(std::string_view text, std::string_view eol) {
    return !text.empty() && text.back() == '\r' ? "\r\n" : eol;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name or key, trimmed
    std::string_view value;  // trimmed and unquoted
};

ParsedLine parseLine(std::string_view text) {
    ParsedLine parsed;
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == ';') return parsed;
    if (t.front() == '[') {
        const std::size_t close = t.find(']', 1);
        parsed.kind = LineKind::Section;
        parsed.name = trim(close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
        return parsed;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return parsed;
    parsed.kind = LineKind::Entry;
    parsed.name = trim(t.substr(0, eq));
    parsed.value = unquote(trim(t.substr(eq + 1)));
    return parsed;
}

// Only the first section of a name counts, and in it only the first line of a key.
struct Location {
    long section = -1;    // header line
    long sectionEnd = 0;  // one past the section's last line
    long key = -1;
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location at;
    const long count = static_cast<long>(lines.size());
    for (long i = 0; i < count; ++i) {
        const ParsedLine p = parseLine(lines[i].text);
        if (at.section < 0) {
            if (p.kind == LineKind::Section && equalsNoCase(p.name, section)) at.section = i;
            continue;
        }
        if (p.kind == LineKind::Section) {
            at.sectionEnd = i;
            return at;
        }
        if (at.key < 0 && p.kind == LineKind::Entry && equalsNoCase(p.name, key)) at.key = i;
    }
    at.sectionEnd = count;
    return at;
}

// Editors put a UTF-8 byte-order mark in front of the first line; it reads as a blank and a write
// keeps it where it was.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view leadingMark(std::string_view data) {
    return data.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view{};
}

std::string_view withoutMark(std::string_view data) {
    return data.substr(leadingMark(data).size());
}

std::string resolvePath(const char* file) {
    std::string name(file);
    if (name.find('/') != std::string::npos) return name;
    std::string directory = profileDirectory();
    if (directory.empty()) return {};  // nowhere to keep it
    if (directory.back() != '/') directory += '/';
    return directory + name;
}

enum class ReadResult { Ok, Missing, Failed, TooLarge };

// Regular files only: a directory, FIFO or device under the name is not ours to read or replace.
ReadResult readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    const int fd = openRegularFileDescriptor(path.c_str());
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    ReadResult result = ReadResult::Ok;
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = ReadResult::Failed;
            break;
        }
        if (n == 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
        if (out.size() > kReadCap) {
            out.resize(kReadCap);
            result = ReadResult::TooLarge;
            break;
        }
    }
    ::close(fd);
    return result;
}

// The value of the key, or false when the file, section or key is missing.
bool lookUp(const char* section, const char* key, const char* file, std::string& storage,
            std::string_view& value) {
    if (section == nullptr || key == nullptr || file == nullptr || *file == '\0') return false;
    const std::string_view wantedKey = trim(key);
    if (wantedKey.empty()) return false;
    const ReadResult r = readWholeFile(resolvePath(file), storage);
    if (r != ReadResult::Ok && r != ReadResult::TooLarge) return false;
    const std::vector<Line> lines = splitLines(withoutMark(storage));
    const Location at = locate(lines, trim(section), wantedKey);
    if (at.key < 0) return false;
    value = parseLine(lines[static_cast<std::size_t>(at.key)].text).value;
    return true;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectories(const std::string& directory) {
    if (isDirectory(directory)) return true;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = directory.find('/', pos + 1);
        const std::string prefix = directory.substr(0, pos);
        if (prefix.empty() || isDirectory(prefix)) continue;
        // Private, as a configuration directory should be.
        if (::mkdir(prefix.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(prefix))) {
            return false;
        }
    }
    return true;
}

// A name that would not read back as itself (or would change the file's structure) is refused.
bool isValidSection(std::string_view s) {
    return !s.empty() && s.find_first_of("]\r\n") == std::string_view::npos;
}

bool isValidKey(std::string_view k) {
    return !k.empty() && k.front() != '[' && k.front() != ';' &&
           k.find_first_of("=\r\n") == std::string_view::npos;
}

// The value as it goes into the line: CR and LF become blanks so the value stays on its line, and a
// value that trimming or unquoting would change is put in quotes so that it reads back unchanged.
std::string encodeValue(const char* value) {
    std::string v;
    for (const char* p = value; *p != '\0'; ++p) v += (*p == '\r' || *p == '\n') ? ' ' : *p;
    if (!v.empty() && (isBlank(v.front()) || isBlank(v.back()) || hasSurroundingQuotes(v))) {
        v = '"' + v + '"';
    }
    return v;
}

std::string editedFile(std::string_view data, std::string_view section, std::string_view key,
                       std::string_view value) {
    const std::string_view eol = fileLineEnding(data);
    const std::vector<Line> lines = splitLines(data);
    const Location at = locate(lines, section, key);
    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);

    if (at.key >= 0) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (static_cast<long>(i) == at.key) {
                out += parseLine(lines[i].text).name;  // the key as the file spells it
                out += '=';
                out += value;
            } else {
                out += lines[i].text;
            }
            out += lines[i].ending;
        }
        return out;
    }

    if (at.section >= 0) {
        // After the section's last line that is neither blank nor a comment: blank lines and a
        // comment in front of the next section stay with that section.
        long insertAfter = at.section;
        for (long i = at.section + 1; i < at.sectionEnd; ++i) {
            const std::string_view t = trim(lines[static_cast<std::size_t>(i)].text);
            if (!t.empty() && t.front() != ';') insertAfter = i;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i].text;
            if (static_cast<long>(i) != insertAfter) {
                out += lines[i].ending;
                continue;
            }
            out += lines[i].ending.empty() ? terminatorFor(lines[i].text, eol) : lines[i].ending;
            out += key;
            out += '=';
            out += value;
            out += eol;
        }
        return out;
    }

    out.assign(data);
    if (!lines.empty() && lines.back().ending.empty()) out += terminatorFor(lines.back().text, eol);
    out += '[';
    out += section;
    out += ']';
    out += eol;
    out += key;
    out += '=';
    out += value;
    out += eol;
    return out;
}

}  // namespace

std::string profileDirectory() {
    if (!directoryOverride().empty()) return directoryOverride();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

void setProfileDirectory(const std::string& directory) {
    directoryOverride() = directory;
}

// Saturates at the ends of the 32-bit range: a huge number stays huge instead of changing sign.
int32_t getPrivateProfileInt(const char* section, const char* key, int32_t def, const char* file) {
    std::string storage;
    std::string_view value;
    if (!lookUp(section, key, file, storage, value)) return def;
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (value[i] - '0');
        if (magnitude > kLimit) magnitude = kLimit;
    }
    if (negative) return static_cast<int32_t>(-magnitude);
    return static_cast<int32_t>(magnitude > INT32_MAX ? INT32_MAX : magnitude);
}

std::size_t getPrivateProfileString(const char* section, const char* key, const char* def,
                                    char* buffer, std::size_t size, const char* file) {
    if (buffer == nullptr || size == 0) return 0;
    std::string storage;
    std::string_view value;
    if (!lookUp(section, key, file, storage, value)) value = def != nullptr ? def : "";
    // A stray NUL in the file ends the text, so the length returned is the C string's length.
    const std::size_t nul = value.find('\0');
    if (nul != std::string_view::npos) value = value.substr(0, nul);
    const std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memmove(buffer, value.data(), n);  // the default may be the buffer itself
    buffer[n] = '\0';
    return n;
}

bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    const ProfileWrite write{key, value};
    return writePrivateProfileSection(section, &write, 1, file);
}

bool writePrivateProfileSection(const char* section, const ProfileWrite* writes, std::size_t count,
                                const char* file) {
    if (section == nullptr || file == nullptr || *file == '\0' ||
        (count > 0 && writes == nullptr)) {
        return false;
    }
    const std::string_view wantedSection = trim(section);
    if (!isValidSection(wantedSection)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (writes[i].key == nullptr || writes[i].value == nullptr) return false;
        if (!isValidKey(trim(writes[i].key))) return false;
    }
    if (count == 0) return true;

    const std::string path = resolvePath(file);
    if (path.empty()) return false;  // no home: nothing is written
    std::string old;
    const ReadResult r = readWholeFile(path, old);
    if (r == ReadResult::Failed || r == ReadResult::TooLarge) return false;
    const std::string_view mark = leadingMark(old);
    std::string body(withoutMark(old));
    for (std::size_t i = 0; i < count; ++i) {
        body = editedFile(body, wantedSection, trim(writes[i].key), encodeValue(writes[i].value));
        if (mark.size() + body.size() > kReadCap) return false;  // would no longer read back whole
    }
    const std::string updated = std::string(mark) + body;
    if (r == ReadResult::Ok && updated == old) {
        removeStaleTemporaryFiles(path.c_str());  // what a killed save left goes all the same
        return true;                              // and the file itself stays untouched
    }
    if (r == ReadResult::Missing && !makeDirectories(parentOf(path))) return false;
    return replaceFile(path.c_str(), updated.data(), updated.size());
}
