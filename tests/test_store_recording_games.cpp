// Real games, recorded in the window (and one on the joystick through the headless table), replayed
// by the simulator: each must reach the outcome and the hash of its last line. A change of the
// rules that moves a single step fails here; HACKING.md says what to do then.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/run_program.h"

namespace {

struct RecordedGame {
    const char* file;
    const char* shows;
};

const RecordedGame kGames[] = {
    {"lost.tvr",
     "held keys and quick taps on level 1, a life lost, a shot and an energy power-up, a retry, "
     "the game lost (too many missed)"},
    {"cheats-won.tvr",
     "the cheats' weapons, weapon changes by key, level 1 won, quit from the menu"},
    {"restart-signal.tvr",
     "a pause, a larger window, the level restarted from the menu, ended by SIGTERM"},
    {"joystick.tvr",
     "the joystick steering and firing, shot power-ups, level 1 won, every life lost"},
};

class RecordedGames : public ::testing::TestWithParam<RecordedGame> {};

TEST_P(RecordedGames, PlayBackToTheirRecordedOutcomeAndHash) {
    const std::string path =
        std::string(TOVRIN_SOURCE_DIR) + "/tests/recordings/" + GetParam().file;
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // "STEP end HOW LEVEL SCORE HASH"
    std::istringstream words(last);
    std::string step, end, how, level, score, hash;
    words >> step >> end >> how >> level >> score >> hash;
    ASSERT_EQ(end, "end") << "the recording is not complete: " << last;

    const ProgramRun run = runProgram(
        {TOVRIN_SIM_PATH, "--sheet", std::string(TOVRIN_DATA_DIR) + "/TVGfx.dat", "--play", path},
        std::string(TOVRIN_TEST_TMP) + "/recorded-" + GetParam().file);
    EXPECT_EQ(run.status, 0) << GetParam().shows << "\n" << run.out << run.err;
    EXPECT_EQ(run.out, "step " + step + " level " + level + " score " + score + " hash " + hash +
                           " matches\n")
        << GetParam().shows;
}

INSTANTIATE_TEST_SUITE_P(Games, RecordedGames, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<RecordedGame>& info) {
                             std::string name;
                             for (const char* c = info.param.file; *c != '.'; ++c)
                                 name += *c == '-' ? '_' : *c;
                             return name;
                         });

}  // namespace
