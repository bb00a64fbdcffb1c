#pragma once
#include <cstdint>

// Media control: a music device opened on a MIDI file or on an audio CD, played from-to,
// paused and closed; a play with MCI_NOTIFY posts MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL, the
// device id) to the main window when it reaches its end. No command waits.
constexpr uint32_t MCI_OPEN = 1;
constexpr uint32_t MCI_CLOSE = 2;
constexpr uint32_t MCI_PLAY = 3;
constexpr uint32_t MCI_PAUSE = 4;
constexpr uint32_t MCI_SET = 5;
constexpr uint32_t MCI_STATUS = 6;

// Flags.
constexpr uint32_t MCI_NOTIFY = 1u << 0;
constexpr uint32_t MCI_FROM = 1u << 2;
constexpr uint32_t MCI_TO = 1u << 3;
constexpr uint32_t MCI_STATUS_ITEM = 1u << 8;
constexpr uint32_t MCI_OPEN_ELEMENT = 1u << 9;
constexpr uint32_t MCI_SET_TIME_FORMAT = 1u << 10;
constexpr uint32_t MCI_OPEN_TYPE = 1u << 13;

constexpr uint32_t MCI_FORMAT_TMSF = 10;  // tracks in the low byte, then minutes, seconds, frames
constexpr uint32_t MCI_STATUS_NUMBER_OF_TRACKS = 3;

constexpr uint32_t MCIERR_NONE = 0;
constexpr uint32_t MCIERR_FAILED = 1;

struct MciOpenParms {
    uint32_t deviceId;        // set by a successful open
    const char* deviceType;   // with MCI_OPEN_TYPE, e.g. "cdaudio"
    const char* elementName;  // with MCI_OPEN_ELEMENT: a file
};

struct MciPlayParms {
    uint32_t from, to;
};

struct MciSetParms {
    uint32_t timeFormat;
};

struct MciStatusParms {
    uint32_t item;
    uint32_t returnValue;
};

// Optional: by default there is no music device, and every command fails.
struct MediaHost {
    // parms points to the record of the command (none for close and pause). 0 on success.
    uint32_t (*sendCommand)(uint32_t deviceId, uint32_t command, uint32_t flags, void* parms) =
        [](uint32_t, uint32_t, uint32_t, void*) { return MCIERR_FAILED; };
};

extern MediaHost mediaHost;
