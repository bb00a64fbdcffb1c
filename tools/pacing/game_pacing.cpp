// tovrin-pacing-game: the frame pacing and the cost of the real program. It builds the game's
// own window (Qt, whatever platform QT_QPA_PLATFORM names), starts level 1 as a new game does,
// skips its intro with Esc, lets the clock run for a while and reports the frame period (mean, sd,
// p99), the CPU time the whole process used (painting included), the CPU time of the X server when
// it is a local Xvfb, and the wake-ups (context switches) per second of each of the game's threads.
// Nobody steers; the level plays on by itself. Each thread's line names it (window, timer, or its
// own name from the system) and gives its tid, its wake-ups per second and its share of one CPU.
//
// With --sound the game plays with its sound effects (and with midi also its bundled tune) through
// the real audio output, and the fire key is pressed four times a second, as a player firing
// would. --keys FILE writes the times of every fire press, every effect handed to the output and
// of the output's opening (ms of CLOCK_MONOTONIC, one "key"/"write"/"open" line each, and the
// last opening's wall time), to set against what came out (effect-latency.sh). A press made while
// the weapon's shot limit is reached is a "held" line: its shot waits for the rules, not for the
// output.
//
// --sound-server PID also reports that process's CPU share and wake-ups over the same seconds.
//
//   tovrin-pacing-game [--seconds N] [--sound effects|midi|off] [--keys FILE]
//                      [--sound-server PID] [--fire-every MS]
//
// --fire-every sets the mean time between fire presses (250 ms unless given); each gap differs
// from it by up to half a game step either way.

#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "clock/joystick_input.h"
#include "config/settings.h"
#include "game/controls.h"
#include "game/game_shell.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/fluid/fluid_midi.h"
#include "platform/posix/directories.h"
#include "platform/posix/timer_thread.h"
#include "platform/qt/qt_session.h"
#include "platform/qt/qt_window.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_media.h"
#include "platform/timer_host.h"
#include "platform/wave_host.h"
#include "platform/window_host.h"

namespace {

using Clock = std::chrono::steady_clock;
std::vector<Clock::time_point> stepTimes;

// Wake-ups of one thread (its voluntary and involuntary context switches so far) and its time on
// a CPU, in ns as the scheduler counts it (exact, not in clock ticks); -1 when unknown.
struct ThreadCount {
    int tid;
    std::string name;
    long switches;
    long long runNs;
};

// First field of a schedstat file: the ns spent on a CPU.
long long scheduledNs(const std::string& path) {
    std::ifstream in(path);
    long long ns = -1;
    if (!(in >> ns)) return -1;
    return ns;
}

std::vector<ThreadCount> threadSwitches() {
    std::vector<ThreadCount> out;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        ThreadCount t{std::atoi(e->d_name), "?", 0, scheduledNs(base + "/schedstat")};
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

// The frame clock's timer thread tells its tid on every tick (a stopped and restarted clock gets a
// new thread): the posix timer with a callback in front of the clock's own.
std::atomic<int> timerTid{0};
std::atomic<TimerCallback> clockTick{nullptr};

uint32_t tickOnTimerThread() {
    thread_local const int tid = static_cast<int>(syscall(SYS_gettid));
    timerTid.store(tid, std::memory_order_relaxed);
    const TimerCallback tick = clockTick.load(std::memory_order_acquire);
    return tick != nullptr ? tick() : 0;
}

uint32_t setTimedEvent(int32_t intervalMs, TimerCallback callback) {
    clockTick.store(callback, std::memory_order_release);
    return posixTimerHost.setEvent(intervalMs, tickOnTimerThread);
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

// CPU seconds of a process: the sum over its threads of their time on a CPU (schedstat, ns).
double processCpuSeconds(int pid) {
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) return 0;
    long long ns = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const long long thread = scheduledNs(base + "/" + e->d_name + "/schedstat");
        if (thread > 0) ns += thread;
    }
    closedir(dir);
    return static_cast<double>(ns) / 1e9;
}

// The times of the fire presses, the effects' writes and each opening of the effects' output, in
// ms of the system's monotonic clock (the steady clock here), which other processes read too.
std::vector<std::pair<char, double>> keyLog;
double sinceEpochMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}
// The output's last opening on the wall clock as well (ms since 1970): the disk driver's file
// was last written at its modification time, which sets the driver's own pace against ours.
double openedWallMs = 0;
int32_t openAndLog(const uint8_t* format, uint32_t size) {
    const int32_t result = sdlWaveHost.open(format, size);
    if (result == WAVERR_NONE && keyLog.size() < keyLog.capacity()) {
        keyLog.emplace_back('o', sinceEpochMs());
        openedWallMs = std::chrono::duration<double, std::milli>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    }
    return result;
}

