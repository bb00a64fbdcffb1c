// Any bytes in an initialisation file must read without harm, and a write must change only the
// keys written: afterwards they read back as written and every other key reads as before. A
// batch of keys behaves as its keys written one by one, and a leading byte-order mark stays.
// Built without libFuzzer (TOVRIN_FUZZ_REPLAY), main below replays the files named on the command
// line or, with none, a fixed set of mutations of a typical file.
#include <strings.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/profile.h"

namespace {

// The profile functions get this bare name and look in the directory set by prepare(), while the
// helpers here open workDirectory() + "/" + kFile themselves. Both must lead to the same file.
const char* const kFile = "Quenmar.ini";

// An empty string means that prepare() has not run yet.
std::string& workDirectory() {
    static std::string directory;
    return directory;
}

// The error_code overload keeps a failed removal from throwing during exit. std::abort() runs no
// exit handlers, so after a broken invariant the directory and its file stay for inspection.
void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory(), ignored);
}

// One directory per process, so parallel fuzzing jobs never share a file.
void prepare() {
    if (!workDirectory().empty()) return;
#ifdef TOVRIN_FUZZ_TMP
    std::string base = TOVRIN_FUZZ_TMP;
#else
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset, empty or relative one falls back to /tmp.
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
#endif
    workDirectory() = base + "/fuzz_profile." + std::to_string(::getpid());
    std::filesystem::create_directories(workDirectory());
    setProfileDirectory(workDirectory());
    // The directory string was constructed by the first call above, before this registration. Exit
    // handlers and static destructors run in reverse order, so the string still exists when the
    // handler reads it.
    std::atexit(removeWorkDirectory);
}

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG, and libFuzzer
// records the input as a crash.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "profile invariant broken: %s\n", what);
    std::abort();
}

struct Probe {
    const char* section;
    const char* key;
};

// The first two entries name the same key in different case, so a write to one must show in both.
// HS01Name, the S and a sections, the empty names and the blank key are not written by
// writeAndCompare(), so they show whether a write disturbs its neighbours.
const Probe kProbes[] = {
    {"Tovrin", "GameSpeed"},
    {"TOVRIN", "gamespeed"},
    {"Tovrin", "MidiFile"},
    {"Tovrin", "HS01Name"},
    {"Tovrin", "Music"},
    {"Neu", "k"},
    {"S", "k"},
    {"a", "b"},
    {"", ""},
    {"Tovrin", " "},
};

struct Seen {
    char text[64];
    std::size_t length;
    int32_t number;
};

void readAll(Seen (&seen)[std::size(kProbes)]) {
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        Seen& s = seen[i];
        // Filled with a non-zero byte so that a missing terminator shows up, instead of being
        // hidden by a zero left in the buffer.
        std::memset(s.text, 0x55, sizeof s.text);
        s.length = getPrivateProfileString(kProbes[i].section, kProbes[i].key, "<def>", s.text,
                                           sizeof s.text, kFile);
        // This must come before the next check, which uses the length as an index.
        check(s.length < sizeof s.text, "length within the buffer");
        check(s.text[s.length] == '\0' && std::strlen(s.text) == s.length, "terminated text");
        s.number = getPrivateProfileInt(kProbes[i].section, kProbes[i].key, -7, kFile);
    }
}

bool sameKey(const Probe& p, const char* section, const char* key) {
    return strcasecmp(p.section, section) == 0 && strcasecmp(p.key, key) == 0;
}

// Writes one key and checks that it, and only it, changed.
void writeAndCompare(const char* section, const char* key, const char* value,
                     const char* readBack) {
    Seen before[std::size(kProbes)];
    readAll(before);
    // A refused write ends the comparison here; only a write reported as successful is held to the
    // rules below.
    if (!writePrivateProfileString(section, key, value, kFile)) return;
    Seen after[std::size(kProbes)];
    readAll(after);
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        if (sameKey(kProbes[i], section, key)) {
            check(std::strcmp(after[i].text, readBack) == 0, "written value reads back");
        } else {
            // Equal lengths are established first, so memcmp compares the whole text of both
            // readings.
            check(before[i].length == after[i].length &&
                      std::memcmp(before[i].text, after[i].text, before[i].length) == 0 &&
                      before[i].number == after[i].number,
                  "other keys unchanged");
        }
    }
}

// Reads in binary mode, so line endings and zero bytes come back as stored. A file that can't be
// opened gives the same empty string as an empty file.
std::string fileText() {
    std::FILE* f = std::fopen((workDirectory() + "/" + kFile).c_str(), "rb");
    std::string text;
    if (f == nullptr) return text;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    return text;
}

