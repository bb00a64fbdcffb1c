#pragma once
#include <cdio/cdio.h>
#include <cdio/logging.h>

// The functions of libcdio that the CD device calls. The library is loaded at the first CD open,
// so a player who never chooses CD music never maps it (nor pays for its loading at the start).
struct CdioLibrary {
    decltype(&cdio_open) open;
    decltype(&cdio_open_cue) openCue;
    decltype(&cdio_open_cdrdao) openCdrdao;
    decltype(&cdio_open_nrg) openNrg;
    decltype(&cdio_destroy) destroy;
    decltype(&cdio_get_first_track_num) firstTrack;
    decltype(&cdio_get_num_tracks) trackCount;
    decltype(&cdio_get_track_lsn) trackLsn;
    decltype(&cdio_get_track_format) trackFormat;
    decltype(&cdio_read_audio_sectors) readAudioSectors;
    decltype(&cdio_log_set_handler) setLogHandler;
};

// The library, loaded on the first call; null when it cannot be loaded or lacks a function: then
// there is no CD, and the first failure says so in one line on stderr.
const CdioLibrary* cdioLibrary();

// The file the next load opens instead of the library the program was built with (tests); null
// gives that one back. Forgets a library already loaded or refused.
void cdioSetLibraryName(const char* name);
