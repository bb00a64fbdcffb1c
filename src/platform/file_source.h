#pragma once
#include <cstddef>
#include <cstdint>

// A data file opened for reading by offset. Only regular files open: a FIFO, a directory or a
// device is refused at once, never waited on.
struct FileSource {
    int fd = -1;
    uint64_t size = 0;
};

bool openFileSource(const char* path, FileSource* source);
// Exactly n bytes from offset, or false.
bool readFileSource(const FileSource& source, uint64_t offset, void* dst, size_t n);
void closeFileSource(FileSource* source);
