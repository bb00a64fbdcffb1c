#pragma once
#include <cstddef>

// Writes a whole file as one atomic replacement: the data goes to a temporary file beside the
// target (".NAME.XXXXXX"), is flushed to the disk and renamed over the target, so a reader sees
// the old file or the new one, never a part, whenever the writer is stopped. On failure only the
// temporary file is removed; the target is never touched. Where no temporary file can be made
// beside it (a folder we may not write, though the file we may), the file is written in place
// and flushed instead: its room is reserved first, so a full disk still leaves the old file, but
// a writer stopped half-way leaves a part. A symbolic link is written through. A
// target that exists and is not a regular file (directory, FIFO, device) or that we may not write
// is refused (false). The file keeps its permissions; a new one gets 0666 less the umask.
// Temporary files of this pattern that a killed writer left behind are removed by the next
// replacement of the same file (only ours, and only while no writer holds them).
bool replaceFile(const char* path, const void* data, std::size_t size);

// An output a user names (a tool's --dump FILE): a regular file, or a new one, is replaced as
// above; a pipe or device that is already there (/dev/stdout, /dev/null, a FIFO with a reader)
// takes the bytes in place and is never created, replaced or removed. A FIFO without a reader
// fails at once instead of waiting; a directory is refused.
bool writeOutputFile(const char* path, const void* data, std::size_t size);

// Only that clean-up, for a save that finds the file already saying what it would write.
void removeStaleTemporaryFiles(const char* path);

// A file that grows while the program runs (a game's recording): its first bytes replace the
// target atomically as above, and the descriptor stays open for appending. A reader sees the old
// file, or the new one with at least its first bytes. -1 on failure, with errno set.
int replaceFileAndKeepOpen(const char* path, const void* head, std::size_t size);
// Appends the whole of data (false on any failure); closing takes the descriptor back.
bool appendToOpenFile(int fd, const void* data, std::size_t size);
void closeOpenFile(int fd);

// The folder for what the program keeps between runs: $XDG_STATE_HOME/tovrin, else
// $HOME/.local/state/tovrin, created (0700) when missing. Empty when there is none.
const char* stateDirectory();
// Tests point it elsewhere; an empty text goes back to the environment's choice.
void setStateDirectory(const char* directory);
