#include "audio/music_player.h"

#include <cstdio>

#include "config/settings.h"
#include "platform/media_host.h"

MusicPlayer musicPlayer;

namespace {

uint32_t send(uint32_t command, uint32_t flags, void* parms) {
    return mediaHost.sendCommand(musicPlayer.deviceId, command, flags, parms);
}

// In the TMSF format the track number is the lowest byte; minute, second and frame stay 0, which
// is the start of the track.
uint32_t tmsfTrack(int32_t track) {
    return static_cast<uint32_t>(track) & 0xFFu;
}

// MCI_OPEN with the file named, the device chosen by its extension.
uint32_t openMidi(const char* file) {
    MciOpenParms open{0, nullptr, file};
    if (mediaHost.sendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, &open) != MCIERR_NONE) return 0;
    return open.deviceId;
}

void closeDevice() {
    send(MCI_CLOSE, 0, nullptr);
    musicPlayer.deviceId = 0;
}

void openCd() {
    MciOpenParms open{0, "cdaudio", nullptr};
    if (mediaHost.sendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, &open) != MCIERR_NONE) return;
    musicPlayer.deviceId = open.deviceId;
    MciSetParms set{MCI_FORMAT_TMSF};
    MciStatusParms status{MCI_STATUS_NUMBER_OF_TRACKS, 0};
    if (send(MCI_SET, MCI_SET_TIME_FORMAT, &set) != MCIERR_NONE ||
        send(MCI_STATUS, MCI_STATUS_ITEM, &status) != MCIERR_NONE) {
        closeDevice();
        return;
    }
    MusicPlayer& m = musicPlayer;
    m.trackCount = static_cast<int32_t>(status.returnValue);
    if (m.currentTrack > settings.endTrack) m.currentTrack = settings.startTrack;
    if (m.currentTrack > m.trackCount) m.currentTrack = settings.startTrack;
    if (m.currentTrack > m.trackCount) m.currentTrack = m.trackCount;
    m.playFrom = tmsfTrack(m.currentTrack);
    m.playTo = tmsfTrack(m.currentTrack + 1);
    m.playFlags = MCI_NOTIFY | MCI_FROM;
    if (m.currentTrack < m.trackCount) m.playFlags |= MCI_TO;
}

}  // namespace

bool musicDeviceOpen() {
    return musicPlayer.deviceId != 0;
}

void prepareForLevel() {
    if (musicPlayer.deviceId != 0) closeDevice();
    if (settings.music == 1) {
        musicPlayer.deviceId = openMidi(settings.midiFile);
    } else if (settings.music == 2) {
        openCd();
    }
}

// The first CD play after opening carries MCI_FROM and starts at the track's beginning. After a
// pause the flag is gone, so the device goes on from where it stopped.
void resumeMusic() {
    if (musicPlayer.deviceId == 0) return;
    if (settings.music == 1) {
        send(MCI_PLAY, MCI_NOTIFY, nullptr);
    } else if (settings.music == 2) {
        MciPlayParms play{musicPlayer.playFrom, musicPlayer.playTo};
        send(MCI_PLAY, musicPlayer.playFlags, &play);
    }
}

void pauseMusic() {
    if (musicPlayer.deviceId == 0) return;
    send(MCI_PAUSE, 0, nullptr);
    musicPlayer.playFlags &= ~MCI_FROM;
}

void onPlayFinished() {
    if (musicPlayer.deviceId == 0) return;
    if (settings.music == 1) {
        musicPlayer.playFrom = 0;
        MciPlayParms play{musicPlayer.playFrom, 0};
        send(MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play);
    } else if (settings.music == 2) {
        musicPlayer.playFrom = tmsfTrack(musicPlayer.currentTrack);
        MciPlayParms play{musicPlayer.playFrom, musicPlayer.playTo};
        // MCI_FROM is added for this call only. Stored in playFlags, it would make a resume after
        // a pause restart the track.
        send(MCI_PLAY, musicPlayer.playFlags | MCI_FROM, &play);
    }
}

void closeMusic() {
    if (musicPlayer.deviceId != 0) closeDevice();
}

void pauseMusicForNextLevel() {
    pauseMusic();
    // Counts up even if no device is open. The range is checked only when openCd runs for the next
    // level.
    ++musicPlayer.currentTrack;
}

void probeDefaultMidi(const char* dataDirectory) {
    if (settings.music != -1 || settings.midiFile[0] != '\0') return;
    const int length =
        std::snprintf(settings.midiFile, sizeof settings.midiFile, "%s/tovrin.mid", dataDirectory);
    // A path too long for the setting is no tune: its cut form might name another file.
    const bool whole = length > 0 && length < static_cast<int>(sizeof settings.midiFile);
    const uint32_t id = whole ? openMidi(settings.midiFile) : 0;
    if (id != 0) {
        MediaHost host = mediaHost;
        host.sendCommand(id, MCI_CLOSE, 0, nullptr);
    } else {
        settings.midiFile[0] = '\0';
    }
    settings.music = 0;
}
