// Recorded games: what the window records, what the reader refuses, and what plays back.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "app/playback.h"
#include "fixtures/app_flow.h"
#include "fixtures/run_program.h"
#include "game/level_start.h"
#include "game/random.h"
#include "gfx/screen_layout.h"
#include "platform/joystick_host.h"
#include "store/high_scores.h"
#include "store/recording.h"

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

JoyPos stick{32768, 32768, 0};

void useFakeJoystick() {
    joystickHost.numDevs = [] { return 1u; };
    joystickHost.getPos = [](uint32_t, JoyPos* p) {
        *p = stick;
        return JOYERR_NOERROR;
    };
    joystickHost.getDevCaps = [](uint32_t, JoyCaps* c) {
        *c = JoyCaps{};
        c->xMax = c->yMax = 65535;
        return JOYERR_NOERROR;
    };
}

ProgramRun replay(const fs::path& file, const fs::path& scratch) {
    return runProgram({TOVRIN_SIM_PATH, "--sheet", std::string(TOVRIN_DATA_DIR) + "/TVGfx.dat",
                       "--play", file.string()},
                      scratch.string());
}

class Recorded : public AppFlow {
protected:
    void SetUp() override {
        AppFlow::SetUp();
        stick = {32768, 32768, 0};
        recordingCheckEvery = 1;
    }
    void TearDown() override {
        AppFlow::TearDown();
        recordingCheckEvery = 256;
        stopWindowPlayback(false);
    }
    fs::path lastGame() const { return dir / "state" / "letztes-spiel.tvr"; }
    // The window seeds the generator from the clock; the tests play the same game every time.
    void start() {
        writeSettings("[Tovrin]\nQuickHelp=0\n");
        startProgram();
        seedRandom(4711);
    }
    void tap(int32_t vk) {
        mainWindowProc(WM_KEYDOWN, vk, 0);
        mainWindowProc(WM_KEYUP, vk, 0);
    }
    void hold(int32_t vk, int32_t steps) {
        mainWindowProc(WM_KEYDOWN, vk, 0);
        frames(steps);
        mainWindowProc(WM_KEYUP, vk, 0);
    }
    void resume() { mainWindowProc(WM_KEYDOWN, 'P', 0); }
    void playUntilOver(int32_t limit) {
        for (int32_t i = 0; i < limit && gameRunning; ++i) frames(1);
    }

    // A game with every kind of event: taps and held keys, a weapon chosen, the cheats' OK, a
    // resize, the joystick, a restart, the level jump, a retry and the loss that ends it.
    void playEveryKindOfEvent() {
        useFakeJoystick();
        start();
        newGame();
        frames(3);
        tap(VK_ESCAPE);
        frames(2);
        hold(VK_LEFT, 12);
        tap(VK_SPACE);
        frames(3);
        hold(VK_SPACE, 30);
        queueHeadlessDialog(cheats_dialog::kTemplate,
                            {enterText(cheats_dialog::shotsEdit(2), "3"), clickItem(kIdOk)});
        mainWindowProc(WM_COMMAND, kCmdCheats, 0);
        resume();
        tap('2');
        frames(5);
        mainWindowProc(WM_SIZE, SIZE_RESTORED, makeLParam(560, 420));
        resume();
        hold(VK_RIGHT, 20);
        // A move by one pixel changes the margin, and with it the field's height.
        headlessWindow.x += 1;
        mainWindowProc(WM_MOVE, 0, makeLParam(headlessWindow.x, headlessWindow.y));
        resume();
        frames(5);
        mainWindowProc(WM_COMMAND, kCmdJoystick, 0);
        resume();
        stick = {65535, 0, 1};
        frames(10);
        stick = {32768, 32768, 0};
        frames(5);
        mainWindowProc(WM_COMMAND, kCmdKeyboard, 0);
        resume();
        headlessWindow.messageBoxAnswers.push_back(IDYES);
        mainWindowProc(WM_COMMAND, kCmdRestartLevel, 0);
        frames(3);
        tap(VK_ESCAPE);
        frames(3);
        queueHeadlessDialog(cheats_dialog::kTemplate, {enterText(cheats_dialog::kLevelEdit, "3"),
                                                       clickItem(cheats_dialog::kJump)});
        mainWindowProc(WM_COMMAND, kCmdCheats, 0);
        resume();
        tap(VK_ESCAPE);
        queueHeadlessDialog(game_over_dialog::kTemplate, {clickItem(game_over_dialog::kRetry)});
        queueHeadlessDialog(game_over_dialog::kTemplate,
                            {clickItem(game_over_dialog::kTitleScreen)});
        playUntilOver(5000);
    }
};