void setFileText(const std::string& text) {
    std::FILE* f = std::fopen((workDirectory() + "/" + kFile).c_str(), "wb");
    if (f == nullptr) return;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The same keys as one batch and one by one give the same file; either way a mark stays.
void batchAndCompare() {
    // A key named twice, a quoted value and a new key: the last two may need a new section.
    const ProfileWrite batch[] = {{"GameSpeed", "54"}, {"gamespeed", "\"q\""}, {"Neu", ""}};
    const std::string start = fileText();
    const bool written = writePrivateProfileSection("Tovrin", batch, std::size(batch), kFile);
    const std::string viaBatch = fileText();
    // The single writes must start from the same bytes as the batch did, or the two results could
    // not be compared.
    setFileText(start);
    bool each = true;
    // The write stands on the left of && so that it still runs after an earlier one has failed.
    for (const ProfileWrite& w : batch)
        each = writePrivateProfileString("Tovrin", w.key, w.value, kFile) && each;
    const std::string oneByOne = fileText();
    check(written == each, "a batch fails when a single write would");
    if (written) check(viaBatch == oneByOne, "a batch writes what single writes write");
    if (!written) check(viaBatch == start, "a failed batch leaves the file");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    const bool marked = start.rfind("\xEF\xBB\xBF", 0) == 0;
    if (written && marked) check(viaBatch.rfind("\xEF\xBB\xBF", 0) == 0, "the mark stays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    const std::string path = workDirectory() + "/" + kFile;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    Seen seen[std::size(kProbes)];
    // Reads the raw input before anything is written, so the reader meets the bytes exactly as
    // given. Each write after this works on the file the one before it left.
    readAll(seen);
    writeAndCompare("Tovrin", "GameSpeed", "48", "48");
    // The carriage return and the line feed each read back as one space, hence the two spaces
    // before the quoted b. The outer blanks and inner quotes must survive.
    writeAndCompare("Tovrin", "MidiFile", " a\r\n\"b\" ", " a  \"b\" ");
    writeAndCompare("Tovrin", "Music", "-1", "-1");
    // An empty value must read back as empty, not as the default "<def>" of a missing key.
    writeAndCompare("Neu", "k", "", "");
    batchAndCompare();
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
#include <random>
#include <vector>

#include "replay_files.h"

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    // Between them these cover LF, CRLF and lone CR endings, a missing last line end, repeated
    // sections, broken brackets, an oversized number and a byte-order mark.
    const std::string seeds[] = {
        "",
        "[Tovrin]\nGameSpeed=30\nMidiFile=\"/x y/z.mid\"\nHS01Name=Anna\n\n[S]\nk=1\n",
        "; Kopf\r\n[tovrin]\r\n  gamespeed = -12abc \r\nMusic=2\r\n\r\n[Neu]\r\nk='v'\r\n",
        "k=1\n[Tovrin]\n[Tovrin]\nGameSpeed=1\n[a]\nb=99999999999999999999",
        "[Tovrin\nGameSpeed\n=5\n[]\n=\n[S]]\nk==\n",
        "[S]\nk=1\r",
        "\xEF\xBB\xBF[Tovrin]\r\nGameSpeed=30\r\n",
    };
    // The zero byte needs the counted constructor, as a plain "\0" literal would become an empty
    // string.
    const std::string tokens[] = {
        "[",          "]",    "=",    "\r",         "\n",          std::string(1, '\0'), ";",
        "\"",         "'",    " ",    "\t",         "Tovrin",      "GameSpeed",          "-",
        "2147483648", "\xff", "\r\n", "[Tovrin]\n", "\xEF\xBB\xBF"};
    // The fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 rng(4711);
    std::string b;
    for (int round = 0; round < 600; ++round) {
        b = seeds[rng() % std::size(seeds)];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, which lets an insertion append; erasing and
            // overwriting check for that case themselves.
            const std::size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
            switch (rng() % 4) {
                case 0:
                    b.insert(at, tokens[rng() % std::size(tokens)]);
                    break;
                case 1:
                    if (at < b.size()) b.erase(at, 1 + rng() % 4);
                    break;
                case 2:
                    if (at < b.size()) b[at] = static_cast<char>(rng());
                    break;
                default:
                    b.resize(at);
                    break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    for (int round = 0; round < 100; ++round) {
        b.resize(rng() % 512);
        for (char& c : b) c = static_cast<char>(rng());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    std::puts("profile reader and writer survived every mutation");
    return 0;
}
#endif
