/*
 * Locates the format and data chunks of a PCM wave file without loading it. findWaveChunks walks
 * the chunk headers through a ByteSource, first at the top level and then inside the WAVE form,
 * and reports offsets and sizes only. Offsets are 64 bits wide and are compared by subtraction, so
 * sizes taken from the file cannot wrap them round.
 */
#include "audio/riff_reader.h"

#include <cstring>

namespace {

// The id has no terminating zero, so it is compared as four raw bytes.
struct ChunkHeader {
    char id[4];
    uint32_t size;
};

// Put together byte by byte, so neither the machine's byte order nor alignment matters; 24 00 00
// 00 in hex gives 36.
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

bool readHeader(const ByteSource& s, uint64_t at, uint64_t end, ChunkHeader* h) {
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (at > end || end - at < 8) return false;
    uint8_t b[8];
    if (!s.readAt(s.context, at, b, 8)) return false;
    std::memcpy(h->id, b, 4);
    h->size = le32(b + 4);
    return true;
}

// The next chunk after one at `at`: header, data and the pad byte of an odd size.
uint64_t nextChunk(uint64_t at, uint32_t size) {
    // A chunk at 12 with 5 bytes of data is followed by one at 26: 12 + 8 + 5 and 1 pad byte.
    return at + 8 + uint64_t{size} + (size & 1u);
}

// Searches [at, end) for a chunk with this id; on success `at` is the chunk's header offset.
bool findChunk(const ByteSource& s, const char* id, uint64_t& at, uint64_t end, uint32_t* size) {
    ChunkHeader h{};
    while (readHeader(s, at, end, &h)) {
        if (std::memcmp(h.id, id, 4) == 0) {
            *size = h.size;
            return true;
        }
        // Moves on by at least 8 bytes even for an empty chunk, so the search ends at the latest
        // when no header fits before the end.
        at = nextChunk(at, h.size);
    }
    return false;
}

bool fits(const ByteSource& s, uint64_t offset, uint32_t size) {
    return offset <= s.size && s.size - offset >= size;
}

bool readMemory(const void* context, uint64_t offset, void* dst, size_t n) {
    const auto* m = static_cast<const MemoryBytes*>(context);
    if (offset > m->size || m->size - offset < n) return false;
    std::memcpy(dst, m->data + offset, n);
    return true;
}

}  // namespace

// Fills chunks only when the answer is Ok. For a form of size 136 at offset 0, formEnd is 144 and
// the search goes on at 12; a 16-byte "fmt " there has its data at 20, the next header is at 36
// and the samples begin at 44.
WaveCheck findWaveChunks(const ByteSource& s, WaveChunks* chunks) {
    // The top level: skip chunks until a RIFF form of type WAVE.
    uint64_t at = 0;
    uint64_t formEnd = 0;
    for (;;) {
        uint32_t size = 0;
        if (!findChunk(s, "RIFF", at, s.size, &size)) return WaveCheck::NoWaveForm;
        uint8_t form[4];
        if (size >= 4 && fits(s, at + 8, 4) && s.readAt(s.context, at + 8, form, 4) &&
            std::memcmp(form, "WAVE", 4) == 0) {
            formEnd = at + 8 + uint64_t{size};
            // A form that claims more than the file holds is searched only as far as the file
            // goes.
            if (formEnd > s.size) formEnd = s.size;
            at += 12;
            break;
        }
        // Other RIFF types, or a form too short for its type, are skipped whole, without looking
        // inside.
        at = nextChunk(at, size);
    }

    uint32_t formatSize = 0;
    if (!findChunk(s, "fmt ", at, formEnd, &formatSize)) return WaveCheck::NoFormatChunk;
    const uint64_t formatOffset = at + 8;
    if (!fits(s, formatOffset, formatSize)) return WaveCheck::ShortFormat;
    uint8_t tag[2] = {0, 0};
    // A format chunk too short for the tag and a failed read both count as NotPcm.
    if (formatSize < 2 || !s.readAt(s.context, formatOffset, tag, 2)) return WaveCheck::NotPcm;
    if ((tag[0] | (tag[1] << 8)) != 1) return WaveCheck::NotPcm;

    // The search goes on behind the format chunk, so a "data" chunk placed before it is not found.
    at = nextChunk(at, formatSize);
    uint32_t dataSize = 0;
    if (!findChunk(s, "data", at, formEnd, &dataSize)) return WaveCheck::NoDataChunk;
    const uint64_t dataOffset = at + 8;
    if (!fits(s, dataOffset, dataSize)) return WaveCheck::ShortData;

    *chunks = WaveChunks{formatOffset, formatSize, dataOffset, dataSize};
    return WaveCheck::Ok;
}

ByteSource memorySource(const MemoryBytes* bytes) {
    return ByteSource{bytes, bytes->size, readMemory};
}
