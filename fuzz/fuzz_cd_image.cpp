// Any bytes as a disc image go through our own check and, when it passes them, through libcdio:
// neither may crash, hang or read wild. The first byte chooses the kind (cue sheet, table of
// contents or Nero image), the rest is the sheet or the whole image; a data file of three
// one-second audio tracks lies beside it. Built without libFuzzer (TOVRIN_FUZZ_REPLAY), main
// below replays the files named on the command line or, with none, mutations of the seeds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cdio/cd_open.h"

namespace {

std::string& workDirectory() {
    static std::string directory;
    return directory;
}

void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory(), ignored);
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// One directory per process, so parallel fuzzing jobs never share a file.
void prepare() {
    if (!workDirectory().empty()) return;
#ifdef TOVRIN_FUZZ_TMP
    const std::string base = TOVRIN_FUZZ_TMP;
#else
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
#endif
    workDirectory() = base + "/fuzz_cd_image." + std::to_string(::getpid());
    std::filesystem::create_directories(workDirectory());
    std::atexit(removeWorkDirectory);
    std::vector<uint8_t> bin(size_t{3} * 75 * 2352);
    for (size_t i = 0; i < bin.size(); ++i) bin[i] = static_cast<uint8_t>(i * 31 / 2352);
    writeFile(workDirectory() + "/disc.bin", bin.data(), bin.size());
}

// What the CD device asks of an open disc: its tracks, where each starts, and some audio.
void useDisc(CdIo_t* cdio) {
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return;
    uint8_t sector[CDIO_CD_FRAMESIZE_RAW];
    for (int t = first; t < first + count && t <= CDIO_CD_MAX_TRACKS; ++t) {
        const lsn_t start = cdio_get_track_lsn(cdio, static_cast<track_t>(t));
        if (start == CDIO_INVALID_LSN) continue;
        if (cdio_get_track_format(cdio, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO)
            cdio_read_audio_sectors(cdio, sector, start, 1);
    }
    cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    prepare();
    static const char* const kNames[] = {"/disc.cue", "/disc.toc", "/disc.nrg"};
    const std::string path = workDirectory() + kNames[data[0] % 3];
    writeFile(path, data + 1, size - 1);
    if (CdIo_t* cdio = openCdSource(path.c_str())) {
        useDisc(cdio);
        cdio_destroy(cdio);
    }
    std::remove(path.c_str());
    return 0;
}

#ifdef TOVRIN_FUZZ_REPLAY
#include <random>

#include "replay_files.h"
#include "seeds.h"

int main(int argc, char** argv) {
    if (replayFiles(argc, argv)) return 0;
    std::mt19937 rng(1989);
    const std::vector<std::vector<uint8_t>> seeds = seeds::cdImageSeeds();
    for (int round = 0; round < 1500; ++round) {
        std::vector<uint8_t> b = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        // In an image, the chunk chain at its end is what the check reads.
        const size_t from = b[0] % 3 == 2 && b.size() > 400 ? b.size() - 400 : 1;
        for (int e = 0; e < edits; ++e) {
            const size_t at = from + rng() % (b.size() - from);
            b[at] = rng() % 2 ? static_cast<uint8_t>(rng())
                              : static_cast<uint8_t>("019:\n \"A"[rng() % 8]);
        }
        if (rng() % 4 == 0) b.resize(1 + rng() % b.size());
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
    std::puts("CD image check and libcdio survived every mutation");
    return 0;
}
#endif
