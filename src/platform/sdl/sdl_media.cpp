/*
 * Hands out an id for each successful open and uses it to lead later commands back to the driver
 * that took the device. A driver and its open device share one index in two tables. End notices go
 * the other way, through a replaceable target.
 */
#include "platform/sdl/sdl_media.h"

#include <atomic>

#include "platform/sdl/sdl_audio.h"

namespace {

constexpr int kMaxDrivers = 4;

struct Open {
    uint32_t id = 0;
    const MediaDriver* driver = nullptr;
};

const MediaDriver* drivers[kMaxDrivers] = {};
Open opened[kMaxDrivers];  // per driver
uint32_t nextId = 1;
std::atomic<void (*)(uint32_t)> notifyTarget{nullptr};

int slotOf(uint32_t id) {
    for (int i = 0; i < kMaxDrivers; ++i)
        if (id != 0 && opened[i].id == id) return i;
    return -1;
}

uint32_t openDevice(uint32_t flags, MciOpenParms* parms) {
    if (parms == nullptr) return MCIERR_FAILED;
    for (int i = 0; i < kMaxDrivers && drivers[i]; ++i) {
        if (!drivers[i]->claims(flags, *parms)) continue;
        // The old device goes before the new open is tried, so a failure leaves this driver with
        // none and the old id dead.
        if (opened[i].id != 0) {
            drivers[i]->close();
            opened[i] = Open{};
        }
        const uint32_t id = nextId++;
        // 0 marks a free slot, so after 4294967295 the next id is 1.
        if (nextId == 0) nextId = 1;
        if (drivers[i]->open(id, *parms) != MCIERR_NONE) return MCIERR_FAILED;
        opened[i] = Open{id, drivers[i]};
        parms->deviceId = id;
        return MCIERR_NONE;
    }
    return MCIERR_FAILED;
}

uint32_t sendCommand(uint32_t id, uint32_t command, uint32_t flags, void* parms) {
    if (command == MCI_OPEN) return openDevice(flags, static_cast<MciOpenParms*>(parms));
    const int slot = slotOf(id);
    if (slot < 0) return MCIERR_FAILED;
    if (command == MCI_CLOSE) {
        opened[slot].driver->close();
        opened[slot] = Open{};
        return MCIERR_NONE;
    }
    const uint32_t result = opened[slot].driver->command(command, flags, parms);
    // A paused device fades out and then gives nothing: the output may close once it has.
    if (command == MCI_PAUSE && result == MCIERR_NONE) sdlAudioMusicPaused();
    return result;
}

}  // namespace

// Fills the table from the front without gaps, as openDevice stops at the first null; a fifth
// driver is ignored.
void sdlMediaAddDriver(const MediaDriver* driver) {
    for (const MediaDriver*& d : drivers) {
        if (d == driver) return;
        if (d == nullptr) {
            d = driver;
            return;
        }
    }
}

void sdlMediaSetNotify(void (*notify)(uint32_t deviceId)) {
    notifyTarget.store(notify);
}

void sdlMediaNotify(uint32_t deviceId) {
    // A single load serves test and call, so a concurrent change to null cannot come between them.
    if (auto* notify = notifyTarget.load()) notify(deviceId);
}

const MediaHost sdlMediaHost{sendCommand};