TEST_F(Recorded, EveryEventKindPlaysBackToTheSameStateEveryStep) {
    playEveryKindOfEvent();
    ASSERT_EQ(gameRunning, 0);
    Recording r;
    ASSERT_EQ(readRecording(lastGame().c_str(), r).problem, RecordingProblem::None);
    EXPECT_TRUE(r.finished);
    bool seen[static_cast<int>(RecordedKind::End) + 1] = {};
    for (const RecordedEvent& e : r.events) seen[static_cast<int>(e.kind)] = true;
    for (int k = 0; k <= static_cast<int>(RecordedKind::End); ++k)
        EXPECT_TRUE(seen[k]) << "no event of kind " << k;
    const std::string text = readText(lastGame());
    EXPECT_NE(text.find(" end lost 3 "), std::string::npos);
    EXPECT_NE(text.find(" cheats 1 "), std::string::npos);  // the jump
    EXPECT_NE(text.find(" resume 0 0 1 560 420 "), std::string::npos);

    // A check after every step: the first step that went another way would fail it.
    const ProgramRun run = replay(lastGame(), dir / "replay");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(" matches"), std::string::npos) << run.out;
}

TEST_F(Recorded, AChangedStepIsFoundAtThatStep) {
    playEveryKindOfEvent();
    std::string text = readText(lastGame());
    // The quick tap of fire is left out: the step it fired in differs.
    const std::size_t fire = text.find(" down fire\n");
    ASSERT_NE(fire, std::string::npos);
    const std::size_t lineStart = text.rfind('\n', fire) + 1;
    const int step = std::stoi(text.substr(lineStart, fire - lineStart));
    text.erase(lineStart, fire + 11 - lineStart);
    std::ofstream(dir / "changed.tvr", std::ios::binary) << text;
    const ProgramRun run = replay(dir / "changed.tvr", dir / "replay");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("from step " + std::to_string(step + 1) + " on"), std::string::npos)
        << run.err;
}

TEST_F(Recorded, QuittingCompletesTheRecording) {
    start();
    newGame();
    frames(10);
    tap(VK_ESCAPE);
    hold(VK_UP, 40);
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    mainWindowProc(WM_CLOSE, 0, 0);
    const std::string text = readText(lastGame());
    EXPECT_NE(text.find(" end quit 1 0 "), std::string::npos) << text;
    EXPECT_EQ(replay(lastGame(), dir / "replay").status, 0);
}

// SIGTERM, SIGINT and SIGHUP destroy the window, as the close does after its question.
TEST_F(Recorded, ASignalCompletesTheRecording) {
    start();
    newGame();
    frames(10);
    tap(VK_ESCAPE);
    hold(VK_LEFT, 30);
    windowHost.destroyWindow();
    const std::string text = readText(lastGame());
    EXPECT_NE(text.find(" end quit 1 0 "), std::string::npos) << text;
    EXPECT_EQ(replay(lastGame(), dir / "replay").status, 0);
}

TEST_F(Recorded, TheNextGameReplacesTheFileAndAWriteFailureLeavesTheGameAlone) {
    start();
    newGame();
    frames(5);
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    newGame();
    frames(5);
    // The first game was abandoned; the file now holds the second from its start.
    Recording r;
    ASSERT_EQ(readRecording(lastGame().c_str(), r).problem, RecordingProblem::None);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.events.front().step, 0);

    // A folder that cannot be written: the game runs as ever, without a recording.
    fs::remove_all(dir / "state");
    std::ofstream(dir / "state") << "a file where the folder should be";
    setStateDirectory((dir / "state" / "sub").string().c_str());
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    newGame();
    frames(20);
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(play.frame, 20);
    EXPECT_FALSE(recordingActive());
}

