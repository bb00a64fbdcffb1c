#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Every file the game and its tools read is opened through here: only a regular file opens. A
// FIFO, device or directory under the name is refused at once, as a file that cannot be opened,
// instead of blocking start-up or reading forever.
// Use: readRegularFile(path, limit, bytes) for a whole file, or openRegularFile(path) in place of
// fopen(path, "rb") and fclose as usual.

// A read-only descriptor (close-on-exec, non-blocking: a read that would wait fails with EAGAIN),
// or -1 with errno set (EISDIR for a directory, EINVAL for any other file that is not regular).
int openRegularFileDescriptor(const char* path);

// The same as a binary stdio stream, or null with errno set.
std::FILE* openRegularFile(const char* path);

enum class ReadFileResult { Ok, Missing, CannotOpen, TooLarge, ReadError };

// The whole file into bytes when it is a regular file of at most maxBytes; on any other result
// bytes is left empty and errno tells why (as above; EFBIG when too large).
ReadFileResult readRegularFile(const char* path, std::size_t maxBytes, std::vector<uint8_t>& bytes);
