#include "platform/cdio/cd_image_check.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxSheetBytes = 1u << 20;
// Longer lines are no sheet of a burning program; libcdio reads lines into a fixed buffer.
constexpr std::size_t kMaxLineBytes = 512;
constexpr int kMaxTracks = 99;
constexpr int64_t kRawSectorBytes = 2352;

bool is(std::string_view word, const char* keyword) {
    return word.size() == std::strlen(keyword) &&
           strncasecmp(word.data(), keyword, word.size()) == 0;
}

bool allDigits(std::string_view s, std::size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int64_t number(std::string_view s) {
    int64_t v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// m:s:f (minutes up to 99, seconds below 60, frames below 75) as a count of sectors.
bool sectorsOf(std::string_view s, int64_t* sectors) {
    const std::size_t a = s.find(':');
    const std::size_t b = a == std::string_view::npos ? a : s.find(':', a + 1);
    if (b == std::string_view::npos) return false;
    const std::string_view m = s.substr(0, a), sec = s.substr(a + 1, b - a - 1),
                           f = s.substr(b + 1);
    if (!allDigits(m, 2) || !allDigits(sec, 2) || !allDigits(f, 2)) return false;
    if (number(sec) >= 60 || number(f) >= 75) return false;
    *sectors = (number(m) * 60 + number(sec)) * 75 + number(f);
    return true;
}

std::string_view withoutBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

bool plainText(std::string_view text) {
    return text.size() <= kMaxSheetBytes && text.find('\0') == std::string_view::npos;
}

// ---- cue sheets

// The blank-separated words of a line; a word in double quotes may hold blanks. False for a
// quote left open.
bool cueWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i == line.size()) return true;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
}

int64_t cueSectorBytes(std::string_view mode) {
    struct Mode {
        const char* name;
        int64_t bytes;
    };
    static const Mode kModes[] = {{"AUDIO", 2352},      {"CDG", 2448},        {"MODE1/2048", 2048},
                                  {"MODE1/2352", 2352}, {"MODE2/2336", 2336}, {"MODE2/2352", 2352},
                                  {"CDI/2336", 2336},   {"CDI/2352", 2352}};
    for (const Mode& m : kModes)
        if (is(mode, m.name)) return m.bytes;
    return 0;
}

}  // namespace

bool cueSheetSound(std::string_view text, const DataFileSize& dataFileSize) {
    if (!plainText(text)) return false;
    text = withoutBom(text);
    int track = 0;
    bool haveFile = false;
    int64_t fileBytes = 0;
    int64_t lastSector = -1;  // the latest index in the current file
    int64_t sectorBytes = 0;
    int lastIndex = -1;  // in the current track
    std::vector<std::string_view> w;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.size() > kMaxLineBytes) return false;
        if (!cueWords(line, w)) return false;
        if (w.empty() || is(w[0], "REM")) continue;
        const std::string_view k = w[0];
        if (is(k, "FILE")) {
            if (w.size() != 3 || w[1].empty() || !(is(w[2], "BINARY") || is(w[2], "MOTOROLA")))
                return false;
            fileBytes = dataFileSize(std::string(w[1]));
            if (fileBytes < 0) return false;
            haveFile = true;
            lastSector = -1;
        } else if (is(k, "TRACK")) {
            if (!haveFile || w.size() != 3 || !allDigits(w[1], 2)) return false;
            if (number(w[1]) != track + 1 || track == kMaxTracks) return false;
            if (track > 0 && lastIndex < 1) return false;  // the last track had no INDEX 01
            sectorBytes = cueSectorBytes(w[2]);
            if (sectorBytes == 0) return false;
            ++track;
            lastIndex = -1;
        } else if (is(k, "INDEX")) {
            int64_t sector = 0;
            if (track == 0 || w.size() != 3 || !allDigits(w[1], 2) || !sectorsOf(w[2], &sector))
                return false;
            const int index = static_cast<int>(number(w[1]));
            if (lastIndex < 0 ? index > 1 : index != lastIndex + 1) return false;
            if (sector < lastSector) return false;
            if ((sector + 1) * sectorBytes > fileBytes) return false;  // past the data
            lastIndex = index;
            lastSector = sector;
        } else if (is(k, "PREGAP") || is(k, "POSTGAP")) {
            int64_t sectors = 0;
            if (track == 0 || w.size() != 2 || !sectorsOf(w[1], &sectors)) return false;
            if (is(k, "PREGAP") ? lastIndex >= 0 : lastIndex < 1) return false;
        } else if (is(k, "FLAGS")) {
            if (track == 0 || lastIndex >= 0 || w.size() < 2 || w.size() > 5) return false;
            for (std::size_t i = 1; i < w.size(); ++i)
                if (!is(w[i], "DCP") && !is(w[i], "4CH") && !is(w[i], "PRE") && !is(w[i], "SCMS"))
                    return false;
        } else if (is(k, "ISRC")) {
            if (track == 0 || w.size() != 2 || w[1].size() != 12) return false;
            for (char c : w[1])
                if (!std::isalnum(static_cast<unsigned char>(c))) return false;
        } else if (is(k, "CATALOG")) {
            if (track > 0 || w.size() != 2 || !allDigits(w[1], 13) || w[1].size() != 13)
                return false;
        } else if (is(k, "TITLE") || is(k, "PERFORMER") || is(k, "SONGWRITER") ||
                   is(k, "CDTEXTFILE")) {
            if (w.size() != 2 || w[1].size() > 80) return false;
        } else {
            return false;
        }
    }
    return track > 0 && lastIndex >= 1;
}

