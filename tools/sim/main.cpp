// tovrin-sim: plays a level with no window. It runs the real level start, game steps and play
// screen drawing from a seed and a key script, then dumps the state as JSON and the last picture
// as PNG. Tests, level design and bug reports rely on its command line; keep it stable.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clock/frame_clock.h"
#include "clock/key_input.h"
#include "common/png_writer.h"
#include "game/game_shell.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "game/random.h"
#include "gfx/back_buffer.h"
#include "gfx/graphics_sheet.h"
#include "gfx/play_screen.h"
#include "gfx/screen_layout.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "res/window_size.h"
#include "sim/autopilot.h"
#include "sim/key_script.h"
#include "sim/soak.h"
#include "sim/state_json.h"
#include "store/recording.h"

#ifndef TOVRIN_DEFAULT_SHEET
// A build may define another path; it serves as the default in Options and is also printed by the
// help text.
#define TOVRIN_DEFAULT_SHEET "data/TVGfx.dat"
#endif

namespace {

// These values are part of the command line's contract and are described at the end of the help
// text; scripts may test for them.
constexpr int kExitOk = 0;
constexpr int kExitOutputFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInvariantBroken = 3;

enum class Until { Steps, Won, Lost, Over };

struct Options {
    std::string sheet = TOVRIN_DEFAULT_SHEET;
    uint32_t seed = 1;
    int32_t level = 1;
    int32_t difficulty = 2;
    int32_t clientWidth = kStartClientWidth;
    int32_t clientHeight = kStartClientHeight;
    int64_t steps = 0;
    std::string input;
    Until until = Until::Steps;
    std::string dump;
    std::string png;
    bool help = false;
    bool autopilot = false;
    bool invulnerable = false;
    int64_t soak = -1;  // steps of the soak; -1 = no soak
    std::string outcome;
    std::string play;
};

void printHelp() {
    std::printf(
        "Usage: tovrin-sim [options]\n"
        "\n"
        "Plays one level of Tovrin without a window: the real level start, game steps and\n"
        "play-screen drawing, with keys from a script. A new game is set up as the menu does it\n"
        "(random generator seeded, difficulty set, loadout reset, level started); nothing is\n"
        "paused and no level is ever finished, so the outcome stays visible in the dump.\n"
        "\n"
        "Options:\n"
        "  --sheet FILE        graphics file (default: %s)\n"
        "  --seed N            random seed, 0..4294967295 (default 1)\n"
        "  --level N           level to play, 1..100 (default 1)\n"
        "  --difficulty D      0 \"sehr leicht\" .. 4 \"sehr schwer\" (default 2)\n"
        "  --client WxH        window client size, 1..4096 each (default %dx%d; screen x 0)\n"
        "  --steps N           game steps to run, 0..2147483647 (default 0)\n"
        "  --input FILE        key script (below)\n"
        "  --until won|lost|over\n"
        "                      stop after the step in which the level was won, lost or is over;\n"
        "                      --steps stays the upper bound\n"
        "  --dump FILE         write the final state as JSON (UTF-8); '-' for standard output\n"
        "  --png FILE          write the visible play field of the last step as PNG, 320 wide and\n"
        "                      as high as the field; '-' for standard output. With --steps 0 the\n"
        "                      field is drawn once from the level's starting state.\n"
        "  --help              this text\n"
        "  --autopilot         the autopilot plays: it skips the intro and steers, fires and\n"
        "                      picks weapons from what it sees; in each step its keys come\n"
        "                      after the script's\n"
        "  --invulnerable      a test aid: the ship is kept protected as by an endless shield\n"
        "                      (it may still collect power-ups), so it never loses energy\n"
        "  --outcome FILE      write one line on how the level went: 'won STEP', 'lost STEP\n"
        "                      REASON COLOUR' or 'open STEP', where STEP is the number of game\n"
        "                      steps run up to and with the one that decided it (or all that\n"
        "                      ran), REASON is TooManyMissed, TooManyDestroyed or NoLivesLeft\n"
        "                      and COLOUR is green yellow orange red violet blue cyan or '-';\n"
        "                      '-' for standard output\n"
        "  --soak STEPS        instead of one level: the autopilot plays STEPS steps from a new\n"
        "                      game at --level on, the next level after a win, a retry after a\n"
        "                      loss and a new game after level 100, as the game's frame handler\n"
        "                      does; every invariant of the play state is checked after every\n"
        "                      step; a level lost five times in a row is given up, and a new\n"
        "                      game begins at the level after it. Prints one line of figures;\n"
        "                      --dump and --png show the last step. --invulnerable applies;\n"
        "                      --input, --steps and --until are not used.\n"
        "\n"
        "  --play FILE         replay a recorded game (.tvr) instead: its start state and events\n"
        "                      drive the rules across levels, retries and cheats as in the "
        "window.\n"
        "                      Prints 'step N level L score S hash H' for where it stopped and\n"
        "                      whether that matches the recording. --steps N stops after step N\n"
        "                      (0: play it all); --dump and --png show that step; --seed, "
        "--level,\n"
        "                      --difficulty, --client, --input and --until are not used.\n"
        "\n"
        "Key script: one event per line, 'STEP KEY down|up'. STEP counts game steps from 0; the\n"
        "event is applied right before that step, events of one step in file order. KEY is one of\n"
        "left right up down fire escape 1 2 3 4 5 6; the weapon keys 1..6 act only on 'down'.\n"
        "The events go through the window's key model: a 'down' and 'up' of one key at the same\n"
        "step is a tap that the step still sees, as a press shorter than a step in the game (an\n"
        "escape tap skips the intro, a fire tap fires one shot); the release takes effect after\n"
        "the step. '#' starts a comment; blank lines are ignored. Events at steps that are not\n"
        "run are never applied.\n"
        "\n"
        "A graphics file that is missing or not a usable 8-bit sheet is not an error: a warning\n"
        "goes to standard error and the run goes on with the plain background. The rules do not\n"
        "depend on the sheet, except where the ship's touches are tested pixel by pixel.\n"
        "\n"
        "Exit status: 0 on success (with --play: the replay matches the recording); 1 when the\n"
        "replay differs from the recording; 2 with a one-line message on standard error for a bad\n"
        "argument, an unreadable or malformed key script or a file --play cannot read; 1 when\n"
        "an output file cannot be written; 3 with a one-line message on standard error when\n"
        "the soak finds a broken invariant.\n",
        TOVRIN_DEFAULT_SHEET, static_cast<int>(kStartClientWidth),
        static_cast<int>(kStartClientHeight));
}

// A whole word of decimal digits, optionally signed, within [lo, hi].
bool parseNumber(const char* text, int64_t lo, int64_t hi, int64_t& out) {
    // The digits are checked by hand first because strtoll would skip leading blanks and accept
    // trailing text: " 5" and "5x" both fail here. On failure out is left alone.
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    for (const char* q = p; *q != 0; ++q)
        if (*q < '0' || *q > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno == ERANGE || *end != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseClient(const char* text, int32_t& width, int32_t& height) {
    // The first 'x' divides the word. In 640x480x2 the height part is 480x2, which then fails the
    // digit check.
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string w(text, x);
    int64_t wv, hv;
    // parseNumber allows a sign, which a size must not have, so both parts are tested for one
    // here. Reading x[1] is fine even when nothing follows the 'x', since it is then the
    // terminating zero.
    if (w.empty() || w[0] == '+' || w[0] == '-' || x[1] == '+' || x[1] == '-') return false;
    if (!parseNumber(w.c_str(), 1, 4096, wv) || !parseNumber(x + 1, 1, 4096, hv)) return false;
    // Both parts have passed by now, so a bad height does not leave a new width behind.
    width = static_cast<int32_t>(wv);
    height = static_cast<int32_t>(hv);
    return true;
}

// Fills options from the command line; on a bad argument returns false with the message.
bool parseArguments(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            o.help = true;
            continue;
        }
        if (opt == "--autopilot" || opt == "--invulnerable") {
            (opt == "--autopilot" ? o.autopilot : o.invulnerable) = true;
            continue;
        }
        static const char* const kWithValue[] = {
            "--sheet", "--seed", "--level", "--difficulty", "--client", "--steps", "--input",
            "--until", "--dump", "--png",   "--outcome",    "--soak",   "--play"};
        bool known = false;
        for (const char* k : kWithValue) known = known || opt == k;
        if (!known) {
            error = (opt.rfind('-', 0) == 0 ? "unknown option '" : "unexpected argument '") + opt +
                    "' (see --help)";
            return false;
        }
        if (i + 1 >= argc) {
            error = "option " + opt + " needs a value (see --help)";
            return false;
        }
        const char* value = argv[++i];
        int64_t n = 0;
        auto bad = [&](const char* what) {
            error = "option " + opt + ": '" + value + "' is not " + what;
            return false;
        };
        if (opt == "--sheet") {
            o.sheet = value;
        } else if (opt == "--seed") {
            if (!parseNumber(value, 0, UINT32_MAX, n)) return bad("a seed from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(n);
        } else if (opt == "--level") {
            if (!parseNumber(value, 1, kLevelCount, n)) return bad("a level from 1 to 100");
            o.level = static_cast<int32_t>(n);
        } else if (opt == "--difficulty") {
            if (!parseNumber(value, 0, 4, n)) return bad("a difficulty from 0 to 4");
            o.difficulty = static_cast<int32_t>(n);
        } else if (opt == "--client") {
            if (!parseClient(value, o.clientWidth, o.clientHeight))
                return bad("a size WxH with W and H from 1 to 4096");
        } else if (opt == "--steps") {
            if (!parseNumber(value, 0, INT32_MAX, n))
                return bad("a step count from 0 to 2147483647");
            o.steps = n;
        } else if (opt == "--input") {
            o.input = value;
        } else if (opt == "--until") {
            std::string v = value;
            if (v == "won")
                o.until = Until::Won;
            else if (v == "lost")
                o.until = Until::Lost;
            else if (v == "over")
                o.until = Until::Over;
            else
                return bad("one of won, lost, over");
        } else if (opt == "--dump") {
            o.dump = value;
        } else if (opt == "--png") {
            o.png = value;
        } else if (opt == "--outcome") {
            o.outcome = value;
        } else if (opt == "--play") {
            o.play = value;
        } else if (opt == "--soak") {
            if (!parseNumber(value, 0, INT64_MAX, n)) return bad("a step count from 0 up");
            o.soak = n;
        }
        if (std::string(value).empty() &&
            (opt == "--sheet" || opt == "--input" || opt == "--dump" || opt == "--png" ||
             opt == "--outcome" || opt == "--play")) {
            error = "option " + opt + " needs a file name (see --help)";
            return false;
        }
    }
    if (o.dump == "-" && o.png == "-") {
        error = "--dump - and --png - cannot both go to standard output";
        return false;
    }
    const int toStdout =
        (o.dump == "-") + (o.png == "-") + (o.outcome == "-") + (o.soak >= 0) + !o.play.empty();
    if (toStdout > 1) {
        error =
            "only one of --dump -, --png -, --outcome -, --soak and --play can use standard output";
        return false;
    }
    return true;
}

// Messages name what the user gave; a control byte in it must not split the one line.
void printMessage(const std::string& text) {
    std::string line = "tovrin-sim: ";
    // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative,
    // compare below 0x20 and turn into question marks.
    for (char c : text) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Looks at the state the last step left behind. With Until::Steps it stays false, so the step
// count alone ends the run.
bool untilReached(Until until) {
    switch (until) {
        case Until::Won:
            return play.levelWon == 1;
        case Until::Lost:
            return play.levelLost == 1;
        case Until::Over:
            return play.levelOver == 1;
        case Until::Steps:
            break;
    }
    return false;
}

// How the level went: decided in the step that won or lost it.
struct Outcome {
    // While decided is false, step is the number of steps run so far; afterwards it stays at the
    // step that decided the level. The initial values give "open 0" when no step is run.
    bool decided = false;
    bool won = false;
    int64_t step = 0;
    LossReason reason{LossKind::None, 0};
};

// To be called after each step with the count that includes that step. If the level is won in step
// 300 and the run goes on to 500, the result stays at 300, because the first line returns once the
// level is decided; without a decision it ends as 500.
void noteOutcome(Outcome& out, int64_t stepsRun) {
    if (out.decided) return;
    out.step = stepsRun;
    if (!play.levelWon && !play.levelLost) return;
    out.decided = true;
    out.won = play.levelLost == 0;  // won and lost in one step counts as lost
    // Copied for a win as well, but outcomeLine reads it only for a loss.
    out.reason = play.lossReason;
}

// Builds the single line for --outcome, such as "open 500", "won 300" or, for a loss with colour
// index 3, "lost 812 TooManyMissed red".
std::string outcomeLine(const Outcome& out) {
    static const char* const kColourNames[kColourCount] = {"green",  "yellow", "orange", "red",
                                                           "violet", "blue",   "cyan"};
    std::string line = !out.decided ? "open" : out.won ? "won" : "lost";
    line += ' ' + std::to_string(out.step);
    if (out.decided && !out.won) {
        const LossKind kind = out.reason.kind;
        line += kind == LossKind::TooManyMissed      ? " TooManyMissed"
                : kind == LossKind::TooManyDestroyed ? " TooManyDestroyed"
                                                     : " NoLivesLeft";
        const int32_t c = out.reason.colour;
        // A colour is named only for the two quota losses. The range test comes before the table
        // is read, so an index outside it gives '-' as well.
        line += kind != LossKind::NoLivesLeft && c >= 0 && c < kColourCount
                    ? std::string(" ") + kColourNames[c]
                    : std::string(" -");
    }
    return line + "\n";
}

// A file goes to a temporary file beside the target and is renamed into place: a failed write
// leaves whatever is at the target as it was (a read-only file, a directory, a device node) and
// removes nothing but its own temporary file. /dev/stdout, /dev/null and pipes are written as
// they are.
bool writeBytes(const std::string& path, const void* data, size_t size) {
    // stdout is buffered, so fwrite can succeed although the bytes cannot be delivered; the flush
    // brings such an error out while it can still change the exit status.
    if (path == "-") return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
    return writeOutputFile(path.c_str(), data, size);
}

// The visible field: buffer lines fieldTop .. fieldTop + visibleHeight - 1, through the palette.
std::vector<uint8_t> encodeField() {
    const int32_t h = screenLayout.visibleHeight;
    // The cast makes the whole product size_t arithmetic; every pixel takes three bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(kBufferWidth) * h * 3);
    uint8_t* out = rgb.data();
    for (int32_t row = 0; row < h; ++row) {
        // The address is asked for anew in every row, so nothing here depends on how the buffer's
        // rows follow each other in memory. Each byte of a row is an index into the palette.
        const uint8_t* line = bufferPixel(0, screenLayout.fieldTop + row);
        for (int32_t x = 0; x < kBufferWidth; ++x) {
            const PaletteEntry& e = gamePalette.entries[line[x]];
            *out++ = e.red;
            *out++ = e.green;
            *out++ = e.blue;
        }
    }
    return encodePngRgb(rgb.data(), kBufferWidth, h);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseArguments(argc, argv, o, error)) {
        printMessage(error);
        return kExitUsage;
    }
    if (o.help) {
        printHelp();
        return kExitOk;
    }
    std::vector<KeyEvent> events;
    if (!o.input.empty() && !readKeyScript(o.input.c_str(), events, error)) {
        printMessage(error);
        return kExitUsage;
    }

    // As the program starts: the graphics file, then the layout and buffer of the first size.
    std::vector<uint8_t> sheet;
    readRegularFile(o.sheet.c_str(), kSheetMaxFileSize, sheet);
    if (LoadGraphicsSheetFromMemory(sheet.data(), sheet.size()) != SheetLoadResult::Loaded)
        printMessage("warning: cannot use graphics file '" + o.sheet +
                     "' (missing or not an 8-bit sheet); the field shows the plain background");
    computeScreenLayout(o.clientWidth, o.clientHeight, 0);
    rebuildBackBuffer();
    playScreenView = PlayScreenView{};

    // The key model reads keys only while the clock runs.
    resetGameClock();
    gameClock.paused = 0;

    Recording recording;
    bool replayDiffers = false;
    if (!o.play.empty()) {
        const RecordingReadResult r = readRecording(o.play.c_str(), recording);
        if (r.problem != RecordingProblem::None) {
            printMessage("cannot play '" + o.play + "': " + r.detail);
            return kExitUsage;
        }
    } else {
        // A new game as the menu starts it.
        seedRandom(o.seed);
        difficulty = o.difficulty;
        resetLoadout();
        startLevel(o.level - 1);
    }

    size_t next = 0;
    int64_t stepsRun = 0;
    Outcome outcome;
    bool soakBroken = false;
    if (o.soak >= 0) {
        SoakFigures f;
        std::string message;
        const auto started = std::chrono::steady_clock::now();
        soakBroken = !runSoak(o.soak, o.level, o.invulnerable, f, message);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        stepsRun = f.steps;
        if (soakBroken) {
            printMessage("soak: " + message);
        } else {
            std::printf(
                "soak: %lld steps, %d games, %d level starts, %d won, %d lost (%d missed, %d "
                "destroyed, %d no lives), highest level %d, %d games completed, %d given up, "
                "%.1f s\n",
                static_cast<long long>(f.steps), f.games, f.levelStarts, f.wins, f.losses,
                f.lossesBy[static_cast<int>(LossKind::TooManyMissed)],
                f.lossesBy[static_cast<int>(LossKind::TooManyDestroyed)],
                f.lossesBy[static_cast<int>(LossKind::NoLivesLeft)], f.highestLevel,
                f.completedGames, f.gamesGivenUp, seconds);
            std::fflush(stdout);
        }
    } else if (!o.play.empty()) {
        playback.applyClientSize = [](int32_t w, int32_t h, int32_t margin) {
            if (w == screenLayout.clientWidth && h == screenLayout.clientHeight &&
                margin == screenLayout.margin)
                return;
            computeScreenLayout(w, h, screenXForMargin(margin));
            rebuildBackBuffer();
        };
        gameShell.pollJoystick = playbackPollJoystick;
        gameShell.showGameOver = playbackGameOverChoice;
        playbackBegin(recording);
        while (!playback.ended && (o.steps == 0 || playback.step < o.steps)) playbackFrame(false);
        stepsRun = playback.step;
        const bool atEnd = playback.ended;
        replayDiffers = playback.firstMismatch >= 0 || (atEnd && !playback.endMatches);
        std::printf("step %lld level %d score %d hash %016llx%s\n",
                    static_cast<long long>(playback.step), static_cast<int>(loadout.level + 1),
                    static_cast<int>(loadout.score),
                    static_cast<unsigned long long>(playStateHash()),
                    replayDiffers        ? " differs"
                    : !atEnd             ? " so far as recorded"
                    : recording.finished ? " matches"
                                         : " matches (the recording was cut short)");
        std::fflush(stdout);
        if (playback.firstMismatch >= 0)
            printMessage("the replay differs from the recording from step " +
                         std::to_string(playback.firstMismatch) + " on");
    } else {
        if (o.autopilot) autopilotReset();
        for (int64_t step = 0; step < o.steps; ++step) {
            while (next < events.size() && events[next].step == step) applyKeyEvent(events[next++]);
            if (o.autopilot) autopilotStep();
            if (o.invulnerable) keepShipInvulnerable();
            gameStep();
            keysSeenByStep();
            ++stepsRun;
            noteOutcome(outcome, stepsRun);
            if (untilReached(o.until)) break;
        }
    }

    if (!o.outcome.empty() && o.soak < 0) {
        const std::string line = outcomeLine(outcome);
        if (!writeBytes(o.outcome, line.data(), line.size())) {
            printMessage("cannot write the outcome to '" + o.outcome + "'");
            return kExitOutputFailed;
        }
    }

    if (!o.dump.empty()) {
        std::string json = stateJson();
        if (!writeBytes(o.dump, json.data(), json.size())) {
            printMessage("cannot write the dump to '" + o.dump + "'");
            return kExitOutputFailed;
        }
    }
    if (!o.png.empty()) {
        // Without a step nothing has been drawn yet; the intro draws no touches, so the dump
        // above is the same either way.
        if (stepsRun == 0) DrawPlayScreen();
        std::vector<uint8_t> png = encodeField();
        if (png.empty() || !writeBytes(o.png, png.data(), png.size())) {
            printMessage("cannot write the picture to '" + o.png + "'");
            return kExitOutputFailed;
        }
    }
    if (replayDiffers) return kExitOutputFailed;
    return soakBroken ? kExitInvariantBroken : kExitOk;
}
