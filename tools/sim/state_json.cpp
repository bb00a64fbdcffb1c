#include "sim/state_json.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/texts.h"
#include "gfx/screen_layout.h"

namespace {

// A small writer that keeps commas and indentation right. Inline containers stay on one line;
// everything inside an inline container is inline too.
class JsonOut {
public:
    void beginObject(bool inlined = false) { open('{', inlined); }
    void endObject() { close('}'); }
    void beginArray(bool inlined = true) { open('[', inlined); }
    void endArray() { close(']'); }

    // Must be followed by exactly one value or container: afterKey_ makes the next separate() call
    // add nothing, so the value stays on the key's line.
    void key(const char* name) {
        separate();
        text_ += jsonString(name);
        text_ += ": ";
        afterKey_ = true;
    }
    void number(int64_t v) {
        separate();
        text_ += std::to_string(v);
    }
    void null() {
        separate();
        text_ += "null";
    }
    void string(const char* utf8) {
        separate();
        text_ += jsonString(utf8);
    }

    // Returned as a mutable reference so that stateJson can append the final newline without going
    // through separate().
    std::string& text() { return text_; }

private:
    struct Level {
        bool inlined;
        // Entries begun so far; a key and its value count as one, because the value's separate()
        // returns before the increment.
        int count;
    };

    // Runs before every key, value and opening bracket. With members a and b, a broken object puts
    // each on a new line with a comma after the first, while an inline one gives {"a": 1, "b": 2}.
    // The root has no enclosing container, so nothing is written before it.
    void separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (stack_.empty()) return;
        Level& top = stack_.back();
        if (top.count > 0) text_ += ',';
        if (top.inlined) {
            if (top.count > 0) text_ += ' ';
        } else {
            // The stack still includes the container being filled, so its size is the depth of the
            // entries: 1 inside the root, which indents by two spaces.
            newline(stack_.size());
        }
        ++top.count;
    }
    void open(char bracket, bool inlined) {
        separate();
        text_ += bracket;
        // Has to be read before the push, since afterwards back() would be the new container
        // itself. Inheriting the flag keeps an array inside an inline object on the same line even
        // if it was opened as broken.
        bool parentInline = !stack_.empty() && stack_.back().inlined;
        stack_.push_back({inlined || parentInline, 0});
    }
    // Needs an open container, and the caller must pass the bracket that matches it; neither is
    // checked here.
    void close(char bracket) {
        Level top = stack_.back();
        stack_.pop_back();
        // After the pop the size is the parent's depth, which lines the bracket up with the line
        // that opened the container. An empty container skips the break and comes out as [] or {}.
        if (!top.inlined && top.count > 0) newline(stack_.size());
        text_ += bracket;
    }
    void newline(size_t depth) {
        text_ += '\n';
        text_.append(2 * depth, ' ');
    }

