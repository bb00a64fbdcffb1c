// The real program, started as a player starts it: it comes up, stays up, ends on the signals a
// desktop or a terminal sends as if its window were closed (saving what it saves then), and
// ends with one line of its own when there is no display.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/run_program.h"

namespace fs = std::filesystem;

namespace {

// Waits up to `seconds` for the child; true with its status when it ended.
bool waitFor(pid_t pid, double seconds, int* status) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void endChild(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

struct Env {
    const char* name;
    const char* value;  // null: unset
};

// The game with its settings in `config`, standard error into `errFile`, allowed to write no
// file beyond `fileLimit` bytes, `play` a recording.
pid_t startGame(const fs::path& config, const std::vector<Env>& env, const fs::path& errFile,
                rlim_t fileLimit = RLIM_INFINITY, const char* program = TOVRIN_GAME_PATH,
                const char* play = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (fileLimit != RLIM_INFINITY) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileLimit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const Env& e : env) {
            if (e.value != nullptr)
                setenv(e.name, e.value, 1);
            else
                unsetenv(e.name);
        }
        if (!errFile.empty()) (void)!freopen(errFile.c_str(), "w", stderr);
        if (play != nullptr)
            execl(program, "tovrin", "--play", play, static_cast<char*>(nullptr));
        else
            execl(program, "tovrin", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

fs::path freshConfig(const std::string& name) {
    fs::path config = fs::path(TOVRIN_TEST_TMP) / name;
    fs::remove_all(config);
    fs::create_directories(config);
    std::ofstream(config / "Quenmar.ini") << "[Tovrin]\nQuickHelp=0\n";
    return config;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProgramStart, EndsOnTheDesktopsSignalsAsIfItsWindowWereDestroyed) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path config = freshConfig("program-start");
        const pid_t pid = startGame(config, {}, {});
        ASSERT_GT(pid, 0);
        int status = 0;
        // Still there after a second and a half: the window is up and waiting for the player.
        ASSERT_FALSE(waitFor(pid, 1.5, &status)) << "the game ended by itself, status " << status;
        kill(pid, sig);
        const bool ended = waitFor(pid, 5.0, &status);
        endChild(pid);
        ASSERT_TRUE(ended) << "the signal did not end the game";
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of ending";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The settings were written as at the end of every run: all keys, not only the one given.
        const std::string ini = readAll(config / "Quenmar.ini");
        EXPECT_NE(ini.find("GameSpeed="), std::string::npos) << ini;
        EXPECT_NE(ini.find("QuickHelp=0"), std::string::npos) << ini;
    }
}

// Under a file-size limit too small for the settings, the save at the end fails as a write does
// (the file stays as it was) and the game still ends as it should, not by SIGXFSZ.
TEST(ProgramStart, AFileSizeLimitFailsTheSaveButNotTheGame) {
    const fs::path config = freshConfig("program-file-limit");
    const std::string before = readAll(config / "Quenmar.ini");
    const pid_t pid = startGame(config, {}, {}, 40);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_FALSE(waitFor(pid, 1.5, &status)) << "the game ended by itself, status " << status;
    kill(pid, SIGTERM);
    const bool ended = waitFor(pid, 5.0, &status);
    endChild(pid);
    ASSERT_TRUE(ended) << "SIGTERM did not end the game";
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by " << strsignal(WTERMSIG(status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readAll(config / "Quenmar.ini"), before);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(config)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Quenmar.ini"});  // no temporary file left
}

// A playback runs at the recorded speed; a signal during it still saves the player's own.
TEST(ProgramStart, ASignalDuringAPlaybackSavesThePlayersOwnSettings) {
    const fs::path config = freshConfig("program-start-playback");
    std::ofstream(config / "Quenmar.ini")
        << "[Tovrin]\nQuickHelp=0\nGameSpeedMS=20\nGameSpeedUT=2\n";
    const std::string recording = std::string(TOVRIN_SOURCE_DIR) + "/tests/recordings/lost.tvr";
    const pid_t pid = startGame(config, {}, {}, RLIM_INFINITY, TOVRIN_GAME_PATH, recording.c_str());
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_FALSE(waitFor(pid, 2.0, &status)) << "the game ended by itself, status " << status;
    kill(pid, SIGTERM);
    const bool ended = waitFor(pid, 5.0, &status);
    endChild(pid);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string ini = readAll(config / "Quenmar.ini");
    EXPECT_NE(ini.find("GameSpeedMS=20"), std::string::npos) << ini;
    EXPECT_NE(ini.find("GameSpeedUT=2"), std::string::npos) << ini;
}

TEST(ProgramStart, WithoutADisplayOneGermanLineAndStatusOne) {
    struct Case {
        const char* what;
        const char* display;
    };
    for (Case c : {Case{"no DISPLAY", nullptr}, Case{"a display nobody serves", ":397"}}) {
        SCOPED_TRACE(c.what);
        const fs::path config = freshConfig("program-start-nodisplay");
        const fs::path err = config / "stderr.txt";
        const pid_t pid = startGame(
            config,
            {{"QT_QPA_PLATFORM", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"DISPLAY", c.display}},
            err);
        ASSERT_GT(pid, 0);
        int status = 0;
        const bool ended = waitFor(pid, 10.0, &status);
        endChild(pid);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(WIFEXITED(status)) << "aborted, signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string text = readAll(err);
        EXPECT_EQ(text.rfind("Tovrin: ", 0), 0u) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        EXPECT_NE(text.find("Bildschirm"), std::string::npos) << text;
    }
}

// A program on PATH, or empty.
std::string onPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path p = fs::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

