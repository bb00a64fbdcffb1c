// The real program, started as a player starts it (on Qt's offscreen platform): it comes up,
// stays up, and ends when the desktop asks it to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

pid_t startGame(const fs::path& config) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(TOVRIN_GAME_PATH, "tovrin", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(ProgramStart, RunsUntilTerminatedAndThenEnds) {
    const fs::path config = fs::path(TOVRIN_TEST_TMP) / "program-start";
    fs::remove_all(config);
    fs::create_directories(config);
    std::ofstream(config / "Quenmar.ini") << "[Tovrin]\nQuickHelp=0\n";

    const pid_t pid = startGame(config);
    ASSERT_GT(pid, 0);
    int status = 0;
    // Still there after a second and a half: the window is up and waiting for the player.
    ASSERT_FALSE(waitFor(pid, 1.5, &status)) << "the game ended by itself, status " << status;
    // The joystick library must not swallow the signal a desktop sends at logout.
    kill(pid, SIGTERM);
    const bool ended = waitFor(pid, 5.0, &status);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "SIGTERM did not end the game";
}

}  // namespace
