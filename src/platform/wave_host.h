#pragma once
#include <atomic>
#include <cstdint>

// The wave output device behind the sound effects: one device, opened in one PCM format, that
// plays written buffers one after another in the order they were written.
constexpr int32_t WAVERR_NONE = 0;
constexpr int32_t WAVERR_FAILED = 1;  // no device, a format it cannot play, or closed
constexpr int32_t WAVERR_UNPREPARED = 2;
constexpr int32_t WAVERR_STILLPLAYING = 3;

// Header flags. The device sets WHDR_DONE from its own thread when a buffer has finished or was
// cut off by a reset; the program reads it at its next request.
constexpr uint32_t WHDR_DONE = 1u << 0;
constexpr uint32_t WHDR_PREPARED = 1u << 1;
constexpr uint32_t WHDR_INQUEUE = 1u << 4;

struct WaveHeader {
    const uint8_t* data = nullptr;  // the samples, in the device's format
    uint32_t bufferLength = 0;      // bytes
    std::atomic<uint32_t> flags{0};
};

// Optional: by default there is no device, and it never opens.
struct WaveHost {
    // format is a whole RIFF "fmt " chunk as stored in the file.
    int32_t (*open)(const uint8_t* format, uint32_t formatSize) = [](const uint8_t*, uint32_t) {
        return WAVERR_FAILED;
    };
    // A header without data cannot be prepared; only a prepared header can be written.
    int32_t (*prepareHeader)(WaveHeader* header) = [](WaveHeader*) { return WAVERR_FAILED; };
    int32_t (*unprepareHeader)(WaveHeader* header) = [](WaveHeader*) { return WAVERR_FAILED; };
    // Queues the buffer behind the ones already written; fails for a header already queued.
    int32_t (*write)(WaveHeader* header) = [](WaveHeader*) { return WAVERR_FAILED; };
    // Ends the sounding buffer at once, discards the queued ones and marks all of them done.
    void (*reset)() = [] {};
    void (*close)() = [] {};
};

extern WaveHost waveHost;
