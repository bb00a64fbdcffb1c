// The real program, started as a player starts it: it comes up, stays up, ends on the signals a
// desktop or a terminal sends as if its window were closed (saving what it saves then), and
// ends with one line of its own when there is no display.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The game with its settings in `config`, standard error into `errFile`, `play` a recording.
pid_t startGame(const fs::path& config, const std::vector<Env>& env, const fs::path& errFile,
                const char* play = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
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
            execl(TOVRIN_GAME_PATH, "tovrin", "--play", play, static_cast<char*>(nullptr));
        else
            execl(TOVRIN_GAME_PATH, "tovrin", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

fs::path freshConfig(const std::string& name) {
    const fs::path config = fs::path(TOVRIN_TEST_TMP) / name;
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

// A playback runs at the recorded speed; a signal during it still saves the player's own.
TEST(ProgramStart, ASignalDuringAPlaybackSavesThePlayersOwnSettings) {
    const fs::path config = freshConfig("program-start-playback");
    std::ofstream(config / "Quenmar.ini")
        << "[Tovrin]\nQuickHelp=0\nGameSpeedMS=20\nGameSpeedUT=2\n";
    const std::string recording = std::string(TOVRIN_SOURCE_DIR) + "/tests/recordings/lost.tvr";
    const pid_t pid = startGame(config, {}, {}, recording.c_str());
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
