// tovrin-pacing-game: the frame pacing of the real program. It builds the game's own window
// (Qt, whatever platform QT_QPA_PLATFORM names), starts level 1 as a new game does, lets the
// clock run for a while and reports when each game step began, and the CPU time the whole process
// used, painting included. Nobody steers; the level plays on by itself.
//
//   tovrin-pacing-game [--seconds N]

#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "clock/joystick_input.h"
#include "config/settings.h"
#include "game/game_shell.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "platform/posix/directories.h"
#include "platform/posix/timer_thread.h"
#include "platform/qt/qt_window.h"
#include "platform/timer_host.h"
#include "platform/window_host.h"

namespace {

using Clock = std::chrono::steady_clock;
std::vector<Clock::time_point> stepTimes;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0) seconds = std::atoi(argv[2]);
    if (seconds < 1 || seconds > 3600 || (argc != 1 && argc != 3)) {
        std::fprintf(stderr, "usage: tovrin-pacing-game [--seconds N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    setDataDirectory(TOVRIN_DATA_DIR);
    timerHost = posixTimerHost;
    beforeWindowCreated();
    qtCreateMainWindow();
    qtShowMainWindow();
    settings.quickHelp = 0;
    afterWindowShown();

    // Each step begins with the joystick poll: that is where we take the time.
    stepTimes.reserve(static_cast<size_t>(seconds) * 40);
    gameShell.pollJoystick = [] {
        if (stepTimes.size() < stepTimes.capacity()) stepTimes.push_back(Clock::now());
        pollJoystick();
    };
    resetLoadout();
    if (startLevel(0) != LevelStartResult::Started) return 1;
    windowHost.invalidate(true);
    windowHost.updateWindow();
    setPause(false, false);

    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    setPause(true, false);
    stopClock();

    std::vector<double> gaps;
    for (size_t i = 1; i < stepTimes.size(); ++i)
        gaps.push_back(
            std::chrono::duration<double, std::milli>(stepTimes[i] - stepTimes[i - 1]).count());
    if (gaps.empty()) {
        std::printf("no steps\n");
        return 1;
    }
    double sum = 0;
    for (double g : gaps) sum += g;
    const double mean = sum / static_cast<double>(gaps.size());
    double squares = 0;
    for (double g : gaps) squares += (g - mean) * (g - mean);
    std::sort(gaps.begin(), gaps.end());
    const size_t p99 = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(gaps.size()))) - 1;
    std::printf(
        "steps %zu  mean %.3f ms  sd %.3f ms  min %.3f ms  max %.3f ms  p99 %.3f ms\n"
        "cpu %.3f s of %.3f s wall = %.2f%%  statistic %s\n",
        stepTimes.size(), mean, std::sqrt(squares / static_cast<double>(gaps.size())), gaps.front(),
        gaps.back(), gaps[p99], cpu, wall, 100.0 * cpu / wall,
        gameClock.perfText[0] ? gameClock.perfText : "-");
    return 0;
}
