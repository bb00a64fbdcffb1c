#include <cerrno>
#include <cstring>

#include "game/level_table.h"
#include "platform/regular_file.h"
#include "store/recording.h"
#include "store/recording_fields.h"

using namespace recording_fields;

namespace {

struct LineReader {
    std::string_view rest;
    std::string_view word;
    bool next() {
        if (rest.empty()) return false;
        const std::size_t space = rest.find(' ');
        word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        return !word.empty();
    }
    bool number(int64_t lo, int64_t hi, int64_t& out) {
        if (!next()) return false;
        std::size_t i = word[0] == '-' ? 1 : 0;
        if (i == word.size() || word.size() - i > 11) return false;
        int64_t v = 0;
        for (; i < word.size(); ++i) {
            if (word[i] < '0' || word[i] > '9') return false;
            v = v * 10 + (word[i] - '0');
        }
        if (word[0] == '-') v = -v;
        if (v < lo || v > hi) return false;
        out = v;
        return true;
    }
    bool number32(int32_t lo, int32_t hi, int32_t& out) {
        int64_t v = 0;
        if (!number(lo, hi, v)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    bool any32(int32_t& out) { return number32(INT32_MIN, INT32_MAX, out); }
    bool hex(uint64_t& out) {
        if (!next() || word.size() != 16) return false;
        uint64_t v = 0;
        for (char c : word) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v << 4 | static_cast<uint64_t>(d);
        }
        out = v;
        return true;
    }
    bool done() const { return rest.empty(); }
};

RecordingReadResult damaged(int32_t line, const std::string& detail) {
    return {RecordingProblem::Damaged, line, "line " + std::to_string(line) + ": " + detail};
}

bool parseEvent(LineReader& r, RecordedEvent& e) {
    const std::string_view kind = r.word;
    int32_t* v = e.values;
    if (kind == "down" || kind == "up") {
        e.kind = kind == "down" ? RecordedKind::KeyDown : RecordedKind::KeyUp;
        if (!r.next()) return false;
        for (int k = 0; k < kKeyCount; ++k)
            if (r.word == kKeyNames[k]) {
                v[0] = k;
                return r.done();
            }
        return false;
    }
    if (kind == "resume") {
        e.kind = RecordedKind::Resume;
        return r.number32(0, 1, v[0]) && r.number32(0, 1, v[1]) && r.number32(0, 1, v[2]) &&
               r.number32(1, 4096, v[3]) && r.number32(1, 4096, v[4]) && r.number32(12, 15, v[5]) &&
               r.number32(1, 1000, v[6]) && r.number32(1, 1000, v[7]) && r.done();
    }
    if (kind == "joy") {
        e.kind = RecordedKind::Joystick;
        return r.number32(0, 1, v[0]) && r.number32(-1, 1, v[1]) && r.number32(-1, 1, v[2]) &&
               r.number32(0, 1, v[3]) && r.done();
    }
    if (kind == "cheats") {
        e.kind = RecordedKind::Cheats;
        if (!r.number32(0, 1, v[0]) || !r.number32(0, 4, v[1])) return false;
        for (int i = 0; i < kLoadoutValues; ++i)
            if (!r.any32(v[2 + i])) return false;
        return loadoutSane(v + 2) && r.done();
    }
    if (kind == "restart" || kind == "retry") {
        e.kind = kind == "restart" ? RecordedKind::Restart : RecordedKind::Retry;
        return r.done();
    }
    if (kind == "check") {
        e.kind = RecordedKind::Check;
        return r.hex(e.hash) && r.done();
    }
    if (kind == "end") {
        e.kind = RecordedKind::End;
        if (!r.next()) return false;
        v[0] = -1;
        for (int k = 0; k < 4; ++k)
            if (r.word == kEndNames[k]) v[0] = k;
        return v[0] >= 0 && r.number32(1, kLevelCount, v[1]) && r.any32(v[2]) && r.hex(e.hash) &&
               r.done();
    }
    return false;
}

}  // namespace

RecordingReadResult parseRecording(std::string_view text, Recording& out) {
    out = Recording{};
    constexpr std::string_view kMagic = "tovrin-recording ";
    if (text.substr(0, kMagic.size()) != kMagic)
        return {RecordingProblem::NotARecording, 1, "not a Tovrin recording"};
    if (!text.empty() && text.back() != '\n') {
        int32_t lines = 1;
        for (char c : text) lines += c == '\n';
        return damaged(lines, "the last line is cut off");
    }
    int32_t lineNumber = 0;
    std::size_t pos = 0;
    int64_t lastStep = 0;
    bool ended = false;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.size() > kMaxRecordingLine) return damaged(lineNumber, "line too long");
        if (!line.empty() && (line.front() == ' ' || line.back() == ' '))
            return damaged(lineNumber, "a blank at the start or the end of the line");
        LineReader r{line, {}};
        if (lineNumber == 1) {
            r.next();
            int64_t format = 0;
            if (!r.number(0, INT32_MAX, format) || !r.done())
                return {RecordingProblem::NotARecording, 1, "not a Tovrin recording"};
            if (format != kRecordingFormat)
                return {RecordingProblem::NewerFormat, 1,
                        "recording format " + std::to_string(format) + " is not known here"};
            continue;
        }
        if (!r.next()) return damaged(lineNumber, "empty line");
        const std::string_view word = r.word;
        bool ok = true;
        RecordingStart& s = out.start;
        switch (lineNumber) {
            case 2:
                ok = word == "program" && !r.done();
                s.program = std::string(r.rest);
                for (char c : s.program) ok = ok && static_cast<unsigned char>(c) >= 0x20;
                break;
            case 3:
                ok = word == "random" && r.hex(s.random) && r.done();
                break;
            case 4:
                ok = word == "difficulty" && r.number32(0, 4, s.difficulty) && r.done();
                break;
            case 5: {
                int32_t v[kLoadoutValues];
                ok = word == "loadout";
                for (int i = 0; ok && i < kLoadoutValues; ++i) ok = r.any32(v[i]);
                ok = ok && r.done() && loadoutSane(v);
                if (ok) valuesToLoadout(v, s.loadout);
                break;
            }
            case 6:
                ok = word == "carry";
                for (int i = 0; ok && i < kCarryCount; ++i) ok = r.any32(s.carry[i]);
                ok = ok && r.done();
                break;
            default: {
                if (ended) return damaged(lineNumber, "a line after the end");
                int64_t step = 0;
                r.rest = line;
                if (!r.number(0, kMaxRecordingStep, step))
                    return damaged(lineNumber, "a step number from 0 to 100000000 expected");
                if (step < lastStep) return damaged(lineNumber, "step out of order");
                if (!r.next()) return damaged(lineNumber, "an event expected");
                RecordedEvent e{};
                e.step = static_cast<int32_t>(step);
                if (!parseEvent(r, e)) return damaged(lineNumber, "not an event of this format");
                lastStep = step;
                ended = e.kind == RecordedKind::End;
                if (out.events.size() == kMaxRecordingEvents)
                    return damaged(lineNumber, "more than 1000000 events");
                out.events.push_back(e);
                break;
            }
        }
        if (!ok) return damaged(lineNumber, "not the header line this format has here");
    }
    if (lineNumber < 6) return damaged(lineNumber + 1, "the header is incomplete");
    out.finished = ended;
    out.lastStep = static_cast<int32_t>(lastStep);
    return {};
}