// ---- cdrdao tables of contents

namespace {

// The words of a table of contents: a string in double quotes (with backslash escapes), a brace,
// or a run of other characters; comments from // to the end of the line are left out.
struct TocWord {
    std::string_view text;
    bool quoted;
};

bool tocWords(std::string_view t, std::vector<TocWord>& words) {
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (c == '"') {
            const std::size_t start = ++i;
            while (i < t.size() && t[i] != '"') {
                if (t[i] == '\n') return false;
                i += t[i] == '\\' ? 2 : 1;
            }
            if (i >= t.size()) return false;
            words.push_back({t.substr(start, i - start), true});
            ++i;
        } else if (c == '{' || c == '}') {
            words.push_back({t.substr(i, 1), false});
            ++i;
        } else {
            const std::size_t start = i;
            while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i])) && t[i] != '"' &&
                   t[i] != '{' && t[i] != '}')
                ++i;
            words.push_back({t.substr(start, i - start), false});
        }
    }
    return true;
}

// A time of a table of contents in bytes of the file: m:s:f in sectors, or a plain number of
// samples (four bytes each).
bool tocBytes(const TocWord& w, int64_t* bytes) {
    if (w.quoted) return false;
    int64_t sectors = 0;
    if (sectorsOf(w.text, &sectors)) {
        *bytes = sectors * kRawSectorBytes;
        return true;
    }
    if (!allDigits(w.text, 10)) return false;
    *bytes = number(w.text) * 4;
    return true;
}

bool isTime(const std::vector<TocWord>& w, std::size_t i) {
    int64_t ignored = 0;
    return i < w.size() && tocBytes(w[i], &ignored);
}

bool tocTrackMode(std::string_view mode) {
    for (const char* m : {"AUDIO", "MODE0", "MODE1", "MODE1_RAW", "MODE2", "MODE2_FORM1",
                          "MODE2_FORM2", "MODE2_FORM_MIX", "MODE2_RAW"})
        if (is(mode, m)) return true;
    return false;
}

// Skips a balanced { ... } block that starts at w[i]; strings inside it are single words.
bool skipBlock(const std::vector<TocWord>& w, std::size_t& i) {
    if (i >= w.size() || w[i].quoted || w[i].text != "{") return false;
    int depth = 0;
    for (; i < w.size(); ++i) {
        if (w[i].quoted) continue;
        if (w[i].text == "{" && ++depth > 4) return false;
        if (w[i].text == "}" && --depth == 0) {
            ++i;
            return true;
        }
    }
    return false;
}

}  // namespace

