#include "platform/fluid/soundfont_subset.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The preset data's sub-chunks in the order a SoundFont writes them, with their record sizes.
enum Part { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kParts };
constexpr std::array<const char*, kParts> kIds{"phdr", "pbag", "pmod", "pgen", "inst",
                                               "ibag", "imod", "igen", "shdr"};
constexpr std::array<size_t, kParts> kRecord{38, 4, 10, 4, 22, 4, 10, 4, 46};
constexpr uint16_t kInstrumentGen = 41;
constexpr uint64_t kMaxPresetData = 32u << 20;

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void put16(uint8_t* p, size_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Table {
    const uint8_t* data = nullptr;
    size_t count = 0;  // records, the terminal one included
    const uint8_t* at(size_t i, size_t record) const { return data + i * record; }
};

// Every index of `list` (the 16-bit field at `field` of each record) rises and stays within
// `below`, the records of the list it points into; the first record starts at 0.
bool indicesRise(const Table& list, size_t record, size_t field, size_t below) {
    size_t previous = 0;
    for (size_t i = 0; i < list.count; ++i) {
        const size_t v = le16(list.at(i, record) + field);
        if (v < previous || v >= below) return false;
        previous = v;
    }
    return true;
}

// The zones [first, last) of a preset or instrument, with their generators and modulators,
// appended to the new lists; `instrumentMap` renumbers the instrument generators of preset zones.
void copyZones(const std::array<Table, kParts>& in, Part bag, size_t first, size_t last,
               std::array<std::vector<uint8_t>, kParts>& out,
               const std::vector<int>* instrumentMap) {
    const Part mod = static_cast<Part>(bag + 1);
    const Part gen = static_cast<Part>(bag + 2);
    for (size_t b = first; b < last; ++b) {
        const uint8_t* zone = in[bag].at(b, 4);
        const uint8_t* next = in[bag].at(b + 1, 4);
        uint8_t record[4];
        put16(record, out[gen].size() / 4);
        put16(record + 2, out[mod].size() / 10);
        out[bag].insert(out[bag].end(), record, record + 4);
        for (size_t g = le16(zone); g < le16(next); ++g) {
            uint8_t entry[4];
            std::memcpy(entry, in[gen].at(g, 4), 4);
            if (instrumentMap && le16(entry) == kInstrumentGen)
                put16(entry + 2, static_cast<size_t>((*instrumentMap)[le16(entry + 2)]));
            out[gen].insert(out[gen].end(), entry, entry + 4);
        }
        const uint8_t* m0 = in[mod].at(le16(zone + 2), 10);
        const uint8_t* m1 = in[mod].at(le16(next + 2), 10);
        out[mod].insert(out[mod].end(), m0, m1);
    }
}

// The terminal records a list of zones ends with.
void endZones(Part bag, std::array<std::vector<uint8_t>, kParts>& out) {
    const Part mod = static_cast<Part>(bag + 1);
    const Part gen = static_cast<Part>(bag + 2);
    uint8_t record[4];
    put16(record, out[gen].size() / 4);
    put16(record + 2, out[mod].size() / 10);
    out[bag].insert(out[bag].end(), record, record + 4);
    out[mod].insert(out[mod].end(), 10, 0);
    out[gen].insert(out[gen].end(), 4, 0);
}

}  // namespace

