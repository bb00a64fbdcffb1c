#pragma once
#include <cstddef>
#include <cstdint>

// Bytes of a file read by offset: a file on disk in the game, memory in tests and the fuzzer.
struct ByteSource {
    const void* context;
    uint64_t size;
    bool (*readAt)(const void* context, uint64_t offset, void* dst, size_t n);  // exactly n
};

// Where a wave file's two chunks lie. Offsets are those of the chunks' data, after the header.
struct WaveChunks {
    uint64_t formatOffset;
    uint32_t formatSize;
    uint64_t dataOffset;
    uint32_t dataSize;
};

enum class WaveCheck {
    Ok,
    NoWaveForm,     // no RIFF chunk of form type "WAVE"
    NoFormatChunk,  // no "fmt " inside it
    ShortFormat,    // the file ends inside "fmt "
    NotPcm,         // format tag other than 1
    NoDataChunk,    // no "data" after "fmt " inside the form
    ShortData,      // the file ends inside "data"
};

// Finds the first RIFF "WAVE" form at the top level of the file, then "fmt " inside it and, after
// that, "data", skipping any other chunks (each padded to an even size) on the way. A chunk's
// size is checked against the file before anything is read or allocated for it.
WaveCheck findWaveChunks(const ByteSource& source, WaveChunks* chunks);

// A ByteSource over memory; `bytes` must outlive it.
struct MemoryBytes {
    const uint8_t* data;
    size_t size;
};
ByteSource memorySource(const MemoryBytes* bytes);
