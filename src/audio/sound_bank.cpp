#include "audio/sound_bank.h"

#include <cstdio>
#include <new>
#include <string>

#include "audio/riff_reader.h"
#include "config/settings.h"
#include "platform/file_source.h"

// Has to stay above tableFilled: objects in one source file are initialised in order, and
// fillTable writes into this one.
SoundBank soundBank;

namespace {

// alternate names the slot with the other copy of the same file, or -1 if there is none; important
// feeds the policies in playEffect.
struct SlotRow {
    const char* fileName;
    int32_t important;
    int32_t alternate;
};

constexpr SlotRow kTable[kEffectSlots] = {
    {"TVSnd1.dat", 0, SfxShotCopy}, {"TVSnd2.dat", 1, -1},      {"TVSnd3.dat", 1, -1},
    {"TVSnd4.dat", 1, -1},          {"TVSnd5.dat", 1, -1},      {"TVSnd6.dat", 0, SfxObjectHitCopy},
    {"TVSnd7.dat", 1, -1},          {"TVSnd1.dat", 0, SfxShot}, {"TVSnd6.dat", 0, SfxObjectHit},
};

void fillTable() {
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        EffectSlot& s = soundBank.slots[i];
        (void)std::snprintf(s.fileName, sizeof s.fileName, "%s", kTable[i].fileName);
        s.important = kTable[i].important;
        s.alternate = kTable[i].alternate;
    }
}

// A short effect: ours are under 70 KB, a minute and a half of CD-quality sound is 16 MB.
constexpr uint64_t kMaxEffectFileBytes = 16u << 20;

// The table is built in: filled before anything in the program runs.
const bool tableFilled = (fillTable(), true);

bool readFile(const void* context, uint64_t offset, void* dst, size_t n) {
    return readFileSource(*static_cast<const FileSource*>(context), offset, dst, n);
}

// A zero-filled block of `size` bytes read from `offset`, or null.
uint8_t* readBlock(const ByteSource& source, uint64_t offset, uint32_t size) {
    // An empty chunk still gets one byte, so null always means failure. The caller owns the block
    // and frees it with delete[].
    uint8_t* block = new (std::nothrow) uint8_t[size > 0 ? size : 1]();
    if (block == nullptr) return nullptr;
    if (size > 0 && !source.readAt(source.context, offset, block, size)) {
        delete[] block;
        return nullptr;
    }
    return block;
}

void loadSlot(EffectSlot& slot, const std::string& path) {
    FileSource file;
    if (!openFileSource(path.c_str(), &file)) return;
    const ByteSource source{&file, file.size, readFile};
    WaveChunks chunks{};
    // A larger file is no effect of ours: its chunks would be read into memory as they claim.
    if (file.size <= kMaxEffectFileBytes && findWaveChunks(source, &chunks) == WaveCheck::Ok) {
        slot.format = readBlock(source, chunks.formatOffset, chunks.formatSize);
        slot.samples =
            slot.format ? readBlock(source, chunks.dataOffset, chunks.dataSize) : nullptr;
        if (slot.format && slot.samples) {
            slot.formatSize = chunks.formatSize;
            slot.loaded = 1;
            slot.header.data = slot.samples;
            slot.header.bufferLength = chunks.dataSize;
            slot.header.flags.store(0);
        } else {
            // A failed read starts afresh next time.
            delete[] slot.format;
            delete[] slot.samples;
            slot.format = nullptr;
            slot.samples = nullptr;
        }
    }
    closeFileSource(&file);
}

bool isDone(const EffectSlot& slot) {
    // WHDR_DONE is set by the wave output when it has finished with the buffer, possibly on
    // another thread, hence the atomic load.
    return (slot.header.flags.load(std::memory_order_acquire) & WHDR_DONE) != 0;
}

void write(int32_t slotIndex) {
    EffectSlot& slot = soundBank.slots[slotIndex];
    if (waveHost.write(&slot.header) == WAVERR_NONE) slot.playing = 1;
}

}  // namespace

