#include "platform/fluid/fluid_midi.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_source.h"
#include "platform/fluid/fluid_library.h"
#include "platform/fluid/soundfont_subset.h"
#include "platform/sdl/sdl_audio.h"

namespace {

// The synthesizer renders at a rate of its own, a third cheaper than 48 kHz; the SoundFont's
// samples hold little above its 16 kHz, and the mixer converts once to the output's rate.
constexpr int kRate = 32000;
// Puts the bundled tune at about -16.5 dBFS RMS with its peaks just under full scale; the
// effects' -3 dBFS peaks stand out above it.
constexpr double kGain = 0.85;
constexpr uint64_t kMaxFileSize = 16u << 20;
constexpr int kPolyphony = 128;
// Pause and resume ramp over 5 ms instead of clicking.
constexpr float kRampStep = 1.0f / (kRate * 0.005f);
// FluidSynth renders a quarter of a second at a time and the pulls are served from that: its
// voices, reverb and chorus come into the cache once for it, not at each write of the output, which
// costs a fifth less. A pause still fades where the next pull begins, and the continue goes on from
// there.
constexpr int kRenderFrames = 8192;

struct Midi {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;  // made at the first play
    std::vector<uint8_t> file;         // the open file, until its player is made
    std::bitset<128> programs;         // the programs it selects, and 0 (a channel's first)
    uint32_t id = 0;
    int32_t lastTick = 0;
    bool started = false;    // fluid_player_play was called
    bool playing = false;    // not paused
    bool notify = false;     // the last play asked for the end notice
    bool restarted = false;  // rewound at the end; the play from 0 that answers it is done
    int sinceRestart = 0;    // frames rendered since; an answer later than a second is not one
    float gain = 0;
    MusicSource source{};
    float rendered[kRenderFrames * 2] = {};
    int renderedAt = 0;  // the next frame to hand out
    int renderedFrames = 0;
};
Midi midi;

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The first chunk called `id` in [at, end), its header at `at` on success.
bool findChunk(const uint8_t* data, const char* id, uint64_t& at, uint64_t end, uint32_t* size) {
    while (at <= end && end - at >= 8) {
        const uint32_t n = le32(data + at + 4);
        if (std::memcmp(data + at, id, 4) == 0) {
            *size = n;
            return true;
        }
        at += 8 + uint64_t{n} + (n & 1u);
    }
    return false;
}

std::string findSoundFont() {
    namespace fs = std::filesystem;
    const char* dir = "/usr/share/sounds/sf2";
    std::string preferred = std::string(dir) + "/default-GM.sf2";
    std::error_code ec;
    if (fs::is_regular_file(preferred, ec)) return preferred;
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().string();
        if (entry.is_regular_file(ec) && name.size() > 4 &&
            strcasecmp(name.c_str() + name.size() - 4, ".sf2") == 0)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

// The SoundFont FluidSynth reads through our loader: the presets of the programs in `programs`.
struct Font {
    std::string path;
    std::bitset<128> programs;
    SoundFontSubset subset;
    bool whole = false;  // the subset could not be made: FluidSynth's own loader reads the file
    int id = -1;         // FluidSynth's number of the loaded font
};
Font font;

struct FontHandle {
    FileSource file;
    uint64_t position = 0;
};

// FluidSynth opens the file once to load the presets and again for each preset's samples (that
// may be on the audio thread, at a program change).
void* openFont(const char* path) {
    if (font.whole || font.path != path) return nullptr;
    auto* handle = new FontHandle;
    if (!openFileSource(path, &handle->file)) {
        delete handle;
        return nullptr;
    }
    return handle;
}

int readFont(void* buffer, fluid_long_long_t count, void* h) {
    auto* handle = static_cast<FontHandle*>(h);
    if (count < 0 || !readSoundFontSubset(font.subset, handle->file, handle->position, buffer,
                                          static_cast<size_t>(count)))
        return FLUID_FAILED;
    handle->position += static_cast<uint64_t>(count);
    return FLUID_OK;
}

int seekFont(void* h, fluid_long_long_t offset, int origin) {
    auto* handle = static_cast<FontHandle*>(h);
    const auto base = static_cast<fluid_long_long_t>(origin == SEEK_CUR   ? handle->position
                                                     : origin == SEEK_END ? font.subset.size()
                                                                          : 0);
    if (offset < -base || base + offset > static_cast<fluid_long_long_t>(font.subset.size()))
        return FLUID_FAILED;
    handle->position = static_cast<uint64_t>(base + offset);
    return FLUID_OK;
}

fluid_long_long_t tellFont(void* h) {
    return static_cast<fluid_long_long_t>(static_cast<FontHandle*>(h)->position);
}

int closeFont(void* h) {
    auto* handle = static_cast<FontHandle*>(h);
    closeFileSource(&handle->file);
    delete handle;
    return FLUID_OK;
}

// Once per run, at the first play (a file is only checked at its open, so a game that never plays
// music never loads the SoundFont): FluidSynth renders only when our mixer asks, so its clock is
// the sample count.
bool ensureSynth() {
    if (midi.synth) return true;
    fluid.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid.fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    midi.settings = fluid.new_fluid_settings();
    if (!midi.settings) return false;
    fluid.fluid_settings_setnum(midi.settings, "synth.sample-rate", kRate);
    fluid.fluid_settings_setnum(midi.settings, "synth.gain", kGain);
    fluid.fluid_settings_setstr(midi.settings, "player.timing-source", "sample");
    // Samples are read for the presets the channels select, not for the whole font. Loading the
    // whole font would also start a thread pool for the load, idle ever after.
    fluid.fluid_settings_setint(midi.settings, "synth.dynamic-sample-loading", 1);
    // The tunes sound up to some 80 voices at once; the default 256 only hold memory.
    fluid.fluid_settings_setint(midi.settings, "synth.polyphony", kPolyphony);
    midi.synth = fluid.new_fluid_synth(midi.settings);
    fluid_sfloader_t* loader = midi.synth ? fluid.new_fluid_defsfloader(midi.settings) : nullptr;
    if (loader) {
        // Tried before FluidSynth's own loaders, which read the whole file when ours declines.
        fluid.fluid_sfloader_set_callbacks(loader, openFont, readFont, seekFont, tellFont,
                                           closeFont);
        fluid.fluid_synth_add_sfloader(midi.synth, loader);
    }
    if (!loader) {
        if (midi.synth) fluid.delete_fluid_synth(midi.synth);
        fluid.delete_fluid_settings(midi.settings);
        midi.synth = nullptr;
        midi.settings = nullptr;
        return false;
    }
    return true;
}

// The SoundFont with the presets of the open tune's programs, loaded again when a tune needs one
// the loaded presets lack. Window thread, no player made: the audio thread does not render.
bool ensureFont() {
    if (font.id >= 0 && (midi.programs & ~font.programs).none()) return true;
    const std::string path = findSoundFont();
    if (path.empty()) return false;
    if (font.id >= 0) fluid.fluid_synth_sfunload(midi.synth, font.id, 1);
    font.id = -1;
    font.path = path;
    font.programs |= midi.programs;
    FileSource file;
    font.whole = !openFileSource(path.c_str(), &file) ||
                 !makeSoundFontSubset(file, font.programs, &font.subset);
    closeFileSource(&file);
    if (font.whole) font.subset = SoundFontSubset{};
    font.id = fluid.fluid_synth_sfload(midi.synth, path.c_str(), 1);
    return font.id != FLUID_FAILED;
}

// Audio thread, mixer locked.
int onTick(void*, int tick) {
    if (tick < midi.lastTick) return FLUID_OK;
    fluid.fluid_player_seek(midi.player, 0);
    midi.restarted = true;
    midi.sinceRestart = 0;
    if (midi.notify) {
        midi.notify = false;
        sdlMediaNotify(midi.id);
    }
    return FLUID_OK;
}

// Audio thread, mixer locked.
bool renderAhead() {
    if (fluid.fluid_synth_write_float(midi.synth, kRenderFrames, midi.rendered, 0, 2, midi.rendered,
                                      1, 2) != FLUID_OK)
        return false;
    if (midi.restarted && (midi.sinceRestart += kRenderFrames) > kRate) midi.restarted = false;
    midi.renderedAt = 0;
    midi.renderedFrames = kRenderFrames;
    return true;
}

// Audio thread, mixer locked. Fewer frames than asked once a pause has faded out: the rest waits
// for the continue.
int pull(void*, uint8_t* dst, int bytes) {
    const int frames = bytes / 8;
    if (!midi.player || !midi.started || (!midi.playing && midi.gain <= 0)) return 0;
    auto* out = reinterpret_cast<float*>(dst);
    const float target = midi.playing ? 1.0f : 0.0f;
    int done = 0;
    while (done < frames && (midi.playing || midi.gain > 0)) {
        if (midi.renderedAt == midi.renderedFrames && !renderAhead()) break;
        const int n = std::min(frames - done, midi.renderedFrames - midi.renderedAt);
        const float* in = midi.rendered + 2 * midi.renderedAt;
        float* to = out + 2 * done;
        if (midi.gain == target && target == 1.0f) {
            std::memcpy(to, in, sizeof(float) * 2 * static_cast<size_t>(n));
            midi.renderedAt += n;
            done += n;
            continue;
        }
        int i = 0;
        for (; i < n && (midi.playing || midi.gain > 0); ++i) {
            midi.gain = midi.gain < target ? std::min(target, midi.gain + kRampStep)
                                           : std::max(target, midi.gain - kRampStep);
            to[2 * i] = in[2 * i] * midi.gain;
            to[2 * i + 1] = in[2 * i + 1] * midi.gain;
        }
        midi.renderedAt += i;
        done += i;
    }
    return done * 8;
}

bool claims(uint32_t flags, const MciOpenParms& open) {
    if (flags != MCI_OPEN_ELEMENT || open.elementName == nullptr) return false;
    const char* dot = std::strrchr(open.elementName, '.');
    if (dot == nullptr) return false;
    for (const char* ext : {".mid", ".midi", ".rmi", ".kar"})
        if (strcasecmp(dot, ext) == 0) return true;
    return false;
}

bool readWholeFile(const char* path, std::vector<uint8_t>* bytes) {
    FileSource file;
    if (!openFileSource(path, &file)) return false;
    bool ok = file.size > 0 && file.size <= kMaxFileSize;
    if (ok) {
        bytes->resize(file.size);
        ok = readFileSource(file, 0, bytes->data(), bytes->size());
    }
    closeFileSource(&file);
    return ok;
}

void closeMidi() {
    sdlAudioSetMusic(nullptr);
    sdlAudioLock();
    fluid_player_t* player = midi.player;
    midi.player = nullptr;
    midi.id = 0;
    midi.file.clear();
    midi.started = midi.playing = midi.notify = midi.restarted = false;
    midi.gain = 0;
    midi.renderedAt = midi.renderedFrames = 0;
    sdlAudioUnlock();
    if (player) {
        fluid.fluid_player_stop(player);
        fluid.delete_fluid_player(player);
        fluid.fluid_synth_system_reset(midi.synth);
    }
}

uint32_t openMidi(uint32_t id, const MciOpenParms& open) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(open.elementName, &bytes)) return MCIERR_FAILED;
    size_t offset = 0, length = 0;
    if (!midiFileBody(bytes.data(), bytes.size(), &offset, &length)) return MCIERR_FAILED;
    // FluidSynth reads only the bare file, so a .rmi is kept without its wrapper.
    if (offset != 0 || length != bytes.size())
        bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    std::bitset<128> programs;
    const int32_t lastTick = midiFileLastTick(bytes.data(), bytes.size(), &programs);
    if (lastTick <= 0 || findSoundFont().empty() || !fluidLibraryLoad()) return MCIERR_FAILED;
    programs.set(0);
    sdlAudioLock();
    midi.file = std::move(bytes);
    midi.programs = programs;
    midi.id = id;
    midi.lastTick = lastTick;
    midi.source = MusicSource{PcmFormat::F32, 2, kRate, pull, nullptr};
    sdlAudioUnlock();
    return MCIERR_NONE;
}

