#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openRegularFileDescriptor(const char* path) {
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return -1;
    }
    // Non-blocking, so that opening a FIFO without a writer returns at once; no terminal becomes
    // ours by being opened. It stays non-blocking: a file on disk reads the same, and a kernel
    // file that passes as regular but would wait for data (/proc/kmsg) fails at once instead of
    // freezing the game.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* openRegularFile(const char* path) {
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

ReadFileResult readRegularFile(const char* path, std::size_t maxBytes,
                               std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) return errno == ENOENT ? ReadFileResult::Missing : ReadFileResult::CannotOpen;
    struct stat st {};
    ReadFileResult result = ReadFileResult::Ok;
    if (::fstat(fd, &st) != 0) {
        result = ReadFileResult::ReadError;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        result = ReadFileResult::TooLarge;
    } else {
        // The size is a hint only: the file may grow or shrink while we read it.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t have = 0;
        for (;;) {
            if (have == bytes.size()) {
                // As long as its size said: a small read tells the end from a file that grew,
                // without first growing (and so touching) a buffer as large again for nothing.
                uint8_t probe[4096];
                ssize_t n;
                do n = ::read(fd, probe, sizeof probe);
                while (n < 0 && errno == EINTR);
                if (n <= 0) {
                    if (n < 0) result = ReadFileResult::ReadError;
                    break;
                }
                const auto got = static_cast<std::size_t>(n);
                if (got > maxBytes - have) {
                    result = ReadFileResult::TooLarge;
                    break;
                }
                const std::size_t more = bytes.size() < 4096 ? 4096 : bytes.size();
                bytes.resize(bytes.size() + more < maxBytes ? bytes.size() + more : maxBytes);
                std::memcpy(bytes.data() + have, probe, got);
                have += got;
                continue;
            }
            const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0) {
                if (errno == EINTR) continue;
                result = ReadFileResult::ReadError;
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        bytes.resize(have);
    }
    const int error = errno;
    ::close(fd);
    if (result != ReadFileResult::Ok) {
        bytes.clear();
        bytes.shrink_to_fit();
        errno = result == ReadFileResult::TooLarge ? EFBIG : error;
    }
    return result;
}
