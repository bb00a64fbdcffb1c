#include "platform/cdio/cdio_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace {

std::mutex loadLock;
const char* libraryName = TOVRIN_CDIO_SONAME;
void* handle = nullptr;
CdioLibrary library{};
bool tried = false, loaded = false;

template <typename F>
bool take(F& into, const char* name) {
    into = reinterpret_cast<F>(dlsym(handle, name));
    return into != nullptr;
}

bool load() {
    handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        std::fprintf(stderr, "Tovrin: Ohne %s spielt keine CD-Musik (%s).\n", libraryName,
                     why ? why : "nicht zu laden");
        return false;
    }
    CdioLibrary& l = library;
    if (take(l.open, "cdio_open") && take(l.openCue, "cdio_open_cue") &&
        take(l.openCdrdao, "cdio_open_cdrdao") && take(l.openNrg, "cdio_open_nrg") &&
        take(l.destroy, "cdio_destroy") && take(l.firstTrack, "cdio_get_first_track_num") &&
        take(l.trackCount, "cdio_get_num_tracks") && take(l.trackLsn, "cdio_get_track_lsn") &&
        take(l.trackFormat, "cdio_get_track_format") &&
        take(l.readAudioSectors, "cdio_read_audio_sectors") &&
        take(l.setLogHandler, "cdio_log_set_handler"))
        return true;
    std::fprintf(stderr, "Tovrin: %s ist zu alt oder fremd, ohne sie spielt keine CD-Musik.\n",
                 libraryName);
    dlclose(handle);
    handle = nullptr;
    return false;
}

}  // namespace

const CdioLibrary* cdioLibrary() {
    std::lock_guard<std::mutex> guard(loadLock);
    if (!tried) {
        tried = true;
        loaded = load();
    }
    return loaded ? &library : nullptr;
}

void cdioSetLibraryName(const char* name) {
    std::lock_guard<std::mutex> guard(loadLock);
    libraryName = name ? name : TOVRIN_CDIO_SONAME;
    // The library stays mapped: a disc still open may run on it.
    tried = loaded = false;
    library = CdioLibrary{};
}