TEST_F(Recorded, WindowPlaybackShowsTheRecordedOutcomeWithTheGameCommandsGreyed) {
    playEveryKindOfEvent();
    const std::string text = readText(lastGame());
    const std::size_t end = text.rfind(" end lost 3 ");
    const std::string score = text.substr(end + 12, text.find(' ', end + 12) - end - 12);
    headlessWindow.messageBoxes.clear();
    ASSERT_TRUE(startWindowPlayback(lastGame().c_str()));
    EXPECT_EQ(gameRunning, 1);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdNewGame]);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdCheats]);
    EXPECT_TRUE(headlessWindow.menuEnabled[kCmdHighScores]);
    // The real keyboard does not steer, and a pause of the player's own changes nothing.
    frames(100);
    hold(VK_LEFT, 30);
    hold(VK_SPACE, 30);
    tap('3');
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    frames(10);
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    hold(VK_RIGHT, 30);
    playUntilOver(6000);
    ASSERT_FALSE(headlessWindow.messageBoxes.empty());
    EXPECT_EQ(headlessWindow.messageBoxes.back().text,
              "Ende der Aufnahme: Level 3, " + score + " Punkte.");
    EXPECT_TRUE(headlessWindow.menuEnabled[kCmdNewGame]);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdSaveGame]);
}

// The desktop activates the window just after it shows it; that first activation must not
// leave a playback waiting paused, while later ones pause it as they pause a game.
TEST_F(Recorded, APlaybackGoesOnAfterTheWindowsFirstActivationOnly) {
    playEveryKindOfEvent();
    ASSERT_TRUE(startWindowPlayback(lastGame().c_str()));
    mainWindowProc(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(gameClock.paused, 0);
    frames(20);
    mainWindowProc(WM_ACTIVATEAPP, 0, 0);
    mainWindowProc(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(gameClock.paused, 1);
    mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
}

// Without a window manager the window may never be activated at start; a pause that comes
// first must end the wait, or the next activation would resume a playback the player stopped.
TEST_F(Recorded, APauseBeforeTheFirstActivationEndsTheWaitForIt) {
    playEveryKindOfEvent();
    const std::pair<uint32_t, WParam> pauses[] = {{WM_ACTIVATEAPP, 0}, {WM_MENUSELECT, 0}};
    for (const auto& [message, wParam] : pauses) {
        ASSERT_TRUE(startWindowPlayback(lastGame().c_str()));
        frames(5);
        mainWindowProc(message, wParam, 0);
        mainWindowProc(WM_ACTIVATEAPP, 1, 0);
        EXPECT_EQ(gameClock.paused, 1) << message;
        mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
    }
}

// The window takes the recorded game's size, so the field is shown whole, without the resize
// stopping the playback; the player's own size comes back at its end.
TEST_F(Recorded, ThePlaybacksWindowTakesTheRecordedSizesAndGivesThePlayersBack) {
    playEveryKindOfEvent();
    mainWindowProc(WM_SIZE, SIZE_RESTORED, makeLParam(600, 500));
    static std::vector<std::pair<int32_t, int32_t>> asked;
    static void (*resize)(int32_t, int32_t);
    asked.clear();
    resize = windowHost.resizeClient;
    windowHost.resizeClient = [](int32_t w, int32_t h) {
        asked.emplace_back(w, h);
        resize(w, h);
    };
    ASSERT_TRUE(startWindowPlayback(lastGame().c_str()));
    frames(5);
    EXPECT_EQ(gameClock.paused, 0);
    EXPECT_EQ(screenLayout.clientWidth, 542);
    // The recorded game was resized to 560 x 420 on its way.
    for (int i = 0; i < 400 && asked.size() < 2; ++i) frames(1);
    frames(3);
    EXPECT_EQ(gameClock.paused, 0);
    mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{542, 388}, {560, 420}, {600, 500}};
    EXPECT_EQ(asked, expected);
    windowHost.resizeClient = resize;
}

TEST_F(Recorded, EscapeEndsThePlaybackAndAForeignFileChangesNothing) {
    playEveryKindOfEvent();
    ASSERT_TRUE(startWindowPlayback(lastGame().c_str()));
    frames(50);
    mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(gameRunning, 0);
    EXPECT_FALSE(playback.active);
    EXPECT_TRUE(headlessWindow.menuEnabled[kCmdNewGame]);

    std::ofstream(dir / "foreign.tvr") << "[Tovrin]\nGameSpeed=5\n";
    headlessWindow.messageBoxes.clear();
    const int32_t paints = headlessWindow.paints;
    EXPECT_FALSE(startWindowPlayback((dir / "foreign.tvr").c_str()));
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_NE(headlessWindow.messageBoxes[0].text.find("ist keine Aufnahme von Tovrin"),
              std::string::npos);
    EXPECT_EQ(gameRunning, 0);
    EXPECT_EQ(headlessWindow.paints, paints);
}

TEST_F(Recorded, AChangedEndSaysTheRecordingDoesNotFitThisVersion) {
    playEveryKindOfEvent();
    std::string text = readText(lastGame());
    text.replace(text.size() - 17, 16, "0123456789abcdef");
    // Without the checks of every step only the end tells.
    std::string withoutChecks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" check ") == std::string::npos) withoutChecks += line + "\n";
    std::ofstream(dir / "other.tvr", std::ios::binary) << withoutChecks;
    headlessWindow.messageBoxes.clear();
    ASSERT_TRUE(startWindowPlayback((dir / "other.tvr").c_str()));
    playUntilOver(6000);
    ASSERT_FALSE(headlessWindow.messageBoxes.empty());
    EXPECT_NE(headlessWindow.messageBoxes.back().text.find(
                  "Diese Aufnahme passt nicht zu dieser Version von Tovrin"),
              std::string::npos)
        << headlessWindow.messageBoxes.back().text;
}

