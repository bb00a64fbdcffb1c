#include "platform/cdio/cdio_audio.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cdio/cd_open.h"
#include "platform/cdio/cd_source.h"
#include "platform/cdio/cdio_library.h"
#include "platform/sdl/sdl_audio.h"

namespace {

constexpr int kSectorBytes = CDIO_CD_FRAMESIZE_RAW;  // 1/75 s of 44.1 kHz stereo 16-bit
constexpr int kReadSectors = 8;
// 352800 bytes. The reader adds 18816 at a time, which does not divide this evenly, so both sides
// wrap byte by byte.
constexpr size_t kRingBytes = size_t{kSectorBytes} * 150;  // two seconds ahead
// Pause and play ramp over 5 ms instead of clicking.
constexpr float kRampStep = 1.0f / (44100 * 0.005f);

struct Cd {
    CdioLibrary lib{};  // of the open disc: the reader runs on it
    CdIo_t* cdio = nullptr;
    uint32_t id = 0;
    int first = 1, count = 0;

    std::thread reader;
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    bool playing = false;
    float gain = 0;  // follows `playing` in small steps
    bool notify = false;
    bool noticeSent = false;
    lsn_t position = 0, end = 0;  // next sector to read; end of the play, exclusive
    uint64_t generation = 0;      // a new play from somewhere discards what was read ahead
    bool readToEnd = false;
    std::vector<uint8_t> ring;  // kRingBytes while a disc is open: most players never open one
    size_t head = 0, fill = 0;
    MusicSource source{};
};
Cd cd;
const char* (*deviceNameOf)() = nullptr;

// Runs while a device is open: keeps the ring filled ahead of the audio thread.
void readLoop() {
    std::vector<uint8_t> sectors(size_t{kSectorBytes} * kReadSectors);
    std::unique_lock<std::mutex> guard(cd.lock);
    for (;;) {
        cd.wake.wait(guard, [&] {
            return cd.quit ||
                   (cd.playing && !cd.readToEnd && kRingBytes - cd.fill >= sectors.size());
        });
        if (cd.quit) return;
        const uint64_t generation = cd.generation;
        const lsn_t at = cd.position;
        const int n = static_cast<int>(std::min<lsn_t>(kReadSectors, cd.end - at));
        guard.unlock();
        if (cd.lib.readAudioSectors(cd.cdio, sectors.data(), at, static_cast<unsigned>(n)) !=
            DRIVER_OP_SUCCESS)
            std::memset(sectors.data(), 0, sectors.size());  // an unreadable stretch is silence
        guard.lock();
        if (generation != cd.generation) continue;
        const size_t bytes = size_t{kSectorBytes} * static_cast<size_t>(n);
        for (size_t i = 0; i < bytes; ++i)
            cd.ring[(cd.head + cd.fill + i) % kRingBytes] = sectors[i];
        cd.fill += bytes;
        cd.position += n;
        if (cd.position >= cd.end) cd.readToEnd = true;
    }
}

// Audio thread.
int pull(void*, uint8_t* dst, int bytes) {
    std::lock_guard<std::mutex> guard(cd.lock);
    // A paused play still gets through here until its gain has reached zero, which lets the fade
    // finish.
    if (!cd.playing && cd.gain <= 0) return 0;
    size_t n = std::min(cd.fill, static_cast<size_t>(bytes));
    // Whole stereo frames of four bytes only, so left and right cannot swap.
    n -= n % 4;
    for (size_t i = 0; i < n; ++i) dst[i] = cd.ring[(cd.head + i) % kRingBytes];
    const float target = cd.playing ? 1.0f : 0.0f;
    auto* samples = reinterpret_cast<int16_t*>(dst);
    // Skipped at full volume. After a pause the gain falls from 1 to 0 in 221 frames, so n becomes
    // 884 bytes and the ring keeps everything after them.
    for (size_t f = 0; f < n / 4 && (cd.gain != 1.0f || target != 1.0f); ++f) {
        cd.gain = cd.gain < target ? std::min(target, cd.gain + kRampStep)
                                   : std::max(target, cd.gain - kRampStep);
        for (size_t c = 0; c < 2; ++c)
            samples[2 * f + c] = static_cast<int16_t>(samples[2 * f + c] * cd.gain);
        if (cd.gain <= 0 && !cd.playing) {
            n = 4 * (f + 1);  // faded out: the rest stays for the next play
            break;
        }
    }
    cd.head = (cd.head + n) % kRingBytes;
    cd.fill -= n;
    if (n > 0) cd.wake.notify_one();
    // The end is reached when the disc part is read and the ring is drained, not at the last read,
    // which can be two seconds earlier. noticeSent limits it to one notice per play. The call is
    // made with cd.lock held, so the receiver must not come back into this driver directly.
    if (cd.fill == 0 && cd.readToEnd && cd.notify && !cd.noticeSent) {
        cd.noticeSent = true;
        cd.playing = false;
        sdlMediaNotify(cd.id);
    }
    return static_cast<int>(n);
}

bool claims(uint32_t flags, const MciOpenParms& open) {
    return (flags & MCI_OPEN_TYPE) && open.deviceType &&
           std::strcmp(open.deviceType, "cdaudio") == 0;
}

void closeCd() {
    sdlAudioSetMusic(nullptr);
    {
        std::lock_guard<std::mutex> guard(cd.lock);
        cd.quit = true;
    }
    cd.wake.notify_all();
    if (cd.reader.joinable()) cd.reader.join();
    if (cd.cdio) cd.lib.destroy(cd.cdio);
    cd.cdio = nullptr;
    cd.id = 0;
    std::vector<uint8_t>().swap(cd.ring);
}

uint32_t openCd(uint32_t id, const MciOpenParms&) {
    const CdioLibrary* lib = cdioLibrary();
    if (!lib) return MCIERR_FAILED;
    CdIo_t* cdio = openCdSource(deviceNameOf ? deviceNameOf() : nullptr);
    if (!cdio) return MCIERR_FAILED;
    const track_t first = lib->firstTrack(cdio);
    const track_t count = lib->trackCount(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        lib->destroy(cdio);
        return MCIERR_FAILED;
    }
    cd.lib = *lib;
    cd.cdio = cdio;
    cd.id = id;
    cd.first = first;
    cd.count = count;
    cd.quit = cd.playing = cd.notify = cd.noticeSent = cd.readToEnd = false;
    cd.gain = 0;
    cd.head = cd.fill = 0;
    cd.ring.assign(kRingBytes, 0);
    cd.position = cd.end = 0;
    cd.source = MusicSource{PcmFormat::S16, 2, 44100, pull, nullptr};
    cd.reader = std::thread(readLoop);
    return MCIERR_NONE;
}

// The sector where track n (1-based, as the player counts) starts; past the last, the lead-out.
lsn_t trackStart(uint32_t n) {
    if (n > static_cast<uint32_t>(cd.count))
        return cd.lib.trackLsn(cd.cdio, CDIO_CDROM_LEADOUT_TRACK);
    return cd.lib.trackLsn(cd.cdio, static_cast<track_t>(cd.first + static_cast<int>(n) - 1));
}

uint32_t play(uint32_t flags, const MciPlayParms* parms) {
    const bool from = (flags & MCI_FROM) && parms;
    const bool to = (flags & MCI_TO) && parms;
    lsn_t start = 0;
    if (from) {
        const uint32_t track = parms->from & 0xFF;
        if (track < 1 || track > static_cast<uint32_t>(cd.count)) return MCIERR_FAILED;
        if (cd.lib.trackFormat(cd.cdio, static_cast<track_t>(cd.first + static_cast<int>(track) -
                                                             1)) != TRACK_FORMAT_AUDIO)
            return MCIERR_FAILED;
        start = trackStart(track);
    }
    const lsn_t end =
        to ? trackStart(parms->to & 0xFF) : trackStart(static_cast<uint32_t>(cd.count) + 1);
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN) return MCIERR_FAILED;
    sdlAudioSetMusic(&cd.source);
    {
        std::lock_guard<std::mutex> guard(cd.lock);
        if (from) {
            cd.position = start;
            cd.head = cd.fill = 0;
            ++cd.generation;
        }
        cd.end = end;
        cd.readToEnd = cd.position >= cd.end;
        cd.notify = (flags & MCI_NOTIFY) != 0;
        cd.noticeSent = false;
        cd.playing = true;
    }
    cd.wake.notify_all();
    return MCIERR_NONE;
}

