#include "sim/key_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "clock/key_input.h"
#include "platform/messages.h"
#include "platform/regular_file.h"

namespace {

struct KeyName {
    const char* name;
    GameKey key;
};

// The message for an unknown key spells these names out by hand, so a new entry needs a change
// there too.
constexpr KeyName kKeyNames[] = {
    {"left", GameKey::Left}, {"right", GameKey::Right}, {"up", GameKey::Up},
    {"down", GameKey::Down}, {"fire", GameKey::Fire},   {"escape", GameKey::Escape},
    {"1", GameKey::Weapon1}, {"2", GameKey::Weapon2},   {"3", GameKey::Weapon3},
    {"4", GameKey::Weapon4}, {"5", GameKey::Weapon5},   {"6", GameKey::Weapon6},
};

// Counting '\r' as a blank lets scripts with CRLF line ends parse; '\n' does not get here because
// the lines are cut at it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits a line (comment already cut off) into blank-separated words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool parseStep(std::string_view word, int32_t& step) {
    // Ten digits are enough for INT32_MAX and keep v far from overflowing 64 bits. The limit
    // counts leading zeros as well, so 00000000001 is refused.
    if (word.empty() || word.size() > 10) return false;
    int64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Ten digits can still be too large: 2147483648 passes the length check and is refused here.
    if (v > INT32_MAX) return false;
    step = static_cast<int32_t>(v);
    return true;
}

// Quotes a word of the script for a message; control bytes and overlong words must not break the
// one-line message.
std::string quoted(std::string_view word) {
    constexpr size_t kMaxShown = 40;
    std::string s(1, '\'');
    for (size_t i = 0; i < word.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(word[i]);
        s += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (word.size() > kMaxShown) s += "...";
    s += '\'';
    return s;
}

// The window's key code for each game key, so that the script goes through its key model.
int32_t keyCodeOf(GameKey key) {
    switch (key) {
        case GameKey::Up:
            return VK_UP;
        case GameKey::Down:
            return VK_DOWN;
        case GameKey::Left:
            return VK_LEFT;
        case GameKey::Right:
            return VK_RIGHT;
        case GameKey::Fire:
            return VK_SPACE;
        case GameKey::Escape:
            return VK_ESCAPE;
        default:
            return '1' + (static_cast<int32_t>(key) - static_cast<int32_t>(GameKey::Weapon1));
    }
}

}  // namespace

bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, std::string& error) {
    events.clear();
    int32_t lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Steps over the newline. After a last line without one, pos becomes size + 1, which also
        // ends the loop.
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the one an
        // editor shows.
        ++lineNumber;

        size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;

        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (w.size() != 3) {
            error = where + "expected 'STEP KEY down|up', got " + std::to_string(w.size()) +
                    (w.size() == 1 ? " word" : " words");
            return false;
        }
        KeyEvent e{};
        e.line = lineNumber;
        if (!parseStep(w[0], e.step)) {
            error = where + "step " + quoted(w[0]) + " is not a number from 0 to 2147483647";
            return false;
        }
        const KeyName* name = nullptr;
        for (const KeyName& k : kKeyNames)
            if (w[1] == k.name) name = &k;
        if (name == nullptr) {
            error = where + "unknown key " + quoted(w[1]) +
                    " (keys: left right up down fire escape 1 2 3 4 5 6)";
            return false;
        }
        e.key = name->key;
        if (w[2] == "down") {
            e.down = true;
        } else if (w[2] == "up") {
            e.down = false;
        } else {
            error = where + "expected 'down' or 'up' after the key, got " + quoted(w[2]);
            return false;
        }
        if (events.size() >= kMaxKeyScriptEvents) {
            error = where + "more than " + std::to_string(kMaxKeyScriptEvents) + " events";
            return false;
        }
        events.push_back(e);
    }
    // Must be stable: a down and an up of the same key in one step would otherwise be free to
    // change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.step < b.step; });
    return true;
}

bool readKeyScript(const char* path, std::vector<KeyEvent>& events, std::string& error) {
    events.clear();
    std::vector<uint8_t> bytes;
    const ReadFileResult r = readRegularFile(path, kMaxKeyScriptBytes, bytes);
    if (r != ReadFileResult::Ok) {
        // A FIFO or device (EINVAL) would block or never end; /dev/zero would fill the memory.
        const int why = errno;
        error = r == ReadFileResult::TooLarge
                    ? std::string("input script '") + path + "' is larger than 64 MiB"
                    : std::string("cannot read input script '") + path +
                          "': " + (why == EINVAL ? "not a regular file" : std::strerror(why));
        return false;
    }
    // The view points into bytes, which outlives the parse; the events hold plain values and keep
    // no reference to it.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!parseKeyScript(text, events, error)) {
        error = std::string("input script '") + path + "' " + error;
        return false;
    }
    return true;
}

void applyKeyEvent(const KeyEvent& event) {
    if (event.down)
        onKeyDown(keyCodeOf(event.key));
    else
        onKeyUp(keyCodeOf(event.key));
}