RecordingReadResult readRecording(const char* path, Recording& out) {
    std::vector<uint8_t> bytes;
    const ReadFileResult r = readRegularFile(path, kMaxRecordingBytes, bytes);
    if (r == ReadFileResult::TooLarge) return {RecordingProblem::Damaged, 0, "larger than 64 MiB"};
    if (r != ReadFileResult::Ok) {
        const int why = errno;
        return {RecordingProblem::CannotRead, 0,
                why == EINVAL ? "not a regular file" : std::strerror(why)};
    }
    return parseRecording(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
}

std::string recordingProblemText(const RecordingReadResult& result, const char* path) {
    std::string name;
    for (const char* p = path; *p != 0 && name.size() < 200; ++p)
        name += static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F ? '?' : *p;
    const std::string quoted = "„" + name + "“";
    switch (result.problem) {
        case RecordingProblem::None:
            return {};
        case RecordingProblem::CannotRead:
            return "Kann die Aufnahme " + quoted + " nicht lesen.";
        case RecordingProblem::NotARecording:
            return "Die Datei " + quoted + " ist keine Aufnahme von Tovrin.";
        case RecordingProblem::NewerFormat:
            return "Die Aufnahme " + quoted +
                   " stammt aus einer anderen Version von Tovrin und kann mit dieser nicht "
                   "abgespielt werden.";
        case RecordingProblem::Damaged:
            break;
    }
    return "Die Aufnahme " + quoted + " ist beschädigt" +
           (result.line > 0 ? " (Zeile " + std::to_string(result.line) + ")" : std::string()) +
           " und kann nicht abgespielt werden.";
}
