// The effect files' RIFF reader: which files it takes and where it finds their two chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/riff_reader.h"
#include "fixtures/wave_file.h"

namespace {

// Gives the verdict on a file held in memory. The source gets a pointer to a local, so it must not
// be used after this call. With `chunks` null the offsets land in a throwaway struct, for tests
// that need the verdict alone.
WaveCheck check(const std::vector<uint8_t>& file, WaveChunks* chunks = nullptr) {
    const MemoryBytes bytes{file.data(), file.size()};
    WaveChunks ignored{};
    return findWaveChunks(memorySource(&bytes), chunks ? chunks : &ignored);
}

// Copies out the bare chunk bytes, without a RIFF header, ready for waveFile or for nesting in
// another chunk. It has to copy: the builders passed in are temporaries that die with the
// statement.
std::vector<uint8_t> inner(const RiffBuilder& b) {
    return b.bytes;
}

struct FileCase {
    const char* what;
    std::vector<uint8_t> file;
    WaveCheck expected;
};

// Overwrites the form size in bytes 4 to 7, lowest byte first: 28 becomes 1C 00 00 00. The file
// must be at least 8 bytes long.
std::vector<uint8_t> withFormSize(std::vector<uint8_t> file, uint32_t size) {
    for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return file;
}

std::vector<FileCase> fileCases() {
    const std::vector<uint8_t> samples = {1, 2, 3, 4};
    std::vector<FileCase> cases;
    cases.push_back({"plain file", simpleWave(samples), WaveCheck::Ok});
    // LIST holds 3 bytes and JUNK 5. RIFF chunks start at even offsets, so a pad byte that the
    // size does not count follows each; without skipping it the reader would look for the next tag
    // one byte early.
    cases.push_back({"junk chunks, one of odd size, before fmt",
                     waveFile(inner(RiffBuilder()
                                        .chunk("LIST", {9, 9, 9})
                                        .chunk("JUNK", {0, 0, 0, 0, 0})
                                        .chunk("fmt ", pcmFormat())
                                        .chunk("data", samples))),
                     WaveCheck::Ok});
    cases.push_back({"odd-sized fmt chunk with its pad byte",
                     waveFile(inner(RiffBuilder()
                                        .chunk("fmt ",
                                               [] {
                                                   auto f = pcmFormat();
                                                   f.push_back(0);
                                                   return f;
                                               }())
                                        .chunk("data", samples))),
                     WaveCheck::Ok});
    {
        // Another RIFF form first: skipped like any chunk.
        RiffBuilder b;
        // This form takes 16 bytes: tag and size, then the 8 bytes the size counts. The WAVE form
        // therefore starts at offset 16.
        b.raw("RIFF").u32(8).raw("AVI ").u32(0);
        const auto wave = simpleWave(samples);
        b.bytes.insert(b.bytes.end(), wave.begin(), wave.end());
        cases.push_back({"an AVI form before the WAVE form", b.bytes, WaveCheck::Ok});
    }
    // The form size is only an upper limit. The end of the file ends the form as well, so the
    // excess does no harm.
    cases.push_back({"form size far beyond the file",
                     withFormSize(simpleWave(samples), 0xFFFFFFFFu), WaveCheck::Ok});

    cases.push_back({"empty file", {}, WaveCheck::NoWaveForm});
    cases.push_back({"RIFX instead of RIFF",
                     [&] {
                         auto f = simpleWave(samples);
                         f[3] = 'X';
                         return f;
                     }(),
                     WaveCheck::NoWaveForm});
    cases.push_back({"RIFF of form AVI only",
                     [&] {
                         auto f = simpleWave(samples);
                         f[8] = 'A', f[9] = 'V', f[10] = 'I', f[11] = ' ';
                         return f;
                     }(),
                     WaveCheck::NoWaveForm});
    cases.push_back({"no fmt chunk", waveFile(inner(RiffBuilder().chunk("data", samples))),
                     WaveCheck::NoFormatChunk});
    cases.push_back(
        {"fmt nested in a LIST is not at the form's level",
         waveFile(inner(RiffBuilder()
                            .chunk("LIST", inner(RiffBuilder().chunk("fmt ", pcmFormat())))
                            .chunk("data", samples))),
         WaveCheck::NoFormatChunk});
    cases.push_back(
        {"format tag 3 (float)",
         waveFile(inner(RiffBuilder().chunk("fmt ", pcmFormat(3)).chunk("data", samples))),
         WaveCheck::NotPcm});
    // One byte cannot hold the two-byte format tag, hence NotPcm. ShortFormat is for a chunk that
    // runs past the end of the file.
    cases.push_back({"fmt chunk of one byte",
                     waveFile(inner(RiffBuilder().chunk("fmt ", {1}).chunk("data", samples))),
                     WaveCheck::NotPcm});
    // The data chunk is looked for behind the format chunk, so one in front of it does not count.
    cases.push_back(
        {"data before fmt",
         waveFile(inner(RiffBuilder().chunk("data", samples).chunk("fmt ", pcmFormat()))),
         WaveCheck::NoDataChunk});
    {
        // The form's size covers only the format chunk; "data" lies outside it.
        auto f = simpleWave(samples);
        // Form type 4, chunk header 8 and format 16 make 28, so the form ends at offset 8 + 28 =
        // 36, where the header of "data" begins.
        cases.push_back(
            {"data outside the form", withFormSize(f, 4 + 8 + 16), WaveCheck::NoDataChunk});
    }
    {
        RiffBuilder b;
        b.raw("fmt ").u32(100);
        b.bytes.insert(b.bytes.end(), 16, 0);
        // Sets the format tag to 1, PCM, so that the size of 100 against 16 bytes present is the
        // only reason to refuse.
        b.bytes[8] = 1;
        cases.push_back(
            {"fmt claims more than the file holds", waveFile(b.bytes), WaveCheck::ShortFormat});
    }
    {
        RiffBuilder b;
        b.chunk("fmt ", pcmFormat()).raw("data").u32(1000).u32(0).u32(0);
        cases.push_back(
            {"data claims more than the file holds", waveFile(b.bytes), WaveCheck::ShortData});
    }
    {
        RiffBuilder b;
        // The samples start at offset 12 + 24 + 8 = 44. In 32 bits 44 + 0xFFFFFFF0 wraps to 28,
        // which would seem to lie inside the file.
        b.chunk("fmt ", pcmFormat()).raw("data").u32(0xFFFFFFF0u).u32(0);
        cases.push_back({"data claims nearly 4 GiB", waveFile(b.bytes), WaveCheck::ShortData});
    }
    {
        RiffBuilder b;
        // The junk starts at offset 20. Its size plus the pad byte is 2^32, which wraps to 0 in 32
        // bits: the reader would then find "fmt " at 20 and accept the file.
        b.raw("JUNK").u32(0xFFFFFFFFu).chunk("fmt ", pcmFormat()).chunk("data", samples);
        cases.push_back({"a junk chunk whose size jumps past everything", waveFile(b.bytes),
                         WaveCheck::NoFormatChunk});
    }
    return cases;
}

TEST(RiffReader, AcceptsWaveFilesAndRefusesEachKindOfBadOne) {
    for (const FileCase& c : fileCases()) EXPECT_EQ(check(c.file), c.expected) << c.what;
}

TEST(RiffReader, FindsBothChunksPastJunkAndPadding) {
    const std::vector<uint8_t> samples = {10, 20, 30, 40, 50, 60};
    auto format = pcmFormat();
    format.push_back(7);  // 17 bytes: an odd fmt chunk, padded
    const auto file = waveFile(inner(RiffBuilder()
                                         .chunk("JUNK", {1, 2, 3})
                                         .chunk("fmt ", format)
                                         .chunk("fact", {0, 0, 0, 0})
                                         .chunk("data", samples)));
    // With padding, the format bytes start at offset 32 and the samples at 70. Both offsets point
    // at a chunk's contents, behind its 8-byte header.
    WaveChunks c{};
    ASSERT_EQ(check(file, &c), WaveCheck::Ok);
    EXPECT_EQ(c.formatSize, 17u);
    EXPECT_EQ(file[c.formatOffset], 1);       // the format tag's low byte
    EXPECT_EQ(file[c.formatOffset + 16], 7);  // the odd byte belongs to the chunk
    EXPECT_EQ(c.dataSize, samples.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + static_cast<long>(c.dataOffset),
                                   file.begin() + static_cast<long>(c.dataOffset + c.dataSize)),
              samples);
}

// The data chunk comes last and has an even size, so the file does not end in a pad byte that
// could be cut off without losing a sample. The header keeps stating the full form size in each
// cut.
TEST(RiffReader, EveryTruncationOfAGoodFileIsRefused) {
    const auto file = waveFile(inner(RiffBuilder()
                                         .chunk("LIST", {1, 2, 3})
                                         .chunk("fmt ", pcmFormat())
                                         .chunk("data", {1, 2, 3, 4, 5, 6, 7, 8})));
    ASSERT_EQ(check(file), WaveCheck::Ok);
    for (size_t n = 0; n < file.size(); ++n) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
        EXPECT_NE(check(cut), WaveCheck::Ok) << "cut to " << n << " bytes";
    }
}

}  // namespace
