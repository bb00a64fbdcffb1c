#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Initialisation files in the user's configuration directory, with the classic semantics:
// sections and keys match case-insensitively, the first match wins, blanks around keys and
// values are trimmed and surrounding quotes removed; writes change one line in place and keep
// every other line as it was, and replace the file atomically. A UTF-8 byte-order mark at the start
// reads as a blank and is kept.

// Where files named without a directory live: $XDG_CONFIG_HOME, else $HOME/.config, else the
// .config folder of the home directory in the password database. Empty when there is none: then
// such files read as missing and are never written. Tests set it.
std::string profileDirectory();
void setProfileDirectory(const std::string& directory);

// Optional sign and decimal digits up to the first other character; a missing key gives def.
int32_t getPrivateProfileInt(const char* section, const char* key, int32_t def, const char* file);

// Copies the value (or def) into buffer, cut to size - 1 characters; returns the length copied.
std::size_t getPrivateProfileString(const char* section, const char* key, const char* def,
                                    char* buffer, std::size_t size, const char* file);

// Creates the file and section when missing. Returns false when the file could not be written.
bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

struct ProfileWrite {
    const char* key;
    const char* value;
};  // one key of the section

// All keys of one save in one read-modify-replace of the file: either every key is written
// or none (false). Same semantics per key as writePrivateProfileString; a key named twice takes
// its last value. A file is at most 1 MiB: a batch whose result would be larger fails as a whole,
// so every file we write can be read back and rewritten whole.
bool writePrivateProfileSection(const char* section, const ProfileWrite* writes, std::size_t count,
                                const char* file);
