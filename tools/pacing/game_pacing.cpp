// tovrin-pacing-game: the frame pacing and the cost of the real program. It builds the game's
// own window (Qt, whatever platform QT_QPA_PLATFORM names), starts level 1 as a new game does,
// lets the clock run for a while and reports the frame period (mean, sd, p99), the CPU time the
// whole process used (painting included), the CPU time of the X server when it is a local Xvfb,
// and the wake-ups (context switches) per second of each of the game's threads. Nobody steers;
// the level plays on by itself.
//
//   tovrin-pacing-game [--seconds N]

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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

// Wake-ups of one thread: its voluntary and involuntary context switches so far.
struct ThreadCount {
    int tid;
    std::string name;
    long switches;
};

std::vector<ThreadCount> threadSwitches() {
    std::vector<ThreadCount> out;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        ThreadCount t{std::atoi(e->d_name), "?", 0};
        std::ifstream comm(base + "/comm");
        std::getline(comm, t.name);
        std::ifstream status(base + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                t.switches += std::atol(line.substr(line.find(':') + 1).c_str());
        }
        out.push_back(t);
    }
    closedir(dir);
    return out;
}

// The local Xvfb that serves DISPLAY, 0 when there is none.
int localXvfb() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':') return 0;
    const std::string wanted(display, std::strcspn(display, "."));
    DIR* dir = opendir("/proc");
    if (dir == nullptr) return 0;
    int found = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        for (size_t at = 0; at < all.size();) {
            const size_t end = all.find('\0', at);
            args.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        if (args.size() >= 2 && args[0].size() >= 4 &&
            args[0].compare(args[0].size() - 4, 4, "Xvfb") == 0 && args[1] == wanted) {
            found = std::atoi(e->d_name);
            break;
        }
    }
    closedir(dir);
    return found;
}

// CPU seconds of a process from /proc (user + system).
double processCpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::atof(f.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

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

    // The level's first seconds are its intro, with its own drawing; measure the play after it.
    {
        QEventLoop intro;
        QTimer::singleShot(3000, &intro, &QEventLoop::quit);
        intro.exec();
    }
    stepTimes.clear();
    const int xvfb = localXvfb();
    const double xStart = xvfb != 0 ? processCpuSeconds(xvfb) : 0;
    const std::vector<ThreadCount> switchesStart = threadSwitches();
    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    const double xCpu = xvfb != 0 ? processCpuSeconds(xvfb) - xStart : 0;
    const std::vector<ThreadCount> switchesEnd = threadSwitches();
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
    if (xvfb != 0)
        std::printf("xvfb %.2f%%  game + xvfb %.2f%%\n", 100.0 * xCpu / wall,
                    100.0 * (cpu + xCpu) / wall);
    else
        std::printf("xvfb -  (DISPLAY is no local Xvfb)\n");
    for (const ThreadCount& t : switchesEnd) {
        long before = 0;
        for (const ThreadCount& b : switchesStart)
            if (b.tid == t.tid) before = b.switches;
        // The window's thread is the process's first; the others are named by the system.
        const std::string name = t.tid == getpid() ? "window" : t.name;
        std::printf("thread %-16s %7.1f wake-ups/s\n", name.c_str(),
                    static_cast<double>(t.switches - before) / wall);
    }
    return 0;
}
