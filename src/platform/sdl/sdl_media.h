#pragma once
#include <cstdint>

#include "platform/media_host.h"

// The desktop's media control: each open goes to the first driver that claims it (MIDI files,
// audio CDs); the drivers play through the program's audio output. Each driver holds one open
// device at a time.
struct MediaDriver {
    bool (*claims)(uint32_t flags, const MciOpenParms& open);
    uint32_t (*open)(uint32_t deviceId, const MciOpenParms& open);
    // Play, pause, set and status on the open device.
    uint32_t (*command)(uint32_t command, uint32_t flags, void* parms);
    void (*close)();
};

void sdlMediaAddDriver(const MediaDriver* driver);
// Where end notices go (the main window's queue); safe to call from any thread.
void sdlMediaSetNotify(void (*notify)(uint32_t deviceId));
void sdlMediaNotify(uint32_t deviceId);

extern const MediaHost sdlMediaHost;