// The open file's player, made with the synthesizer at its first play (window thread).
bool ensurePlayer() {
    if (midi.player) return true;
    if (!ensureSynth() || !ensureFont()) return false;
    fluid_player_t* player = fluid.new_fluid_player(midi.synth);
    if (!player) return false;
    if (fluid.fluid_player_add_mem(player, midi.file.data(), midi.file.size()) != FLUID_OK) {
        fluid.delete_fluid_player(player);
        return false;
    }
    fluid.fluid_player_set_tick_callback(player, onTick, nullptr);
    sdlAudioLock();
    midi.player = player;
    midi.file.clear();
    midi.file.shrink_to_fit();
    sdlAudioUnlock();
    return true;
}

uint32_t command(uint32_t command, uint32_t flags, void* parms) {
    if (midi.id == 0) return MCIERR_FAILED;
    if (command == MCI_PLAY) {
        if (!ensurePlayer()) return MCIERR_FAILED;
        // The output may be missing: then the music is silent, as the rest of the sound.
        sdlAudioSetMusic(&midi.source);
        sdlAudioLock();
        const bool fromStart =
            (flags & MCI_FROM) && parms && static_cast<MciPlayParms*>(parms)->from == 0;
        if (fromStart && midi.restarted) {
            // The answer to our own end notice: the tune already started again without a gap.
            midi.restarted = false;
        } else {
            // What was rendered ahead of the seek is not heard.
            if (fromStart) {
                fluid.fluid_player_seek(midi.player, 0);
                midi.renderedAt = midi.renderedFrames = 0;
            }
            midi.playing = true;
        }
        midi.notify = (flags & MCI_NOTIFY) != 0;
        if (!midi.started) {
            fluid.fluid_player_play(midi.player);
            midi.started = true;
        }
        sdlAudioUnlock();
        return MCIERR_NONE;
    }
    if (command == MCI_PAUSE) {
        sdlAudioLock();
        midi.playing = false;
        sdlAudioUnlock();
        return MCIERR_NONE;
    }
    return MCIERR_FAILED;
}

}  // namespace

