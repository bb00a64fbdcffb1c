// A save killed at any moment (SIGKILL, as a crash or a hard logout does) leaves the settings file
// wholly old or wholly new, and the next save removes the temporary file the killed one left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

// The keys of a settings save and a long path, so that a save takes a moment to write.
const char* const kKeys[] = {"GameSpeed", "GameSpeedUT", "GameSpeedMS",  "PerfDisplay",  "Shadows",
                             "BackText",  "QuickHelp",   "SoundEffects", "SoundEffWhen", "Joystick",
                             "Music",     "StartTrack",  "EndTrack"};
const std::string kPath(900, 'm');

// Generation g: every key says g, and the path ends in it.
bool save(long generation) {
    const std::string number = std::to_string(generation);
    const std::string midi = "/musik/" + kPath + number;
    std::vector<ProfileWrite> writes;
    for (const char* key : kKeys) writes.push_back({key, number.c_str()});
    writes.push_back({"MidiFile", midi.c_str()});
    return writePrivateProfileSection("Tovrin", writes.data(), writes.size(), "Quenmar.ini");
}

// The generation the whole file holds, or -1 when its keys disagree.
long generationOnDisk() {
    const long first = getPrivateProfileInt("Tovrin", kKeys[0], -1, "Quenmar.ini");
    for (const char* key : kKeys)
        if (getPrivateProfileInt("Tovrin", key, -1, "Quenmar.ini") != first) return -1;
    char midi[1024];
    getPrivateProfileString("Tovrin", "MidiFile", "", midi, sizeof midi, "Quenmar.ini");
    if (std::string(midi) != "/musik/" + kPath + std::to_string(first)) return -1;
    return first;
}

std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(directory)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ProfileKilled, SaveKilledAnywhereLeavesTheOldOrTheNewFileAndNoTemporaryFile) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/profile_killed";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    setProfileDirectory(dir);
    ASSERT_TRUE(save(0));

    std::mt19937 rng(20261218);
    long last = 0;
    int killedMidSave = 0;
    for (int round = 1; round <= 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves newer generations until it is killed.
            for (long g = round * 100000L;; ++g) save(g);
        }
        ::usleep(static_cast<useconds_t>(rng() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const long now = generationOnDisk();
        ASSERT_GE(now, last) << "round " << round << ": the file is neither old nor new";
        last = now;
        // At most the killed save's own temporary file: each save clears its predecessors'.
        const std::vector<std::string> left = entriesOf(dir);
        ASSERT_LE(left.size(), 2u) << "round " << round;
        if (left.size() == 2) ++killedMidSave;
    }
    ASSERT_TRUE(save(last + 1));
    EXPECT_EQ(generationOnDisk(), last + 1);
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"Quenmar.ini"});
    std::printf("%d of 200 kills hit a save between its temporary file and the rename\n",
                killedMidSave);
    setProfileDirectory("");
}

}  // namespace