TEST(ProgramStart, LostDisplayEndsWithStatusOne) {
    const std::string xvfb = onPath("Xvfb");
    const std::string xwininfo = onPath("xwininfo");
    if (xvfb.empty() || xwininfo.empty()) GTEST_SKIP() << "no Xvfb or xwininfo";
    // A display nobody else's server holds (on a shared machine any fixed one may be taken).
    int number = 400 + getpid() % 300;
    while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
    char display[20];
    std::snprintf(display, sizeof display, ":%d", number);
    const pid_t server = fork();
    if (server == 0) {
        (void)!freopen("/dev/null", "w", stderr);
        execl(xvfb.c_str(), "Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(server, 0);
    const std::string probe = xwininfo + " -display " + display + " -name Tovrin >/dev/null 2>&1";
    const std::string serverUp = xwininfo + " -display " + display + " -root >/dev/null 2>&1";
    for (int i = 0; i < 100 && std::system(serverUp.c_str()) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const fs::path config = freshConfig("program-start-lost");
    // The toolkit ends with exit(1) and frees nothing then: no leak check for that end.
    const pid_t pid = startGame(
        config,
        {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"LSAN_OPTIONS", "detect_leaks=0"}},
        config / "err.txt");
    // The display goes away once the game's window is on it.
    bool shown = false;
    int status = 0;
    for (int i = 0; i < 200 && !shown && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        shown = std::system(probe.c_str()) == 0;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (shown) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Gone at once, as a crashed server or a broken network is; its files go with it.
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    fs::remove("/tmp/.X" + std::to_string(number) + "-lock");
    fs::remove("/tmp/.X11-unix/X" + std::to_string(number));
    const bool ended = shown && waitFor(pid, 10.0, &status);
    endChild(pid);
    ASSERT_TRUE(shown) << "the game's window did not come up on the display";
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace

// The options answer without a display and start no window.
TEST(ProgramStart, OptionsAnswerWithoutADisplay) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* outFirstLine;  // null: nothing on stdout
        const char* errFirstLine;  // null: nothing on stderr
    };
    const std::string version = "Tovrin " TOVRIN_VERSION;
    const Case cases[] = {
        {{"--help"}, 0, "Aufruf: tovrin [OPTION]", nullptr},
        {{"-h"}, 0, "Aufruf: tovrin [OPTION]", nullptr},
        {{"--version"}, 0, version.c_str(), nullptr},
        {{"--version", "--bogus"}, 0, version.c_str(), nullptr},
        {{"--bogus"}, 2, nullptr, "Tovrin: unbekannte Option „--bogus“"},
        {{"--help=2"}, 2, nullptr, "Tovrin: die Option „--help“ nimmt keinen Wert"},
        {{"spiel.tvs"}, 2, nullptr, "Tovrin: unerwartetes Argument „spiel.tvs“"},
        {{"--play"}, 2, nullptr, "Tovrin: die Option „--play“ braucht einen Wert"},
        {{"--play=x.tvr", "--bogus"}, 2, nullptr, "Tovrin: unbekannte Option „--bogus“"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command = {
            "/usr/bin/env",    "-u", "DISPLAY",         "-u",
            "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", TOVRIN_GAME_PATH};
        command.insert(command.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front());
        const ProgramRun r = runProgram(command, TOVRIN_TEST_TMP "/program-start-options");
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto firstLine = [](const std::string& s) { return s.substr(0, s.find('\n')); };
        if (c.outFirstLine != nullptr)
            EXPECT_EQ(firstLine(r.out), c.outFirstLine);
        else
            EXPECT_EQ(r.out, "");
        if (c.errFirstLine == nullptr) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(firstLine(r.err), c.errFirstLine);
            EXPECT_NE(r.err.find("\nAufruf: tovrin"), std::string::npos) << "the usage follows";
        }
    }
}

TEST(ProgramStart, HelpThatCannotBeWrittenIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    const std::string command = std::string("'") + TOVRIN_GAME_PATH + "' --help >/dev/full";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

// A copy of the program with no data anywhere near it: it names each folder it tried, one line
// each, and goes on to the graphics file's own message (which then waits for the player).
TEST(ProgramStart, WithoutDataNamesEveryFolderTried) {
    const fs::path config = freshConfig("program-start-nodata");
    const fs::path lonely = config / "bin";
    fs::create_directories(lonely);
    fs::copy_file(TOVRIN_GAME_PATH, lonely / "tovrin");
    const fs::path err = config / "stderr.txt";
    const std::string own = (config / "own").string();
    const std::string xdg = (config / "share").string() + "::relative";
    const pid_t pid =
        startGame(config, {{"TOVRIN_DATA_DIR", own.c_str()}, {"XDG_DATA_DIRS", xdg.c_str()}}, err,
                  RLIM_INFINITY, (lonely / "tovrin").c_str());
    ASSERT_GT(pid, 0);
    // The install folder is also one of the XDG entry's, and is named once.
    std::vector<std::string> expected;
    for (const fs::path& dir : {fs::path(own), lonely / "data", lonely / ".." / "data",
                                fs::path(lonely / TOVRIN_DATA_FROM_BINDIR).lexically_normal(),
                                config / "share" / "tovrin", config / "share" / "games" / "tovrin"})
        if (std::find(expected.begin(), expected.end(), dir.string()) == expected.end())
            expected.push_back(dir.string());
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        text = readAll(err);
        if (text.find("games/tovrin\n") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    endChild(pid);
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Tovrin: keine Spieldaten (TVGfx.dat) in ", 0) == 0)
            lines.push_back(
                line.substr(std::string("Tovrin: keine Spieldaten (TVGfx.dat) in ").size()));
    EXPECT_EQ(lines, expected) << text;
}
