#pragma once
#include <string>

// What a named CD source is, once every file libcdio would read for it has been checked: a FIFO,
// folder or device in place of a disc image's file would block libcdio's open (or read forever),
// so such a source is refused before libcdio touches it.
enum class CdSourceKind { Refused, Drive, CueSheet, Toc, Nrg };

struct CdSource {
    CdSourceKind kind = CdSourceKind::Refused;
    std::string
        path;  // what to hand libcdio: the drive, the cue sheet (also for a .bin), the image
};

// A block device is a drive; a .cue or .bin, a .toc or a .nrg (any case) is an image whose sheet,
// its data file and every existing file the sheet names are regular files, and whose sheet or
// chunk chain passes our own check (cd_image_check.h). Anything else is refused.
CdSource checkCdSource(const char* name);