TEST_F(Recorded, AKilledGameLeavesARecordingThatPlaysToItsLastStep) {
    recordingCheckEvery = 64;
    const fs::path file = lastGame();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        start();
        newGame();
        frames(2);
        tap(VK_ESCAPE);
        for (int32_t i = 0;; ++i) {
            mainWindowProc(i % 40 < 20 ? WM_KEYDOWN : WM_KEYUP, VK_LEFT, 0);
            tap(VK_SPACE);
            frames(1);
        }
    }
    // Killed at some point between its steps, once it has written a good part.
    struct stat st {};
    for (int i = 0; i < 2000 && (::stat(file.c_str(), &st) != 0 || st.st_size < 30000); ++i)
        ::usleep(5000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = readText(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    Recording r;
    ASSERT_EQ(parseRecording(text, r).problem, RecordingProblem::None);
    EXPECT_FALSE(r.finished);
    EXPECT_GT(r.lastStep, 100);
    const ProgramRun run = replay(file, dir / "replay");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.rfind("step " + std::to_string(r.lastStep) + " ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("cut short"), std::string::npos) << run.out;
}

// ---- The reader -----------------------------------------------------------------------------

const std::string kHeader =
    "tovrin-recording 1\n"
    "program 0.1\n"
    "random 853c49e6748fea9b\n"
    "difficulty 2\n"
    "loadout 0 0 9 4 64 64 0 0 0 0 0 0 0 2 0 0 0 0 0\n"
    "carry 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 244 0 0 0 0 0 0 0 0 0 0 -1 0 0 0 0\n";
const std::string kEvents =
    "0 resume 0 0 1 542 388 12 48 1\n"
    "3 down escape\n"
    "3 up escape\n"
    "10 joy 1 -1 1 1\n"
    "12 cheats 0 2 0 0 9 4 64 64 1 0 0 0 0 0 0 2 3 0 0 0 0\n"
    "256 check 0123456789abcdef\n"
    "300 restart\n"
    "400 retry\n"
    "500 end lost 1 0 0123456789abcdef\n";

struct BadFile {
    const char* name;
    std::string text;
    RecordingProblem problem;
    int32_t line;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(RecordingReader, ReadsAWholeRecording) {
    Recording r;
    ASSERT_EQ(parseRecording(kHeader + kEvents, r).problem, RecordingProblem::None);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.lastStep, 500);
    EXPECT_EQ(r.events.size(), 9u);
    EXPECT_EQ(r.start.random, 0x853c49e6748fea9bULL);
    EXPECT_EQ(r.start.loadout.shotCount[0], 2);
    EXPECT_EQ(r.start.carry[21], 244);
    EXPECT_EQ(r.events[4].values[2 + 13 + 1], 3);
}

// A saved game may hold any score, so the recording of a game begun from it must read back.
TEST(RecordingReader, TakesAnyScoreASavedGameCanBring) {
    Recording r;
    const std::string text = replaced(kHeader + kEvents, "loadout 0 0 9", "loadout 0 -5 9");
    ASSERT_EQ(parseRecording(text, r).problem, RecordingProblem::None);
    EXPECT_EQ(r.start.loadout.score, -5);
}

// A file of tiny lines under the size limit still cannot hold more events than the cap.
TEST(RecordingReader, RefusesMoreEventsThanTheCap) {
    std::string text = kHeader;
    for (std::size_t i = 0; i <= kMaxRecordingEvents; ++i) text += "0 retry\n";
    Recording r;
    const RecordingReadResult result = parseRecording(text, r);
    EXPECT_EQ(result.problem, RecordingProblem::Damaged);
    EXPECT_EQ(result.line, static_cast<int32_t>(7 + kMaxRecordingEvents)) << result.detail;
}

TEST(RecordingReader, RefusesBadFilesAndNamesTheLine) {
    const std::string good = kHeader + kEvents;
    const std::string longLine = "5 down " + std::string(300, 'x') + "\n";
    const BadFile cases[] = {
        {"Empty", "", RecordingProblem::NotARecording, 1},
        {"OtherText", "[Tovrin]\nGameSpeed=5\n", RecordingProblem::NotARecording, 1},
        {"ByteOrderMark", "\xEF\xBB\xBF" + good, RecordingProblem::NotARecording, 1},
        {"NoVersion", replaced(good, "recording 1", "recording x"), RecordingProblem::NotARecording,
         1},
        {"OtherVersion", replaced(good, "recording 1", "recording 2"),
         RecordingProblem::NewerFormat, 1},
        {"HeaderOutOfOrder",
         replaced(replaced(good, "random 853c49e6748fea9b\n", ""), "difficulty 2\n",
                  "difficulty 2\nrandom 853c49e6748fea9b\n"),
         RecordingProblem::Damaged, 3},
        {"ShortRandom", replaced(good, "random 853c", "random 3c"), RecordingProblem::Damaged, 3},
        {"LevelPastTheTable", replaced(good, "loadout 0 ", "loadout 100 "),
         RecordingProblem::Damaged, 5},
        {"CarryShort", replaced(good, " 0 0 0 0\n0 resume", " 0 0 0\n0 resume"),
         RecordingProblem::Damaged, 6},
        {"StepOutOfOrder", replaced(good, "300 restart", "200 restart"), RecordingProblem::Damaged,
         13},
        {"StepPastTheLimit", replaced(good, "500 end", "100000001 end"), RecordingProblem::Damaged,
         15},
        {"NegativeStep", replaced(good, "3 up", "-3 up"), RecordingProblem::Damaged, 9},
        {"LineTooLong", kHeader + longLine, RecordingProblem::Damaged, 7},
        {"UnknownEvent", replaced(good, "300 restart", "300 jump"), RecordingProblem::Damaged, 13},
        {"UnknownKey", replaced(good, "down escape", "down jump"), RecordingProblem::Damaged, 8},
        {"JoystickOutOfRange", replaced(good, "joy 1 -1 1 1", "joy 1 -2 1 1"),
         RecordingProblem::Damaged, 10},
        {"ClientTooLarge", replaced(good, "542 388", "542 99999"), RecordingProblem::Damaged, 7},
        {"NoSuchMargin", replaced(good, "388 12 48", "388 16 48"), RecordingProblem::Damaged, 7},
        {"AfterTheEnd", good + "501 down fire\n", RecordingProblem::Damaged, 16},
        {"WindowsLineEnds", replaced(good, "3 up escape\n", "3 up escape\r\n"),
         RecordingProblem::Damaged, 9},
        {"TrailingBlank", replaced(good, "300 restart\n", "300 restart \n"),
         RecordingProblem::Damaged, 13},
        {"DoubleBlank", replaced(good, "3 down escape", "3  down escape"),
         RecordingProblem::Damaged, 8},
        {"NumberTooLong", replaced(good, "end lost 1 0 ", "end lost 1 99999999999 "),
         RecordingProblem::Damaged, 15},
        {"NulByte", replaced(good, "restart", std::string("rest\0rt", 7)),
         RecordingProblem::Damaged, 13},
    };
    for (const BadFile& c : cases) {
        Recording r;
        const RecordingReadResult result = parseRecording(c.text, r);
        EXPECT_EQ(result.problem, c.problem) << c.name << ": " << result.detail;
        if (c.problem == RecordingProblem::Damaged) {
            EXPECT_EQ(result.line, c.line) << c.name;
        }
    }
}

// Cut anywhere: whatever ends inside a line or the header is damaged; cut at a line's end it
// is a game cut short that plays up to its last line.
TEST(RecordingReader, TruncationAnywhereIsDamagedOrEndsAtALine) {
    const std::string good = kHeader + kEvents;
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        Recording r;
        const RecordingReadResult result = parseRecording(cut, r);
        const bool atLine = n > 0 && cut.back() == '\n';
        const bool headerWhole = n >= kHeader.size();
        if (atLine && headerWhole) {
            EXPECT_EQ(result.problem, RecordingProblem::None) << n << ": " << result.detail;
            EXPECT_FALSE(r.finished) << n;
            EXPECT_EQ(r.lastStep, r.events.empty() ? 0 : r.events.back().step) << n;
        } else {
            EXPECT_NE(result.problem, RecordingProblem::None) << n;
        }
    }
}

TEST(RecordingReader, OnlyARegularFileIsRead) {
    const fs::path d = fs::path(TOVRIN_TEST_TMP) / "recording-reader";
    fs::remove_all(d);
    fs::create_directories(d);
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    Recording r;
    for (const fs::path& p : {d / "fifo", d, d / "missing"}) {
        const RecordingReadResult result = readRecording(p.c_str(), r);
        EXPECT_EQ(result.problem, RecordingProblem::CannotRead) << p;
    }
    const RecordingReadResult damaged{RecordingProblem::Damaged, 12, ""};
    EXPECT_EQ(recordingProblemText(damaged, "a\nb.tvr"),
              "Die Aufnahme „a?b.tvr“ ist beschädigt (Zeile 12) und kann nicht abgespielt werden.");
}

}  // namespace

