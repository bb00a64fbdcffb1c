// tovrin-audio-stamp: copies an output's samples (stereo float) to a file and tells on the
// system's monotonic clock when they came, so that effect-latency.sh can set each effect's first
// sample against the key press that caused it.
//
//   tovrin-audio-stamp IN OUT.raw TIMES [--recording RATE]
//
// IN is a FIFO that SDL's disk driver writes into (SDL_DISKAUDIOFILE): the driver hands over a
// period at a time at its own pace, so every read is stamped, one "FRAME MS" line each (the
// read's first frame and when it arrived); the FIFO is opened again whenever the driver closes
// it, as the game closes its output when nothing sounds. With --recording RATE, IN (a FIFO, or "-"
// for standard input) is a recording that runs at RATE without a break (parec of a monitor):
// the last frame of a read was rendered no later than the read's arrival, so the recording began
// at the earliest of (arrival - frames so far / RATE) over the reads within a second, one "FRAME
// MS" line a read. Ends at the end of a recording, or at SIGTERM or SIGINT.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile sig_atomic_t stopping = 0;

void onStop(int) {
    stopping = 1;
}

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

constexpr long kFrameBytes = 8;

}  // namespace

int main(int argc, char** argv) {
    double rate = 0;
    if (argc == 6 && std::strcmp(argv[4], "--recording") == 0) rate = std::atof(argv[5]);
    if ((argc != 4 && argc != 6) || (argc == 6 && (rate < 8000 || rate > 384000))) {
        std::fprintf(stderr, "usage: tovrin-audio-stamp IN OUT.raw TIMES [--recording RATE]\n");
        return 2;
    }
    const bool recording = rate > 0;
    const bool fromStdin = std::strcmp(argv[1], "-") == 0;
    struct sigaction stop {};
    stop.sa_handler = onStop;  // no SA_RESTART: a blocked open or read ends with EINTR
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    FILE* out = std::fopen(argv[2], "wb");
    FILE* times = std::fopen(argv[3], "w");
    if (out == nullptr || times == nullptr) {
        std::fprintf(stderr, "tovrin-audio-stamp: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    std::vector<char> buffer(1 << 16);
    long long bytes = 0;
    // A recording's reads: the first frame of each and when the recording would have begun by it.
    std::vector<std::pair<long long, double>> reads;
    reads.reserve(1 << 20);
    while (!stopping) {
        const int in = fromStdin ? 0 : open(argv[1], O_RDONLY);
        if (in < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "tovrin-audio-stamp: cannot read %s\n", argv[1]);
            return 1;
        }
        struct stat info {};
        const bool again =
            !recording && !fromStdin && fstat(in, &info) == 0 && S_ISFIFO(info.st_mode);
        for (;;) {
            const ssize_t got = read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR && !stopping) continue;
            if (got <= 0) break;
            const double now = monotonicMs();
            if (recording) {
                const long long frames = (bytes + got) / kFrameBytes;  // whole frames came
                const double began = now - 1e3 * static_cast<double>(frames) / rate;
                if (reads.size() < reads.capacity()) reads.emplace_back(bytes / kFrameBytes, began);
            } else {
                std::fprintf(times, "%lld %.3f\n", bytes / kFrameBytes, now);
            }
            std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out);
            bytes += got;
        }
        if (!fromStdin) close(in);
        if (!again) break;
    }
    // The earliest beginning within a second either side: the reads' own delays drop out, while
    // what the recording gains at a sink's rewind (the monitor sends what is rendered again) moves
    // the later frames on.
    for (size_t i = 0, from = 0, to = 0; i < reads.size(); ++i) {
        while (from < i && reads[from].first + static_cast<long long>(rate) < reads[i].first)
            ++from;
        while (to + 1 < reads.size() &&
               reads[to + 1].first <= reads[i].first + static_cast<long long>(rate))
            ++to;
        double began = reads[i].second;
        for (size_t j = from; j <= to; ++j) began = std::min(began, reads[j].second);
        std::fprintf(times, "%lld %.3f\n", reads[i].first,
                     began + 1e3 * static_cast<double>(reads[i].first) / rate);
    }
    std::fclose(times);
    std::fclose(out);
    return 0;
}
