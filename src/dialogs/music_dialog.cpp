#include <cstdio>
#include <cstring>
#include <string>

#include "audio/music_player.h"
#include "config/settings.h"
#include "dialogs/audio_dialogs.h"
#include "dialogs/dialog_common.h"
#include "platform/file_dialog_host.h"
#include "platform/help_host.h"
#include "res/dialog_ids.h"

namespace {

using namespace music_dialog;

// The values as they stood on opening. musicPlayer.currentTrack is not among them, because in this
// dialog only OK changes it.
struct SavedMusic {
    int32_t music;
    char midiFile[kMidiFileSize];
    int32_t startTrack, endTrack;
};
SavedMusic saved;

// The name as the edit shows it: a path that is not UTF-8 reads back changed (the edit holds
// text, not bytes), so an unchanged edit keeps the setting's own bytes.
std::string shownName;

void showName(DialogHost& host) {
    host.setItemText(kNameEdit, settings.midiFile);
    shownName = host.itemText(kNameEdit);
}

// At most size - 1 bytes, cut before a UTF-8 sequence rather than inside it.
void copyText(char* dst, std::size_t size, const std::string& text) {
    // Needs a size of at least 1. With size 4 and the four bytes of "abü", n starts at 3, the
    // second byte of "ü", and drops to 2, leaving "ab".
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

void enableGroups(DialogHost& host) {
    // Both loops rely on the controls of a group having consecutive ids.
    for (int32_t id = kMidiGroup; id <= kBrowse; ++id) host.enableItem(id, settings.music == 1);
    for (int32_t id = kCdGroup; id <= kToUpDown; ++id) host.enableItem(id, settings.music == 2);
}

void showNumber(DialogHost& host, int32_t id, int32_t value) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    host.setItemText(id, text);
}

void browse(DialogHost& host) {
    const FileDialogRequest request{"Durchsuchen", "MIDI-Dateien (*.mid *.rmi)", "mid",
                                    settings.midiFile, false};
    char chosen[kMidiFileSize];
    if (!fileDialogHost.chooseFile(request, chosen, sizeof chosen)) return;
    copyText(settings.midiFile, sizeof settings.midiFile, chosen);
    showName(host);
}

void musicProc(DialogHost& host, DialogEvent event, int32_t id) {
    if (event == DialogEvent::Init) {
        centreOnScreen(host);
        host.setRange(kFromUpDown, 1, 50);
        host.setRange(kToUpDown, 1, 50);
        if (settings.music >= 0 && settings.music <= 2)
            host.checkItem(kNone + settings.music, true);
        showName(host);
        showNumber(host, kFromEdit, settings.startTrack);
        showNumber(host, kToEdit, settings.endTrack);
        enableGroups(host);
        saved.music = settings.music;
        std::memcpy(saved.midiFile, settings.midiFile, sizeof saved.midiFile);
        saved.startTrack = settings.startTrack;
        saved.endTrack = settings.endTrack;
        return;
    }
    if (event != DialogEvent::Command) return;
    if (id >= kNone && id <= kCd) {
        settings.music = id - kNone;
        host.checkItem(id, true);
        enableGroups(host);
    } else if (id == kBrowse) {
        browse(host);
    } else if (id == kIdOk) {
        const std::string name = host.itemText(kNameEdit);
        if (name != shownName) copyText(settings.midiFile, sizeof settings.midiFile, name);
        settings.startTrack =
            readClampedNumber(host.itemText(kFromEdit).substr(0, 4).c_str(), 1, 50);
        musicPlayer.currentTrack = settings.startTrack;
        settings.endTrack =
            readClampedNumber(host.itemText(kToEdit).substr(0, 4).c_str(), settings.startTrack, 50);
        host.endDialog(1);
    } else if (id == kIdCancel) {
        settings.music = saved.music;
        std::memcpy(settings.midiFile, saved.midiFile, sizeof settings.midiFile);
        settings.startTrack = saved.startTrack;
        settings.endTrack = saved.endTrack;
        host.endDialog(0);
    } else if (id == kIdHelp) {
        helpHost.keyword("Musik");  // the dialog stays open
    }
}

}  // namespace

int32_t showMusicDialog() {
    return runDialog(kTemplate, musicProc);
}