namespace {

// The joystick game of tests/recordings: the window cannot be given a stick on the virtual
// screen, so it is played through the headless joystick table. With TOVRIN_RECORD_TO set it is
// written there (scripts/record-game.sh says when); otherwise it must play back as recorded.
TEST_F(Recorded, AJoystickGamePlaysBackAsRecorded) {
    recordingCheckEvery = 256;
    useFakeJoystick();
    writeSettings("[Tovrin]\nQuickHelp=0\nJoystick=1\n");
    startProgram();
    seedRandom(4711);
    newGame();
    frames(40);
    stick.buttons = 1;  // a button skips the intro's phases one by one
    frames(2);
    stick.buttons = 0;
    tap(VK_ESCAPE);
    for (int32_t i = 0; i < 30000 && gameRunning; ++i) {
        const int32_t phase = (i / 23) % 6;
        stick.x = phase < 2 ? 0 : phase < 3 ? 32768 : 65535;
        stick.y = (i / 97) % 3 == 0 ? 0 : (i / 97) % 3 == 1 ? 32768 : 65535;
        stick.buttons = (i % 5) < 2 ? 1 : 0;
        if (headlessDialogs.failures.empty() && i % 1000 == 999)
            queueHeadlessDialog(game_over_dialog::kTemplate,
                                {clickItem(game_over_dialog::kTitleScreen)});
        frames(1);
    }
    resetHeadlessDialogs();
    ASSERT_EQ(gameRunning, 0);
    Recording r;
    ASSERT_EQ(readRecording(lastGame().c_str(), r).problem, RecordingProblem::None);
    EXPECT_TRUE(r.finished);
    EXPECT_GT(
        std::count_if(r.events.begin(), r.events.end(),
                      [](const RecordedEvent& e) { return e.kind == RecordedKind::Joystick; }),
        100);
    EXPECT_EQ(replay(lastGame(), dir / "replay").status, 0);
    if (const char* to = std::getenv("TOVRIN_RECORD_TO"))
        fs::copy_file(lastGame(), to, fs::copy_options::overwrite_existing);
}

}  // namespace