uint32_t command(uint32_t command, uint32_t flags, void* parms) {
    if (!cd.cdio) return MCIERR_FAILED;
    switch (command) {
        case MCI_PLAY:
            return play(flags, static_cast<const MciPlayParms*>(parms));
        case MCI_PAUSE: {
            std::lock_guard<std::mutex> guard(cd.lock);
            // pull fades out and the reader stops reading ahead; position and ring stay for the
            // resume.
            cd.playing = false;
            return MCIERR_NONE;
        }
        // TMSF is the one format accepted, because play takes its track numbers from that layout.
        case MCI_SET:
            return (flags & MCI_SET_TIME_FORMAT) && parms &&
                           static_cast<MciSetParms*>(parms)->timeFormat == MCI_FORMAT_TMSF
                       ? MCIERR_NONE
                       : MCIERR_FAILED;
        case MCI_STATUS: {
            auto* status = static_cast<MciStatusParms*>(parms);
            if (!(flags & MCI_STATUS_ITEM) || !status ||
                status->item != MCI_STATUS_NUMBER_OF_TRACKS)
                return MCIERR_FAILED;
            status->returnValue = static_cast<uint32_t>(cd.count);
            return MCIERR_NONE;
        }
    }
    return MCIERR_FAILED;
}

}  // namespace

CdIo_t* openCdSource(const char* name) {
    // libcdio's own handler writes to stderr and may end the program on an error in a user's
    // image: ours says nothing, and a failed open is silence.
    const CdioLibrary* lib = cdioLibrary();
    if (!lib) return nullptr;
    lib->setLogHandler([](cdio_log_level_t, const char*) {});
    if (!name || !name[0]) return lib->open(nullptr, DRIVER_DEVICE);
    const CdSource source = checkCdSource(name);
    const char* path = source.path.c_str();
    switch (source.kind) {
        case CdSourceKind::Drive:
            return lib->open(path, DRIVER_DEVICE);
        case CdSourceKind::CueSheet:
            return lib->openCue(path);
        case CdSourceKind::Toc:
            return lib->openCdrdao(path);
        case CdSourceKind::Nrg:
            return lib->openNrg(path);
        case CdSourceKind::Refused:
            break;
    }
    return nullptr;
}

const MediaDriver cdioAudioDriver{claims, openCd, command, closeCd};

// Keeps the function, not its result, so a changed setting takes effect at the next open.
void cdioAudioSetDeviceName(const char* (*deviceName)()) {
    deviceNameOf = deviceName;
}

const MusicSource* cdioAudioSource() {
    return cd.cdio ? &cd.source : nullptr;
}