void loadEffects(const char* directory) {
    (void)tableFilled;
    for (EffectSlot& slot : soundBank.slots) {
        // Skipping loaded slots makes repeated calls cheap and keeps buffers that may be playing.
        if (slot.loaded) continue;
        loadSlot(slot, std::string(directory) + "/" + slot.fileName);
    }
}

void openDevice() {
    if (settings.soundEffects == 0 || soundBank.deviceOpen) return;
    const EffectSlot& first = soundBank.slots[SfxShot];
    if (!first.loaded) return;
    if (waveHost.open(first.format, first.formatSize) != WAVERR_NONE) return;
    soundBank.deviceOpen = true;
    for (EffectSlot& slot : soundBank.slots) {
        waveHost.prepareHeader(&slot.header);
        slot.playing = 0;
    }
}

void stopAll() {
    if (settings.soundEffects == 0 || !soundBank.deviceOpen) return;
    waveHost.reset();
}

void closeDevice() {
    if (!soundBank.deviceOpen) return;
    stopAll();
    for (EffectSlot& slot : soundBank.slots) waveHost.unprepareHeader(&slot.header);
    waveHost.close();
    soundBank.deviceOpen = false;
}

void playEffect(int32_t effect) {
    if (settings.soundEffects == 0 || !soundBank.deviceOpen) return;
    // The copies cannot be asked for directly; they are reached only through alternate.
    if (effect < 0 || effect >= SfxShotCopy) return;

    // Clears the mark of slots that have finished, so queued counts only what is still sounding or
    // waiting.
    int32_t queued = 0;
    for (EffectSlot& slot : soundBank.slots) {
        if (!slot.playing) continue;
        if (isDone(slot))
            slot.playing = 0;
        else
            ++queued;
    }
    // With nothing sounding the policy does not matter.
    if (queued == 0) return write(effect);

    // An edited settings file may hold any number; anything unknown behaves as the default.
    int32_t policy = settings.soundEffWhen;
    // For example, a stored 7 becomes 1.
    if (policy < 0 || policy > 4) policy = 1;
    const bool important = soundBank.slots[effect].important != 0;
    bool cut = false;
    // 0 cuts off in every case, 1 cuts for important effects and queues others, 2 cuts for
    // important ones and drops others, 3 queues, and 4 drops whatever comes while something
    // sounds.
    switch (policy) {
        case 0:
            cut = true;
            break;
        case 1:
            cut = important;
            break;
        case 2:
            if (!important) return;
            cut = true;
            break;
        case 3:
            break;
        default:
            return;
    }
    if (cut) {
        stopAll();
        return write(effect);
    }

    // At most one effect waits behind the sounding one; a second copy lets the same sound queue.
    if (queued != 1) return;
    // If the first shot is sounding, a second goes to SfxShotCopy, and a third finds queued at 2
    // and is dropped. The alternate is free here, because the one busy slot is the effect's own.
    int32_t slot = effect;
    if (soundBank.slots[slot].playing) slot = soundBank.slots[slot].alternate;
    // Effects without a copy cannot follow themselves, so the repeat is dropped.
    if (slot < 0) return;
    write(slot);
}

// Frees the buffers and puts the bank back to its starting state. The pointers are cleared, so a
// second call frees nothing twice, and with loaded at 0 the next loadEffects reads the files
// again.
void resetSoundBank() {
    for (EffectSlot& slot : soundBank.slots) {
        delete[] slot.format;
        delete[] slot.samples;
        slot.loaded = 0;
        slot.format = nullptr;
        slot.formatSize = 0;
        slot.samples = nullptr;
        slot.header.data = nullptr;
        slot.header.bufferLength = 0;
        slot.header.flags.store(0);
        slot.playing = 0;
    }
    fillTable();
    soundBank.deviceOpen = false;
}