namespace {

// Half an hour of steps (at the usual 48 ms a step) of a busier player than any: a key pressed
// or let go every third step, a quick tap of fire every ninth, the cheats now and then, a retry
// after every loss.
TEST_F(Recorded, AThirtyMinuteGameStaysWellUnderOneMegabyte) {
    recordingCheckEvery = 256;
    start();
    newGame();
    frames(3);
    tap(VK_ESCAPE);
    const int32_t keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE};
    bool retryQueued = false;
    for (int32_t i = 0; i < 37500 && gameRunning; ++i) {
        if (i % 3 == 0)
            mainWindowProc((i / 3) % 2 == 0 ? WM_KEYDOWN : WM_KEYUP, keys[(i / 6) % 5], 0);
        if (i % 9 == 0) tap(VK_SPACE);
        if (i % 2000 == 1999) {
            queueHeadlessDialog(cheats_dialog::kTemplate,
                                {enterText(cheats_dialog::kLivesEdit, "9"), clickItem(kIdOk)});
            mainWindowProc(WM_COMMAND, kCmdCheats, 0);
            resume();
        }
        if (play.levelLost && !retryQueued)
            queueHeadlessDialog(game_over_dialog::kTemplate, {clickItem(game_over_dialog::kRetry)});
        retryQueued = play.levelLost != 0;
        frames(1);
    }
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    mainWindowProc(WM_CLOSE, 0, 0);
    const auto size = fs::file_size(lastGame());
    std::printf("a 30-minute game: %ju bytes\n", static_cast<uintmax_t>(size));
    Recording r;
    ASSERT_EQ(readRecording(lastGame().c_str(), r).problem, RecordingProblem::None);
    EXPECT_GE(r.lastStep, 37500);
    EXPECT_LT(size, 1000u * 1000u / 2);
    EXPECT_EQ(replay(lastGame(), dir / "replay").status, 0);
}

}  // namespace