const MediaDriver fluidMidiDriver{claims, openMidi, command, closeMidi};

const MusicSource* fluidMidiSource() {
    return midi.id != 0 ? &midi.source : nullptr;
}

int32_t fluidMidiTick() {
    sdlAudioLock();
    const int32_t tick = midi.player ? fluid.fluid_player_get_current_tick(midi.player) : -1;
    sdlAudioUnlock();
    return tick;
}

bool midiFileBody(const uint8_t* data, size_t size, size_t* offset, size_t* length) {
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) {
        *offset = 0;
        *length = size;
        return true;
    }
    // The top level: skip chunks until a RIFF form of type RMID.
    uint64_t at = 0;
    uint64_t formEnd = 0;
    for (;;) {
        uint32_t form = 0;
        if (!findChunk(data, "RIFF", at, size, &form)) return false;
        if (form >= 4 && size - at >= 12 && std::memcmp(data + at + 8, "RMID", 4) == 0) {
            formEnd = std::min<uint64_t>(at + 8 + uint64_t{form}, size);
            at += 12;
            break;
        }
        at += 8 + uint64_t{form} + (form & 1u);
    }
    uint32_t chunk = 0;
    if (!findChunk(data, "data", at, formEnd, &chunk)) return false;
    // A chunk that claims more than the file holds is a damaged file, not a short tune.
    if (size - (at + 8) < chunk) return false;
    *offset = static_cast<size_t>(at + 8);
    *length = chunk;
    return true;
}