bool subsetPresetData(const uint8_t* pdta, size_t size, const std::bitset<128>& programs,
                      std::vector<uint8_t>* out) {
    std::array<Table, kParts> in{};
    for (size_t at = 0; size - at >= 8;) {
        const uint32_t n = le32(pdta + at + 4);
        if (n > size - at - 8) return false;
        for (int p = 0; p < kParts; ++p) {
            if (std::memcmp(pdta + at, kIds[p], 4) != 0) continue;
            if (in[p].data || n % kRecord[p] != 0 || n < kRecord[p]) return false;
            in[p] = Table{pdta + at + 8, n / kRecord[p]};
        }
        at += 8 + uint64_t{n};
    }
    for (const Table& t : in)
        if (!t.data) return false;
    // Every index is checked once here, so the copies below stay within their lists.
    if (!indicesRise(in[kPhdr], 38, 24, in[kPbag].count) ||
        !indicesRise(in[kPbag], 4, 0, in[kPgen].count) ||
        !indicesRise(in[kPbag], 4, 2, in[kPmod].count) ||
        !indicesRise(in[kInst], 22, 20, in[kIbag].count) ||
        !indicesRise(in[kIbag], 4, 0, in[kIgen].count) ||
        !indicesRise(in[kIbag], 4, 2, in[kImod].count))
        return false;

    const size_t presets = in[kPhdr].count - 1;
    const size_t instruments = in[kInst].count - 1;
    std::vector<bool> keepPreset(presets), keepInstrument(instruments);
    bool any = false;
    for (size_t p = 0; p < presets; ++p) {
        const uint16_t program = le16(in[kPhdr].at(p, 38) + 20);
        if (program >= 128 || !programs[program]) continue;
        keepPreset[p] = any = true;
        const size_t last = le16(in[kPhdr].at(p + 1, 38) + 24);
        for (size_t b = le16(in[kPhdr].at(p, 38) + 24); b < last; ++b) {
            const size_t g1 = le16(in[kPbag].at(b + 1, 4));
            for (size_t g = le16(in[kPbag].at(b, 4)); g < g1; ++g) {
                const uint8_t* gen = in[kPgen].at(g, 4);
                if (le16(gen) != kInstrumentGen) continue;
                if (le16(gen + 2) >= instruments) return false;
                keepInstrument[le16(gen + 2)] = true;
            }
        }
    }
    if (!any) return false;

    std::array<std::vector<uint8_t>, kParts> lists;
    std::vector<int> instrumentMap(instruments, -1);
    for (size_t i = 0; i < instruments; ++i) {
        if (!keepInstrument[i]) continue;
        instrumentMap[i] = static_cast<int>(lists[kInst].size() / 22);
        const uint8_t* record = in[kInst].at(i, 22);
        lists[kInst].insert(lists[kInst].end(), record, record + 20);
        lists[kInst].insert(lists[kInst].end(), 2, 0);
        put16(lists[kInst].data() + lists[kInst].size() - 2, lists[kIbag].size() / 4);
        copyZones(in, kIbag, le16(record + 20), le16(in[kInst].at(i + 1, 22) + 20), lists, nullptr);
    }
    for (size_t p = 0; p < presets; ++p) {
        if (!keepPreset[p]) continue;
        const uint8_t* record = in[kPhdr].at(p, 38);
        const size_t at = lists[kPhdr].size();
        lists[kPhdr].insert(lists[kPhdr].end(), record, record + 38);
        put16(lists[kPhdr].data() + at + 24, lists[kPbag].size() / 4);
        copyZones(in, kPbag, le16(record + 24), le16(in[kPhdr].at(p + 1, 38) + 24), lists,
                  &instrumentMap);
    }
    // The terminal records: the last preset's and instrument's names ("EOP", "EOI") kept.
    const uint8_t* eop = in[kPhdr].at(presets, 38);
    lists[kPhdr].insert(lists[kPhdr].end(), eop, eop + 38);
    put16(lists[kPhdr].data() + lists[kPhdr].size() - 38 + 24, lists[kPbag].size() / 4);
    endZones(kPbag, lists);
    const uint8_t* eoi = in[kInst].at(instruments, 22);
    lists[kInst].insert(lists[kInst].end(), eoi, eoi + 22);
    put16(lists[kInst].data() + lists[kInst].size() - 2, lists[kIbag].size() / 4);
    endZones(kIbag, lists);
    lists[kShdr].assign(in[kShdr].data, in[kShdr].data + in[kShdr].count * 46);
    // Sixteen-bit indices: a subset never has more records than the lists it came from.

    out->clear();
    for (int p = 0; p < kParts; ++p) {
        uint8_t header[8];
        std::memcpy(header, kIds[p], 4);
        put32(header + 4, lists[p].size());
        out->insert(out->end(), header, header + 8);
        out->insert(out->end(), lists[p].begin(), lists[p].end());
    }
    return true;
}

bool makeSoundFontSubset(const FileSource& file, const std::bitset<128>& programs,
                         SoundFontSubset* subset) {
    uint8_t header[12];
    if (!readFileSource(file, 0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "sfbk", 4) != 0)
        return false;
    // The top-level lists in turn, up to the preset data, which must be the last of them.
    for (uint64_t at = 12; file.size - at >= 12;) {
        uint8_t list[12];
        if (!readFileSource(file, at, list, 12)) return false;
        const uint64_t n = le32(list + 4);
        if (n > file.size - at - 8) return false;
        const uint64_t next = at + 8 + n + (n & 1u);
        if (std::memcmp(list, "LIST", 4) != 0 || std::memcmp(list + 8, "pdta", 4) != 0) {
            at = next;
            continue;
        }
        if (next < file.size || n < 4 || n > kMaxPresetData) return false;
        std::vector<uint8_t> pdta(n - 4);
        std::vector<uint8_t> presets;
        if (!readFileSource(file, at + 12, pdta.data(), pdta.size()) ||
            !subsetPresetData(pdta.data(), pdta.size(), programs, &presets))
            return false;
        subset->kept = at;
        subset->tail.resize(12);
        std::memcpy(subset->tail.data(), list, 12);
        put32(subset->tail.data() + 4, presets.size() + 4);
        subset->tail.insert(subset->tail.end(), presets.begin(), presets.end());
        put32(subset->riffSize, subset->size() - 8);
        return true;
    }
    return false;
}

bool readSoundFontSubset(const SoundFontSubset& subset, const FileSource& file, uint64_t offset,
                         void* dst, size_t n) {
    if (offset > subset.size() || n > subset.size() - offset) return false;
    auto* out = static_cast<uint8_t*>(dst);
    if (offset < subset.kept) {
        const size_t head = static_cast<size_t>(std::min<uint64_t>(n, subset.kept - offset));
        if (!readFileSource(file, offset, out, head)) return false;
        // The RIFF form's size, bytes 4 to 7, tells the subset's length.
        for (uint64_t i = std::max<uint64_t>(offset, 4); i < std::min<uint64_t>(offset + head, 8);
             ++i)
            out[i - offset] = subset.riffSize[i - 4];
        out += head;
        offset += head;
        n -= head;
    }
    if (n > 0) std::memcpy(out, subset.tail.data() + (offset - subset.kept), n);
    return true;
}