// A write while another effect still sounds queues behind it, as the sound bank's rules say: its
// time to the output is that effect's rest, so it is logged apart ("queued").
// The headers written so far (the sound bank's, which stay where they are).
WaveHeader* writtenHeaders[16] = {};
int32_t writeAndLog(WaveHeader* header) {
    bool behind = false;
    for (WaveHeader* h : writtenHeaders)
        if (h != nullptr && h != header && (h->flags.load() & WHDR_INQUEUE) != 0) behind = true;
    WaveHeader** kept = std::find(std::begin(writtenHeaders), std::end(writtenHeaders), header);
    if (kept == std::end(writtenHeaders))
        kept = std::find(std::begin(writtenHeaders), std::end(writtenHeaders), nullptr);
    if (kept != std::end(writtenHeaders)) *kept = header;
    if (keyLog.size() < keyLog.capacity()) keyLog.emplace_back(behind ? 'q' : 'w', sinceEpochMs());
    return sdlWaveHost.write(header);
}

// Resumes the game whenever something paused it: a window manager's activation of the window
// pauses it as it would for a player switching windows. True when it did; the keys held before
// count as released then.
bool keepRunning() {
    return gameClock.paused && setPause(false, false);
}

// Context switches of all the threads of a process so far.
long processSwitches(int pid) {
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) return 0;
    long n = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream status(base + "/" + e->d_name + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                n += std::atol(line.substr(line.find(':') + 1).c_str());
    }
    closedir(dir);
    return n;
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
    std::string sound = "off";
    const char* keysFile = nullptr;
    int soundServer = 0;
    int fireEvery = 250;
    bool ok = true;
    for (int i = 1; i < argc && ok; i += 2) {
        ok = i + 1 < argc;
        if (!ok) break;
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--sound") == 0)
            sound = argv[i + 1];
        else if (std::strcmp(argv[i], "--keys") == 0)
            keysFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--sound-server") == 0)
            soundServer = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--fire-every") == 0)
            fireEvery = std::atoi(argv[i + 1]);
        else
            ok = false;
    }
    if (!ok || seconds < 1 || seconds > 3600 || fireEvery < 100 || fireEvery > 10000 ||
        (sound != "off" && sound != "effects" && sound != "midi")) {
        std::fprintf(stderr,
                     "usage: tovrin-pacing-game [--seconds N] [--sound effects|midi|off] "
                     "[--keys FILE] [--sound-server PID] [--fire-every MS]\n");
        return 2;
    }
    keyLog.reserve(static_cast<size_t>(seconds) * 64 + 64);
    qtUseOwnEventLoop();
    QApplication app(argc, argv);
    setDataDirectory(TOVRIN_DATA_DIR);
    timerHost = TimerHost{setTimedEvent, posixTimerHost.killEvent};
    if (sound != "off") {
        // As the game fills its tables, with the output's opening logged.
        sdlAudioInit();
        waveHost = sdlWaveHost;
        waveHost.open = openAndLog;
        waveHost.write = writeAndLog;
        sdlMediaAddDriver(&fluidMidiDriver);
        sdlMediaSetNotify([](uint32_t id) {
            if (windowHost.postMessage)
                windowHost.postMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id);
        });
        mediaHost = sdlMediaHost;
    }
    beforeWindowCreated();
    qtCreateMainWindow();
    qtShowMainWindow();
    settings.quickHelp = 0;
    settings.soundEffects = sound != "off" ? 1 : 0;
    settings.music = sound == "midi" ? 1 : 0;
    if (sound == "midi")
        (void)std::snprintf(settings.midiFile, sizeof settings.midiFile, "%s",
                            TOVRIN_DATA_DIR "/tovrin.mid");
    afterWindowShown();
    {
        // A window that starts zoomed or in fullscreen settles first: its resize would pause.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
    }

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

    // The level begins with its intro (some 27 s of its own drawing): Esc skips it, as a player
    // would, and the measurement starts with the play, once the first wave has had 2 s to come in.
    gameKeyDown(GameKey::Escape);
    {
        QEventLoop intro;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (keepRunning() && play.introRunning) gameKeyDown(GameKey::Escape);
            if (!play.introRunning) intro.quit();
        });
        poll.start(10);
        QTimer::singleShot(5000, &intro, &QEventLoop::quit);
        intro.exec();
    }
    gameKeyUp(GameKey::Escape);
    if (play.introRunning) {
        std::printf("the intro did not end\n");
        return 1;
    }
    QTimer resume;
    QObject::connect(&resume, &QTimer::timeout, [] { keepRunning(); });
    resume.start(50);
    // The fire key goes down every fireEvery ms on average and up 60 ms later: a shot, its sound,
    // every press the shot limit lets through. Each gap is drawn anew within a step either side,
    // so that a press falls anywhere in the game's step, as a player's does: at a fixed period the
    // presses the shot limit lets through could keep to a few places in it.
    QTimer fire;
    fire.setTimerType(Qt::PreciseTimer);
    std::minstd_rand pressGaps(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
    const int32_t step = settings.gameSpeedMS * settings.gameSpeedUT;
    if (sound != "off") {
        QObject::connect(&fire, &QTimer::timeout, [&] {
            fire.setInterval(
                std::max(1, fireEvery - step / 2 + static_cast<int>(pressGaps() % step)));
            // A press the shot limit holds back shoots only once a shot has left the field: it
            // is logged apart ("held"), so that it does not count as the key's time to its sound.
            const int32_t w = loadout.weapon;
            const bool shotFree =
                w >= 0 && w < kWeaponCount && play.shotsInFlight < loadout.shotCount[w];
            if (keyLog.size() < keyLog.capacity())
                keyLog.emplace_back(shotFree ? 'k' : 'h', sinceEpochMs());
            gameKeyDown(GameKey::Fire);
            QTimer::singleShot(60, [] { gameKeyUp(GameKey::Fire); });
        });
        fire.start(fireEvery);
    }
    {
        QEventLoop firstWave;
        QTimer::singleShot(2000, &firstWave, &QEventLoop::quit);
        firstWave.exec();
    }
    stepTimes.clear();
    const int xvfb = localXvfb();
    const double xStart = xvfb != 0 ? processCpuSeconds(xvfb) : 0;
    const double serverStart = soundServer != 0 ? processCpuSeconds(soundServer) : 0;
    const long serverSwitchesStart = soundServer != 0 ? processSwitches(soundServer) : 0;
    const std::vector<ThreadCount> switchesStart = threadSwitches();
    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    const double xCpu = xvfb != 0 ? processCpuSeconds(xvfb) - xStart : 0;
    const std::vector<ThreadCount> switchesEnd = threadSwitches();
    const double serverCpu = soundServer != 0 ? processCpuSeconds(soundServer) - serverStart : 0;
    const long serverSwitches =
        soundServer != 0 ? processSwitches(soundServer) - serverSwitchesStart : 0;
    const bool stillPlaying = play.levelRunning && !play.levelOver;
    fire.stop();
    resume.stop();
    setPause(true, false);
    stopClock();
    if (keysFile != nullptr) {
        if (FILE* f = std::fopen(keysFile, "w")) {
            std::fprintf(f, "opened-wall %.3f\n", openedWallMs);
            for (const auto& [kind, ms] : keyLog)
                std::fprintf(f, "%s %.3f\n",
                             kind == 'o'   ? "open"
                             : kind == 'w' ? "write"
                             : kind == 'h' ? "held"
                             : kind == 'q' ? "queued"
                                           : "key",
                             ms);
            std::fclose(f);
        }
    }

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
    std::printf("level 1 %s\n", stillPlaying     ? "still playing at the end"
                                : play.levelLost ? "lost while measuring"
                                                 : "over while measuring");
    if (xvfb != 0)
        std::printf("xvfb %.2f%%  game + xvfb %.2f%%\n", 100.0 * xCpu / wall,
                    100.0 * (cpu + xCpu) / wall);
    else
        std::printf("xvfb -  (DISPLAY is no local Xvfb)\n");
    if (soundServer != 0)
        std::printf("sound server %.2f%%  %.1f wake-ups/s  game + xvfb + server %.2f%%\n",
                    100.0 * serverCpu / wall, static_cast<double>(serverSwitches) / wall,
                    100.0 * (cpu + xCpu + serverCpu) / wall);
    {
        std::ifstream status("/proc/self/status");
        std::string peak = "?", threads = "?";
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0) peak = line.substr(6);
            if (line.rfind("Threads:", 0) == 0) threads = line.substr(8);
        }
        peak.erase(0, peak.find_first_not_of(" \t"));
        threads.erase(0, threads.find_first_not_of(" \t"));
        std::printf("memory peak %s  threads %s\n", peak.c_str(), threads.c_str());
    }
    const int timer = timerTid.load();
    for (const ThreadCount& t : switchesEnd) {
        const ThreadCount* before = nullptr;
        for (const ThreadCount& b : switchesStart)
            if (b.tid == t.tid) before = &b;
        // The window's thread is the process's first; the clock's timer told its tid on its
        // last tick; the others keep the name the system or the toolkit gave them.
        const char* role = t.tid == getpid() ? "window" : t.tid == timer ? "timer" : "";
        char cpuText[32] = "-";
        if (before != nullptr && t.runNs >= 0 && before->runNs >= 0)
            (void)std::snprintf(cpuText, sizeof cpuText, "%.2f%%",
                                100.0 * static_cast<double>(t.runNs - before->runNs) / 1e9 / wall);
        std::printf("thread %-7d %-6s %-16s %7.1f wake-ups/s  cpu %7s%s\n", t.tid, role,
                    t.name.c_str(),
                    static_cast<double>(t.switches - (before ? before->switches : 0)) / wall,
                    cpuText, before == nullptr ? "  (started while measuring)" : "");
    }
    sdlAudioQuit();
    return 0;
}