int32_t midiFileLastTick(const uint8_t* data, size_t size, std::bitset<128>* programs) {
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || be32(data + 4) < 6) return -1;
    const uint32_t tracks = (uint32_t{data[10]} << 8) | data[11];
    if (tracks == 0) return -1;
    uint64_t pos = 8 + uint64_t{be32(data + 4)};
    int64_t last = 0;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (pos + 8 > size || std::memcmp(data + pos, "MTrk", 4) != 0) return -1;
        const uint64_t length = be32(data + pos + 4);
        const uint64_t end = pos + 8 + length;
        if (end > size) return -1;
        uint64_t p = pos + 8;
        int64_t tick = 0;
        uint8_t running = 0;
        while (p < end) {
            uint32_t delta = 0;
            int n = 0;
            for (;; ++n) {
                if (n == 4 || p >= end) return -1;
                const uint8_t b = data[p++];
                delta = (delta << 7) | (b & 0x7F);
                if (!(b & 0x80)) break;
            }
            tick += delta;
            if (tick > INT32_MAX) return -1;
            if (p >= end) return -1;
            uint8_t status = data[p];
            if (status & 0x80) {
                ++p;
            } else if (running) {
                status = running;
            } else {
                return -1;
            }
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                if (status == 0xFF) {
                    if (p >= end) return -1;
                    ++p;  // meta type
                }
                running = 0;
                uint64_t len = 0;
                for (n = 0;; ++n) {
                    if (n == 4 || p >= end) return -1;
                    const uint8_t b = data[p++];
                    len = (len << 7) | (b & 0x7F);
                    if (!(b & 0x80)) break;
                }
                if (len > end - p) return -1;
                p += len;
            } else if (status >= 0xF0) {
                return -1;  // no system common messages in a file
            } else {
                running = status;
                const int dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;
                if (end - p < static_cast<uint64_t>(dataBytes)) return -1;
                if ((status & 0xF0) == 0xC0 && programs) programs->set(data[p] & 0x7Fu);
                p += static_cast<uint64_t>(dataBytes);
            }
        }
        last = std::max(last, tick);
        pos = end;
    }
    return static_cast<int32_t>(last);
}