namespace {

// Two games enter the list: the first one's copy moves down a place when the second takes
// place 1 above it.
TEST_F(Recorded, AGameInTheHighScoresKeepsItsCopyWhichMovesWithTheList) {
    recordingCheckEvery = 256;
    start();
    const auto playAndEnter = [&](const char* name) {
        for (HighScoreEntry& e : highScores.entries)
            if (std::string(e.playerName) == "---") e.points = 0;
        newGame();
        frames(3);
        tap(VK_ESCAPE);
        mainWindowProc(WM_KEYDOWN, VK_SPACE, 0);
        for (int32_t i = 0; i < 4000 && loadout.score == 0; ++i) {
            mainWindowProc(WM_KEYDOWN, VK_SPACE, 0);
            tap(i % 40 < 20 ? VK_LEFT : VK_RIGHT);
            frames(1);
            mainWindowProc(WM_KEYUP, VK_SPACE, 0);
        }
        ASSERT_GT(loadout.score, 0);
        queueHeadlessDialog(game_over_dialog::kTemplate,
                            {clickItem(game_over_dialog::kTitleScreen)});
        queueHeadlessDialog(high_score_entry_dialog::kTemplate,
                            {enterText(high_score_entry_dialog::kNameEdit, name),
                             clickItem(high_score_entry_dialog::kYes)});
        queueHeadlessDialog(high_score_list_dialog::kTemplate, {clickItem(kIdOk)});
        // Lost by too many misses, later or sooner.
        playUntilOver(20000);
        ASSERT_EQ(gameRunning, 0);
    };
    playAndEnter("erste");
    const fs::path state = dir / "state";
    ASSERT_TRUE(fs::exists(state / "bestenliste-1.tvr"));
    const std::string first = readText(state / "bestenliste-1.tvr");
    EXPECT_EQ(first, readText(lastGame()));

    // The second game scores more than the first, or the list keeps the first on top.
    for (HighScoreEntry& e : highScores.entries) e.points = e.points > 0 ? 1 : 0;
    playAndEnter("zweite");
    EXPECT_EQ(readText(state / "bestenliste-1.tvr"), readText(lastGame()));
    EXPECT_EQ(readText(state / "bestenliste-2.tvr"), first);
    EXPECT_FALSE(fs::exists(state / "bestenliste-3.tvr"));
}

}  // namespace
