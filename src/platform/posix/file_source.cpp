/*
 * Opens a regular file, records its size once and reads at explicit offsets, so reads neither use
 * nor move the descriptor's file position.
 */
#include "platform/file_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/regular_file.h"

bool openFileSource(const char* path, FileSource* source) {
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    source->fd = fd;
    source->size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool readFileSource(const FileSource& source, uint64_t offset, void* dst, size_t n) {
    auto* out = static_cast<unsigned char*>(dst);
    while (n > 0) {
        const ssize_t got = ::pread(source.fd, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before n bytes arrived; the call fails, though dst may already
        // be partly filled.
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

void closeFileSource(FileSource* source) {
    if (source->fd >= 0) ::close(source->fd);
    // With -1 stored, closing the same source again does nothing.
    source->fd = -1;
    source->size = 0;
}
