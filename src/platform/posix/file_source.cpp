#include "platform/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool openFileSource(const char* path, FileSource* source) {
    // O_NONBLOCK so that opening a FIFO with no writer returns at once instead of waiting.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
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
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

void closeFileSource(FileSource* source) {
    if (source->fd >= 0) ::close(source->fd);
    source->fd = -1;
    source->size = 0;
}
