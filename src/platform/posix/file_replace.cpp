#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kTempSuffix = ".XXXXXX";

bool isTempLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ".BASE.XXXXXX" with six letters or digits, as mkstemp makes them.
bool isTempNameOf(std::string_view name, std::string_view base) {
    if (name.size() != 1 + base.size() + kTempSuffix.size() || name[0] != '.') return false;
    if (name.substr(1, base.size()) != base || name[1 + base.size()] != '.') return false;
    for (char c : name.substr(2 + base.size()))
        if (!isTempLetter(c)) return false;
    return true;
}

// A writer holds an exclusive lock on its temporary file until it has renamed it; a file of our
// pattern that can be locked has no writer any more, so a killed one left it behind.
void removeStaleTemporaries(const std::string& directory, std::string_view base) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isTempNameOf(name, base)) continue;
        const int fd =
            ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held {
        }, now{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == held.st_ino &&
            now.st_dev == held.st_dev) {
            ::unlinkat(dirFd, name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A locked temporary file that is still in place under its name (the next save's clean-up may
// have taken it between its creation and our lock; then we make another).
int createLockedTemporary(std::string& temp, const std::string& pattern) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        temp = pattern;
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat mine {
        }, there{};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 &&
            ::lstat(temp.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
            mine.st_dev == there.st_dev) {
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The file a path names, through a symbolic link, split into its folder and its name.
struct Target {
    std::string path, directory, base;
};

Target targetOf(const char* path) {
    Target t{path, {}, {}};
    struct stat st {};
    if (::lstat(t.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Write through a symbolic link rather than replace the link by a file.
        if (char* real = ::realpath(t.path.c_str(), nullptr)) {
            t.path = real;
            std::free(real);
        }
    }
    const std::size_t slash = t.path.rfind('/');
    t.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : t.path.substr(0, slash);
    t.base = slash == std::string::npos ? t.path : t.path.substr(slash + 1);
    return t;
}

// Where no temporary file can be made beside the target (a folder we may not write, no inode
// left, a name too long for the suffix), the file is written in place, as the classic profile
// functions always did, rather than not at all. Its room is taken first, so a disk too full
// for the new bytes leaves the old file as it was; only a write failing after that (an I/O
// error) can leave it part new.
bool writeInPlace(const std::string& target, bool exists, mode_t mode, const char* data,
                  std::size_t size) {
    const int fd =
        exists ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK)
               : ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && size > static_cast<std::size_t>(st.st_size)) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
        // A file system without the call takes the bytes as they come.
        ok = reserved == 0 || reserved == EOPNOTSUPP || reserved == EINVAL;
        if (!ok) {
            // A reservation cut short may already have grown the file: give the old one back
            // its own length.
            (void)!::ftruncate(fd, st.st_size);
            errno = reserved;
        }
    }
    ok = ok && writeAll(fd, data, size) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
         ::fsync(fd) == 0;
    const int error = errno;
    // A file we made ourselves goes again when it could not be written whole.
    if (!ok && !exists) ::unlink(target.c_str());
    ok = ::close(fd) == 0 && ok;
    if (!ok) errno = error;
    return ok;
}

}  // namespace

void removeStaleTemporaryFiles(const char* path) {
    if (path == nullptr || *path == '\0') return;
    const Target t = targetOf(path);
    removeStaleTemporaries(t.directory, t.base);
}

bool replaceFile(const char* path, const void* data, std::size_t size) {
    if (path == nullptr || *path == '\0' || (data == nullptr && size > 0)) {
        errno = EINVAL;
        return false;
    }
    const Target t = targetOf(path);
    const std::string& target = t.path;
    struct stat st {};
    mode_t mode = 0;
    bool exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        exists = true;
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        // A read-only file stays as it is, although its directory would let us replace it.
        if (::access(target.c_str(), W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = newFileMode();
    } else {
        return false;
    }

    const std::string& directory = t.directory;
    const std::string& base = t.base;
    removeStaleTemporaries(directory, base);

    std::string temp;
    const int fd = createLockedTemporary(temp, directory + "/." + base + std::string(kTempSuffix));
    if (fd < 0) return writeInPlace(target, exists, mode, static_cast<const char*>(data), size);
    bool ok = writeAll(fd, static_cast<const char*>(data), size) && ::fchmod(fd, mode) == 0 &&
              ::fsync(fd) == 0;
    // Renamed while still locked, so no clean-up ever takes a file that is about to be ours.
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    const int error = errno;
    if (!ok) ::unlink(temp.c_str());
    ::close(fd);
    if (!ok) {
        errno = error;
        return false;
    }
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int replaceFileAndKeepOpen(const char* path, const void* head, std::size_t size) {
    if (path == nullptr || *path == '\0' || (head == nullptr && size > 0)) {
        errno = EINVAL;
        return -1;
    }
    const Target t = targetOf(path);
    struct stat st {};
    mode_t mode = newFileMode();
    if (::stat(t.path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return -1;
        }
        if (::access(t.path.c_str(), W_OK) != 0) return -1;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return -1;
    }
    removeStaleTemporaries(t.directory, t.base);
    std::string temp;
    const int fd =
        createLockedTemporary(temp, t.directory + "/." + t.base + std::string(kTempSuffix));
    if (fd < 0) return -1;
    bool ok = writeAll(fd, static_cast<const char*>(head), size) && ::fchmod(fd, mode) == 0 &&
              ::fdatasync(fd) == 0 && ::rename(temp.c_str(), t.path.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temp.c_str());
        ::close(fd);
        errno = error;
        return -1;
    }
    // The lock goes with the name: the file is no temporary any more.
    ::flock(fd, LOCK_UN);
    return fd;
}

bool appendToOpenFile(int fd, const void* data, std::size_t size) {
    return fd >= 0 && writeAll(fd, static_cast<const char*>(data), size);
}

void closeOpenFile(int fd) {
    if (fd >= 0) ::close(fd);
}

bool writeOutputFile(const char* path, const void* data, std::size_t size) {
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return replaceFile(path, data, size);
    const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
              writeAll(fd, static_cast<const char*>(data), size);
    ok = ::close(fd) == 0 && ok;
    return ok;
}
