/*
 * Checks that only regular files are opened, and that nothing else can make the caller wait. Two
 * functions are tried on the same paths: readRegularFile fills a byte vector up to a limit, and
 * openRegularFile returns a stdio stream or null with errno set. The result expected of the first
 * also decides what the second must do. Further tests cover the limit and files whose reported
 * size is of no use. Each test works in a folder of its own, and an alarm ends the process should
 * a call block after all.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/regular_file.h"

namespace fs = std::filesystem;

namespace {

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A FIFO that blocked us would hang the test instead of failing it.
        ::alarm(60);
        // One folder per test: ctest may run the tests of this file side by side.
        dir = std::string(TOVRIN_TEST_TMP) + "/regular_file_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The error code keeps remove_all from throwing. If creating the folder fails, that does
        // throw and fails the test.
        fs::remove_all(dir, ignored);
        fs::create_directories(dir);
    }
    // An alarm left pending would kill the process during a later test.
    void TearDown() override { ::alarm(0); }
    std::string path(const char* name) const { return dir + "/" + name; }
    std::error_code ignored;
    std::string dir;
};

TEST_F(RegularFile, OnlyRegularFilesOpenAndNothingBlocks) {
    writeText(path("plain"), "abc");
    writeText(path("empty"), "");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    // A relative target is resolved from the link's own folder, so these names need no path.
    fs::create_symlink("plain", path("to-plain"));
    fs::create_symlink("fifo", path("to-fifo"));
    fs::create_symlink("nowhere", path("dangling"));
    const struct {
        std::string path;
        ReadFileResult result;
        std::string content;
    } cases[] = {
        {path("plain"), ReadFileResult::Ok, "abc"},
        {path("empty"), ReadFileResult::Ok, ""},
        {path("to-plain"), ReadFileResult::Ok, "abc"},
        {path("missing"), ReadFileResult::Missing, ""},
        {path("dangling"), ReadFileResult::Missing, ""},
        {path("fifo"), ReadFileResult::CannotOpen, ""},
        {path("to-fifo"), ReadFileResult::CannotOpen, ""},
        {path("folder"), ReadFileResult::CannotOpen, ""},
        {"/dev/null", ReadFileResult::CannotOpen, ""},
        {"/dev/zero", ReadFileResult::CannotOpen, ""},
        {"", ReadFileResult::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts with three bytes, so the content check also shows that a read replaces what was
        // there and a refusal empties it.
        std::vector<uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(readRegularFile(c.path.c_str(), 100, bytes), c.result);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content);

        std::FILE* f = openRegularFile(c.path.c_str());
        EXPECT_EQ(f != nullptr, c.result == ReadFileResult::Ok);
        if (f != nullptr) {
            // Larger than the longest content, so fread reaches the end: 3 bytes for "abc", 0 for
            // the empty file.
            char buffer[8] = {};
            EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), c.content.size());
            // Still non-blocking: a kernel file that passes as regular but waits for data
            // (/proc/kmsg, readable by root only, and read destructively) fails at once.
            EXPECT_NE(::fcntl(::fileno(f), F_GETFL) & O_NONBLOCK, 0);
            std::fclose(f);
        } else {
            // Three kinds of refusal: nothing there, a folder, and anything else that is not a
            // regular file, such as a FIFO or a device.
            EXPECT_EQ(errno, c.result == ReadFileResult::Missing ? ENOENT
                             : c.path == path("folder")          ? EISDIR
                                                                 : EINVAL);
        }
    }
}

TEST_F(RegularFile, FileOverTheLimitIsRefusedWhole) {
    // The limit itself is still allowed: 10 bytes pass a limit of 10 and 11 do not. A refused file
    // leaves the vector empty, not filled with its first 10 bytes.
    const struct {
        std::size_t size;
        std::size_t limit;
        ReadFileResult result;
    } cases[] = {
        {0, 0, ReadFileResult::Ok},
        {10, 10, ReadFileResult::Ok},
        {11, 10, ReadFileResult::TooLarge},
        {10000, 10000, ReadFileResult::Ok},
        {10001, 10000, ReadFileResult::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        writeText(path("f"), std::string(c.size, 'x'));
        std::vector<uint8_t> bytes;
        EXPECT_EQ(readRegularFile(path("f").c_str(), c.limit, bytes), c.result);
        EXPECT_EQ(bytes.size(), c.result == ReadFileResult::Ok ? c.size : 0u);
    }
}

// A file whose size says nothing (as under /proc) is read to its end, and still capped.
TEST_F(RegularFile, FileWithoutASizeIsReadToItsEnd) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(readRegularFile("/proc/self/status", 1 << 20, bytes), ReadFileResult::Ok);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Pid:"), std::string::npos);
    // The vector still holds the text of the first read, so the check for empty shows that it was
    // cleared.
    EXPECT_EQ(readRegularFile("/proc/self/status", 10, bytes), ReadFileResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