    std::string text_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

void field(JsonOut& j, const char* name, int32_t v) {
    j.key(name);
    j.number(v);
}

// Writes count values on one line, as in "name": [4, 7]. The caller vouches for the length, as a
// pointer carries none.
void field(JsonOut& j, const char* name, const int32_t* v, int count) {
    j.key(name);
    j.beginArray();
    for (int i = 0; i < count; ++i) j.number(v[i]);
    j.endArray();
}

// Game texts are Windows-1252 in fixed arrays; the array size bounds the read even if the
// terminator were ever missing.
void cp1252Value(JsonOut& j, const char* text, size_t capacity) {
    char bounded[64];
    // Leaves room for the terminator: a 16-byte array may be read to its full 16 bytes, but one of
    // 64 or more is cut to 63.
    const size_t limit = capacity < sizeof bounded ? capacity : sizeof bounded - 1;
    size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    std::memcpy(bounded, text, n);
    bounded[n] = 0;
    // A Windows-1252 character takes at most three bytes in UTF-8 (the euro sign does), so 63
    // characters need up to 189 bytes plus the terminator.
    char utf8[3 * sizeof bounded + 1];
    cp1252ToUtf8(bounded, utf8, sizeof utf8);
    j.string(utf8);
}

// Takes the array by reference so that N is deduced from its declaration; a plain pointer would
// not compile here.
template <size_t N>
void textField(JsonOut& j, const char* name, const char (&text)[N]) {
    j.key(name);
    cp1252Value(j, text, N);
}

// Returns null for None, and for a value outside the enumeration, which writePlay turns into a
// JSON null.
const char* lossKindName(LossKind kind) {
    switch (kind) {
        case LossKind::TooManyMissed:
            return "TooManyMissed";
        case LossKind::TooManyDestroyed:
            return "TooManyDestroyed";
        case LossKind::NoLivesLeft:
            return "NoLivesLeft";
        case LossKind::None:
            break;
    }
    return nullptr;
}

void writeLoadout(JsonOut& j) {
    j.key("loadout");
    j.beginObject();
    field(j, "level", loadout.level);
    field(j, "score", loadout.score);
    field(j, "energy", loadout.energy);
    field(j, "lives", loadout.lives);
    field(j, "range", loadout.range);
    field(j, "rangeTarget", loadout.rangeTarget);
    field(j, "autofire", loadout.autofire, kWeaponCount);
    field(j, "shotCount", loadout.shotCount, kWeaponCount);
    field(j, "weapon", loadout.weapon);
    j.endObject();
}

void writeShip(JsonOut& j) {
    j.key("ship");
    j.beginObject();
    field(j, "x", ship.x);
    field(j, "y", ship.y);
    field(j, "xSpeed", ship.xSpeed);
    field(j, "ySpeed", ship.ySpeed);
    field(j, "dying", ship.dying);
    field(j, "wreckFrame", ship.wreckFrame);
    field(j, "protection", ship.protection);
    field(j, "collectWhileProtected", ship.collectWhileProtected);
    j.endObject();
}

void writePlay(JsonOut& j) {
    j.key("play");
    j.beginObject();
    field(j, "introRunning", play.introRunning);
    field(j, "introPhase", play.introPhase);
    field(j, "levelRunning", play.levelRunning);
    field(j, "levelWon", play.levelWon);
    field(j, "levelLost", play.levelLost);
    field(j, "levelOver", play.levelOver);
    const char* kind = lossKindName(play.lossReason.kind);
    j.key("lossReason");
    if (kind != nullptr)
        j.string(kind);
    else
        j.null();
    // The colour is written for the two kinds that concern one; for NoLivesLeft or no loss the key
    // stays, with null, whatever number the field holds.
    j.key("lossColour");
    if (play.lossReason.kind == LossKind::TooManyMissed ||
        play.lossReason.kind == LossKind::TooManyDestroyed)
        j.number(play.lossReason.colour);
    else
        j.null();
    field(j, "nextWave", play.nextWave);
    field(j, "nextPowerUp", play.nextPowerUp);
    field(j, "shotsInFlight", play.shotsInFlight);
    field(j, "objectCount", play.objectCount);
    field(j, "powerUpCount", play.powerUpCount);
    field(j, "backTextCount", play.backTextCount);
    textField(j, "scoreText", play.scoreText);
    textField(j, "livesText", play.livesText);
    field(j, "shipTouched", play.shipTouched);
    field(j, "powerUpTouched", play.powerUpTouched, kPowerUpSlots);
    j.endObject();
}

void writeLevel(JsonOut& j) {
    j.key("level");
    j.beginObject();
    j.key("colours");
    // Broken array of inline objects: one line per colour. No index is written, so the position in
    // the array identifies the entry.
    j.beginArray(false);
    for (const ColourQuota& q : activeLevel.colours) {
        j.beginObject(true);
        field(j, "share", q.share);
        field(j, "toDestroy", q.toDestroy);
        field(j, "maxDestroy", q.maxDestroy);
        field(j, "maxMiss", q.maxMiss);
        field(j, "destroyed", q.destroyed);
        textField(j, "destroyText", q.destroyText);
        textField(j, "missText", q.missText);
        j.key("countTexts");
        j.beginArray();
        // t must stay a reference to the array: taken by value it would decay to a pointer, and
        // sizeof would give the pointer's size instead of the text's capacity.
        for (const auto& t : q.countTexts) cp1252Value(j, t, sizeof t);
        j.endArray();
        j.endObject();
    }
    j.endArray();
    // Each gap becomes a pair, minimum first.
    const int32_t waveGap[2] = {activeLevel.waveGapMin, activeLevel.waveGapMax};
    const int32_t powerUpGap[2] = {activeLevel.puGapMin, activeLevel.puGapMax};
    field(j, "waveGap", waveGap, 2);
    field(j, "powerUpGap", powerUpGap, 2);
    j.endObject();
}

void writeLayout(JsonOut& j) {
    const ScreenLayout& l = screenLayout;
    j.key("layout");
    j.beginObject();
    field(j, "margin", l.margin);
    field(j, "rows", l.rows);
    field(j, "remainder", l.remainder);
    field(j, "visibleHeight", l.visibleHeight);
    field(j, "bufferHeight", l.bufferHeight);
    field(j, "fieldTop", l.fieldTop);
    field(j, "panelLeft", l.panelLeft);
    field(j, "panelWidth", l.panelWidth);
    field(j, "clientWidth", l.clientWidth);
    field(j, "clientHeight", l.clientHeight);
    field(j, "maximized", l.maximized);
    field(j, "colourRowTop", l.colourRowTop, 7);
    field(j, "pauseBoxTop", l.pauseBoxTop);
    j.endObject();
}

// Objects and power-ups share their slot and path; what the ball is differs: a colour, a kind.
template <typename Slot, int N>
void writePathSlots(JsonOut& j, const char* name, const Slot (&slots)[N], const char* ballName,
                    int32_t Slot::*ball) {
    // The member pointer picks the one field whose name differs between the slot types, and
    // ballName is the key it is written under.
    j.key(name);
    j.beginArray(false);
    for (int i = 0; i < N; ++i) {
        const Slot& s = slots[i];
        // State 0 marks a free slot, which is left out. The index is therefore written as "slot":
        // with slots 0 and 3 in use, the array has two entries, numbered 0 and 3.
        if (s.state == 0) continue;
        j.beginObject(true);
        field(j, "slot", i);
        field(j, "state", s.state);
        field(j, "type", s.type);
        field(j, "key", s.key);
        field(j, "tick", s.tick);
        field(j, "x", s.x);
        field(j, "y", s.y);
        field(j, "drawX", s.drawX);
        field(j, "drawY", s.drawY);
        field(j, "xMin", s.xMin);
        field(j, "xMax", s.xMax);
        field(j, "xSpeed", s.xSpeed);
        field(j, "fallSpeed", s.fallSpeed);
        field(j, "spin", s.spin);
        field(j, ballName, s.*ball);
        field(j, "xScale", s.xScale);
        field(j, "yScale", s.yScale);
        field(j, "timeScale", s.timeScale);
        j.endObject();
    }
    j.endArray();
}

void writeSlots(JsonOut& j) {
    j.key("shots");
    j.beginArray(false);
    for (int i = 0; i < kShotSlots; ++i) {
        const ShotSlot& s = shots[i];
        if (s.bullets == 0) continue;
        j.beginObject(true);
        field(j, "slot", i);
        field(j, "bullets", s.bullets);
        // All three positions are written whatever the bullet count is, so read them together with
        // "bullets".
        field(j, "bulletX", s.bulletX, 3);
        field(j, "y", s.y);
        field(j, "length", s.length);
        field(j, "animFrame", s.animFrame);
        field(j, "colourSet", s.colourSet);
        field(j, "weapon", s.weapon);
        field(j, "speed", s.speed);
        j.endObject();
    }
    j.endArray();

    writePathSlots(j, "objects", objects, "colour", &ObjectSlot::colour);
    writePathSlots(j, "powerUps", powerUps, "kind", &PowerUpSlot::kind);

    j.key("backTexts");
    j.beginArray(false);
    for (int i = 0; i < kBackTextSlots; ++i) {
        const BackTextSlot& s = backTexts[i];
        if (s.kind == 0) continue;
        j.beginObject(true);
        field(j, "slot", i);
        field(j, "kind", s.kind);
        field(j, "x", s.x);
        field(j, "y", s.y);
        field(j, "width", s.width);
        field(j, "height", s.height);
        field(j, "sheetX", s.sheetX);
        field(j, "sheetY", s.sheetY);
        j.endObject();
    }
    j.endArray();
}

}  // namespace

std::string jsonString(const char* utf8) {
    std::string out = "\"";
    for (const char* p = utf8; *p != 0; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    (void)std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string stateJson() {
    JsonOut j;
    j.beginObject();
    field(j, "frame", play.frame);
    field(j, "difficulty", difficulty);
    writeLoadout(j);
    writeShip(j);
    writePlay(j);
    writeLevel(j);
    writeLayout(j);
    writeSlots(j);
    j.endObject();
    // Added after the root is closed, when the stack is empty and the JSON text is complete.
    j.text() += '\n';
    return j.text();
}