bool tocSheetSound(std::string_view text, const DataFileSize& dataFileSize) {
    if (!plainText(text)) return false;
    std::vector<TocWord> w;
    if (!tocWords(withoutBom(text), w)) return false;
    const auto word = [&w](std::size_t i, const char* k) {
        return i < w.size() && !w[i].quoted && is(w[i].text, k);
    };
    std::size_t i = 0;
    bool discType = false;
    while (i < w.size() && !word(i, "TRACK")) {
        if (word(i, "CD_DA") || word(i, "CD_ROM") || word(i, "CD_ROM_XA") || word(i, "CD_I")) {
            if (discType) return false;
            discType = true;
            ++i;
        } else if (word(i, "CATALOG")) {
            if (i + 1 >= w.size() || !w[i + 1].quoted || !allDigits(w[i + 1].text, 13))
                return false;
            i += 2;
        } else if (word(i, "CD_TEXT")) {
            ++i;
            if (!skipBlock(w, i)) return false;
        } else {
            return false;
        }
    }
    if (!discType) return false;
    int tracks = 0;
    bool trackHasData = true;
    while (i < w.size()) {
        if (word(i, "TRACK")) {
            if (!trackHasData || ++tracks > kMaxTracks) return false;
            if (i + 1 >= w.size() || w[i + 1].quoted || !tocTrackMode(w[i + 1].text)) return false;
            i += 2;
            trackHasData = false;
        } else if (word(i, "COPY") || word(i, "PRE_EMPHASIS") || word(i, "TWO_CHANNEL_AUDIO") ||
                   word(i, "FOUR_CHANNEL_AUDIO")) {
            ++i;
        } else if (word(i, "NO")) {
            if (!word(i + 1, "COPY") && !word(i + 1, "PRE_EMPHASIS")) return false;
            i += 2;
        } else if (word(i, "ISRC")) {
            if (i + 1 >= w.size() || !w[i + 1].quoted || w[i + 1].text.size() != 12) return false;
            i += 2;
        } else if (word(i, "CD_TEXT")) {
            ++i;
            if (!skipBlock(w, i)) return false;
        } else if (word(i, "SILENCE") || word(i, "ZERO") || word(i, "PREGAP") || word(i, "INDEX")) {
            if (!isTime(w, i + 1)) return false;
            i += 2;
        } else if (word(i, "START")) {
            i += isTime(w, i + 1) ? 2 : 1;
        } else if (word(i, "FILE") || word(i, "AUDIOFILE") || word(i, "DATAFILE")) {
            const bool audio = !word(i, "DATAFILE");
            if (i + 1 >= w.size() || !w[i + 1].quoted || w[i + 1].text.empty()) return false;
            // "-" is standard input: never ours to wait on.
            if (w[i + 1].text == "-") return false;
            const int64_t size = dataFileSize(std::string(w[i + 1].text));
            if (size < 0) return false;
            i += 2;
            int64_t start = 0, length = -1;
            if (audio) {
                if (!isTime(w, i)) return false;
                tocBytes(w[i++], &start);
            }
            if (isTime(w, i)) tocBytes(w[i++], &length);
            if (start >= size || (length >= 0 && length > size - start)) return false;
            trackHasData = true;
        } else {
            return false;
        }
    }
    return tracks > 0 && trackHasData;
}

// ---- Nero images

namespace {

// Footers and chains of real images are a few kilobytes.
constexpr uint64_t kMaxChainBytes = 1u << 16;

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint64_t be64(const uint8_t* p) {
    return (uint64_t{be32(p)} << 32) | be32(p + 4);
}

bool isId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// One cue chunk's entries: the lead-in, two for each track, the lead-out; tracks 1 up.
bool cueChunkSound(const uint8_t* p, uint32_t length, int* tracks) {
    if (length % 8 != 0 || length < 32) return false;
    const uint32_t entries = length / 8;
    if (entries % 2 != 0 || (entries - 2) / 2 > static_cast<uint32_t>(kMaxTracks)) return false;
    *tracks = static_cast<int>((entries - 2) / 2);
    for (int t = 0; t < *tracks; ++t)
        for (int e = 0; e < 2; ++e) {
            const uint8_t track = p[8 * (1 + 2 * t + e) + 1];
            // Stored as binary or as BCD; either way the same for both entries of a track.
            if (track != t + 1 && track != (((t + 1) / 10) << 4 | (t + 1) % 10)) return false;
        }
    return true;
}

// A disc-at-once chunk: its header, then one entry per track from the first to the last, each
// with a known sector size and its data inside the image's data, in order.
bool daoChunkSound(const uint8_t* p, uint32_t length, bool wide, uint64_t dataEnd, int* tracks) {
    constexpr uint32_t kHeader = 22;
    const uint32_t entry = wide ? 42 : 30;
    if (length < kHeader) return false;
    const int first = p[20], last = p[21];
    if (first < 1 || last < first || last > kMaxTracks) return false;
    *tracks = last - first + 1;
    if (length < kHeader + static_cast<uint32_t>(*tracks) * entry) return false;
    uint64_t previousEnd = 0;
    for (int t = 0; t < *tracks; ++t) {
        const uint8_t* e = p + kHeader + static_cast<uint32_t>(t) * entry;
        const uint32_t sector = be32(e + 10);
        if (sector != 2048 && sector != 2336 && sector != 2352 && sector != 2448) return false;
        const uint64_t index0 = wide ? be64(e + 18) : be32(e + 18);
        const uint64_t index1 = wide ? be64(e + 26) : be32(e + 22);
        const uint64_t end = wide ? be64(e + 34) : be32(e + 26);
        if (index0 < previousEnd || index1 < index0 || end <= index1 || end > dataEnd) return false;
        previousEnd = end;
    }
    return true;
}

// A track-at-once chunk: entries of start, length, mode and first sector, each of a known mode,
// whole sectors of it, starting where its first sector says, inside the image's data.
bool etnChunkSound(const uint8_t* p, uint32_t length, bool wide, uint64_t dataEnd) {
    const uint32_t entry = wide ? 32 : 20;
    if (length == 0 || length % entry != 0 || length / entry > static_cast<uint32_t>(kMaxTracks))
        return false;
    for (uint32_t t = 0; t < length / entry; ++t) {
        const uint8_t* e = p + t * entry;
        const uint64_t start = wide ? be64(e) : be32(e);
        const uint64_t size = wide ? be64(e + 8) : be32(e + 4);
        const uint32_t mode = be32(e + (wide ? 16 : 8));
        const uint64_t firstSector = be32(e + (wide ? 20 : 12));
        uint64_t sector = 0;
        switch (mode) {
            case 0:  // mode 1
            case 2:  // mode 2, form 1
                sector = 2048;
                break;
            case 3:  // mode 2
            case 6:  // mode 2, forms mixed
            case 0x20:
                sector = 2336;
                break;
            case 7:  // audio
                sector = 2352;
                break;
            default:
                return false;
        }
        if (size == 0 || size % sector != 0 || start != firstSector * sector) return false;
        if (start > dataEnd || size > dataEnd - start) return false;
    }
    return true;
}

}  // namespace

