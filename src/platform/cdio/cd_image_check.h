#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Our own bounded pass over a disc image before libcdio sees it: libcdio's readers trust the
// image (a damaged .nrg chain makes it read wild or loop for ever, a cue sheet whose first track
// is not 1 makes it write past its track table). What fails here is no disc.

// The size in bytes of a data file a sheet names, or -1 when there is none to read.
using DataFileSize = std::function<int64_t(const std::string& name)>;

// A cue sheet: FILE before TRACK before INDEX; tracks numbered 1 to 99 from 1 up, each with an
// INDEX 01; index numbers rising within a track and times rising within a file; every time a
// valid m:s:f and a sector inside its file; only the statements a cue sheet knows.
bool cueSheetSound(std::string_view text, const DataFileSize& dataFileSize);

// A cdrdao table of contents: a disc type first, then 1 to 99 tracks, each of a known mode and
// with its audio or data taken from files that hold it (start and length inside the file);
// CD-TEXT blocks balanced; only the statements a table of contents knows.
bool tocSheetSound(std::string_view text, const DataFileSize& dataFileSize);

// A Nero image, given its size and a reader of its bytes: the footer's tag and offset, then the
// chunk chain from there to the footer, each chunk of a known kind, inside the chain, of the
// size its kind needs and pointing only into the image's data, ending with END!.
bool nrgImageSound(uint64_t size,
                   const std::function<bool(uint64_t offset, void* dst, std::size_t n)>& readAt);