bool nrgImageSound(uint64_t size,
                   const std::function<bool(uint64_t offset, void* dst, std::size_t n)>& readAt) {
    if (size < 12) return false;
    uint8_t tail[12];
    if (!readAt(size - 12, tail, 12)) return false;
    uint64_t chain = 0, footer = 0;
    if (isId(tail, "NER5")) {
        chain = be64(tail + 4);
        footer = size - 12;
    } else if (isId(tail + 4, "NERO")) {
        chain = be32(tail + 8);
        footer = size - 8;
    } else {
        return false;
    }
    if (chain >= footer || footer - chain > kMaxChainBytes) return false;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(footer - chain));
    if (!readAt(chain, bytes.data(), bytes.size())) return false;

    int cueTracks = -1, daoTracks = -1;
    bool trackList = false, sessionInfo = false, mediaType = false, text = false;
    std::size_t at = 0;
    for (;;) {
        if (bytes.size() - at < 8) return false;  // the chain ends without END!
        const uint8_t* id = bytes.data() + at;
        const uint32_t length = be32(id + 4);
        const uint8_t* p = id + 8;
        if (length > bytes.size() - at - 8) return false;
        // One session: each kind of chunk at most once.
        if (isId(id, "END!")) {
            if (length != 0 || at + 8 != bytes.size()) return false;
            break;
        } else if (isId(id, "CUEX") || isId(id, "CUES")) {
            if (cueTracks >= 0 || !cueChunkSound(p, length, &cueTracks)) return false;
        } else if (isId(id, "DAOX") || isId(id, "DAOI")) {
            if (daoTracks >= 0 || !daoChunkSound(p, length, isId(id, "DAOX"), chain, &daoTracks))
                return false;
        } else if (isId(id, "ETNF") || isId(id, "ETN2")) {
            if (trackList || !etnChunkSound(p, length, isId(id, "ETN2"), chain)) return false;
            trackList = true;
        } else if (isId(id, "SINF")) {
            if (sessionInfo || length != 4) return false;
            sessionInfo = true;
        } else if (isId(id, "MTYP")) {
            if (mediaType || length != 4) return false;
            mediaType = true;
        } else if (isId(id, "CDTX")) {
            if (text || length == 0 || length % 18 != 0) return false;
            text = true;
        } else {
            return false;
        }
        at += 8 + length;
    }
    // Disc at once needs its cue chunk, with as many tracks; track at once stands alone.
    if (daoTracks >= 0) return cueTracks == daoTracks && !trackList;
    return trackList && cueTracks < 0;
}
