// The simulator's command line is a contract that outside checks rely on. These tests run the
// built binary as those checks do and read its JSON and PNG output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixtures/json_reader.h"
#include "fixtures/png_decode.h"
#include "fixtures/run_program.h"
#include "fixtures/test_sheet.h"
#include "fixtures/text_file.h"
#include "gfx/sheet_map.h"

namespace {

// ---- Running the binary ---------------------------------------------------------------------

std::string tmpPath(const std::string& name) {
    // Builds a path that is unique to the running test, so it works only inside a test body or a
    // fixture's SetUp, where current_test_info() is not null.
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string base = std::string(t->test_suite_name()) + "_" + t->name();
    // Parameterised tests carry slashes in both suite and test name, such as
    // "Grades/SimLevelOneGaps" and "AreScaledByDifficulty/0". Left in, they would point into
    // folders that do not exist; replaced, the result stays a single file name in the temporary
    // folder.
    for (char& c : base)
        if (c == '/') c = '_';
    return std::string(TOVRIN_TEST_TMP) + "/sim_cli_" + base + "_" + name;
}

// Starts the simulator with the given arguments and returns its exit status, standard output and
// standard error. Tests that need another program in front of the simulator call runProgram
// themselves.
ProgramRun runSim(const std::vector<std::string>& args) {
    // Counts the runs within this process, so that several runs in one test get separate names for
    // their captures. Separate processes each start at 0 again, and there the test name in tmpPath
    // keeps them apart.
    static int serial = 0;
    std::vector<std::string> command = {TOVRIN_SIM_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return runProgram(command, tmpPath(std::to_string(serial++)));
}

// Runs the simulator with a dump to standard output and parses it.
Json dumpOf(std::vector<std::string> args) {
    // The dump option comes after the caller's own arguments, so args must not end in an option
    // that still waits for its value.
    args.push_back("--dump");
    args.push_back("-");
    ProgramRun r = runSim(args);
    // These checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    // After a failure the caller still gets a Json and its own checks run on it.
    EXPECT_EQ(r.status, 0) << r.err;
    Json j;
    EXPECT_TRUE(parseJson(r.out, j)) << "not JSON:\n" << r.out.substr(0, 400);
    return j;
}

// Flattens a JSON array of integers, keeping its order, so that a whole row can be compared in one
// EXPECT_EQ and is printed in full when it differs.
std::vector<int64_t> numbers(const Json& array) {
    std::vector<int64_t> v;
    for (const Json& x : array.items) v.push_back(x.i());
    return v;
}

// The name is the same for each call within a test, so a second script overwrites the first. That
// works because a run has finished reading its script before the next one is written.
std::string scriptFile(const std::string& text) {
    std::string path = tmpPath("script.txt");
    writeText(path, text);
    return path;
}

// Counts newline characters, not pieces of text: "a\nb" gives 1 and a message without its final
// newline gives 0.
int lineCount(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// One expected colour, with the channels in the order in which the decoded picture stores its
// bytes.
struct PaletteLike {
    uint8_t r, g, b;
};
// The size of the bitmaps the picture tests write. Pixel (x, y) of such a sheet lies at index y *
// kSheetWidth + x.
constexpr int32_t kSheetWidth = 1280, kSheetHeight = 1024;

// A path with no file behind it. Runs that use it go on without graphics and put one warning on
// standard error. It is built from the macro and not with tmpPath, since no test is running yet
// when namespace constants are initialised.
const std::string kMissingSheet = std::string(TOVRIN_TEST_TMP) + "/sim_cli_no_such_sheet.dat";

}  // namespace

// ---- The dump's shape -----------------------------------------------------------------------

TEST(SimDump, HasTheContractKeys) {
    // Keys are compared as sets, so their order in the dump is free, but an added key fails the
    // test just as a lost or renamed one does.
    Json j = dumpOf({"--sheet", kMissingSheet});
    EXPECT_EQ(j.keys(),
              (std::set<std::string>{"frame", "difficulty", "loadout", "ship", "play", "level",
                                     "layout", "shots", "objects", "powerUps", "backTexts"}));
    EXPECT_EQ(j["loadout"].keys(),
              (std::set<std::string>{"level", "score", "energy", "lives", "range", "rangeTarget",
                                     "autofire", "shotCount", "weapon"}));
    EXPECT_EQ(j["ship"].keys(),
              (std::set<std::string>{"x", "y", "xSpeed", "ySpeed", "dying", "wreckFrame",
                                     "protection", "collectWhileProtected"}));
    EXPECT_EQ(j["play"].keys(),
              (std::set<std::string>{"introRunning", "introPhase", "levelRunning", "levelWon",
                                     "levelLost", "levelOver", "lossReason", "lossColour",
                                     "nextWave", "nextPowerUp", "shotsInFlight", "objectCount",
                                     "powerUpCount", "backTextCount", "scoreText", "livesText",
                                     "shipTouched", "powerUpTouched"}));
    EXPECT_EQ(j["level"].keys(), (std::set<std::string>{"colours", "waveGap", "powerUpGap"}));
    // The size is asserted first, because a loop over an empty list would pass without having
    // checked anything.
    ASSERT_EQ(j["level"]["colours"].items.size(), 7u);
    for (const Json& c : j["level"]["colours"].items) {
        EXPECT_EQ(c.keys(),
                  (std::set<std::string>{"share", "toDestroy", "maxDestroy", "maxMiss", "destroyed",
                                         "destroyText", "missText", "countTexts"}));
        EXPECT_EQ(c["countTexts"].items.size(), 4u);
    }
    EXPECT_EQ(j["layout"].keys(),
              (std::set<std::string>{"margin", "rows", "remainder", "visibleHeight", "bufferHeight",
                                     "fieldTop", "panelLeft", "panelWidth", "clientWidth",
                                     "clientHeight", "maximized", "colourRowTop", "pauseBoxTop"}));
    EXPECT_EQ(j["loadout"]["autofire"].items.size(), 6u);
    EXPECT_EQ(j["loadout"]["shotCount"].items.size(), 6u);
    EXPECT_EQ(j["play"]["powerUpTouched"].items.size(), 3u);
}

TEST(SimDump, DefaultsAreANewGameAtLevelOneOnTheInitialWindow) {
    Json j = dumpOf({"--sheet", kMissingSheet});
    EXPECT_EQ(j["frame"].i(), 0);
    EXPECT_EQ(j["difficulty"].i(), 2);
    EXPECT_EQ(j["loadout"]["level"].i(), 0);
    EXPECT_EQ(j["loadout"]["lives"].i(), 4);
    EXPECT_EQ(j["loadout"]["energy"].i(), 9);
    EXPECT_EQ(numbers(j["loadout"]["shotCount"]), (std::vector<int64_t>{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(j["play"]["introRunning"].i(), 1);
    EXPECT_EQ(j["play"]["levelRunning"].i(), 0);
    // Without a loss the two keys are still present and hold null. HasTheContractKeys would fail
    // if they were left out instead.
    EXPECT_EQ(j["play"]["lossReason"].kind, Json::Null);
    EXPECT_EQ(j["play"]["lossColour"].kind, Json::Null);
    EXPECT_EQ(j["play"]["scoreText"].text, "000000");
    EXPECT_EQ(j["play"]["livesText"].text, "4");
    // The layout values depend on each other. 388 less a margin of 12 above and below leaves 364
    // visible lines; 364 / 32 gives 11 whole rows and a remainder of 12; the buffer has one row
    // more, 12 * 32 = 384; its first 384 - 364 = 20 lines lie above the visible field. The panel
    // takes 542 - 346 = 196.
    const Json& l = j["layout"];
    EXPECT_EQ(l["margin"].i(), 12);
    EXPECT_EQ(l["rows"].i(), 11);
    EXPECT_EQ(l["remainder"].i(), 12);
    EXPECT_EQ(l["visibleHeight"].i(), 364);
    EXPECT_EQ(l["bufferHeight"].i(), 384);
    EXPECT_EQ(l["fieldTop"].i(), 20);
    EXPECT_EQ(l["panelLeft"].i(), 346);
    EXPECT_EQ(l["panelWidth"].i(), 196);
    EXPECT_EQ(l["clientWidth"].i(), 542);
    EXPECT_EQ(l["clientHeight"].i(), 388);
    EXPECT_EQ(numbers(l["colourRowTop"]), (std::vector<int64_t>{84, 124, 164, 204, 244, 284, 324}));
    EXPECT_EQ(l["pauseBoxTop"].i(), 138);
    for (const char* slots : {"shots", "objects", "powerUps", "backTexts"}) {
        // The kind is checked as well as the emptiness, so that a null in place of an empty list
        // is noticed.
        EXPECT_EQ(j[slots].kind, Json::Array) << slots;
        EXPECT_TRUE(j[slots].items.empty()) << slots;
    }
}

TEST(SimDump, ClientSizeSetsTheLayout) {
    // The same arithmetic with other numbers: 200 - 24 = 176 visible lines, which is 5 rows of 32
    // with 16 left over, and 600 - 346 = 254 for the panel.
    Json j = dumpOf({"--sheet", kMissingSheet, "--client", "600x200"});
    EXPECT_EQ(j["layout"]["rows"].i(), 5);
    EXPECT_EQ(j["layout"]["remainder"].i(), 16);
    EXPECT_EQ(j["layout"]["visibleHeight"].i(), 176);
    EXPECT_EQ(j["layout"]["panelWidth"].i(), 254);
}

// One difficulty with the pair of numbers expected for each of the two gaps on level 1.
struct GapCase {
    int difficulty;
    std::vector<int64_t> waveGap, powerUpGap;
};

// GoogleTest prints the parameter of a failing case through this operator; without one it would
// show the raw bytes of the struct. The other case types below have theirs for the same reason.
std::ostream& operator<<(std::ostream& o, const GapCase& c) {
    return o << "difficulty " << c.difficulty;
}

class SimLevelOneGaps : public testing::TestWithParam<GapCase> {};

TEST_P(SimLevelOneGaps, AreScaledByDifficulty) {
    const GapCase& c = GetParam();
    Json j = dumpOf({"--sheet", kMissingSheet, "--difficulty", std::to_string(c.difficulty)});
    EXPECT_EQ(j["difficulty"].i(), c.difficulty);
    EXPECT_EQ(numbers(j["level"]["waveGap"]), c.waveGap);
    EXPECT_EQ(numbers(j["level"]["powerUpGap"]), c.powerUpGap);
    // Lives fall as the difficulty rises: 6 at difficulty 0, 4 at the default of 2, and 2 at 4.
    EXPECT_EQ(j["loadout"]["lives"].i(), 6 - c.difficulty);
}

INSTANTIATE_TEST_SUITE_P(Grades, SimLevelOneGaps,
                         testing::Values(GapCase{0, {35, 63}, {70, 150}},
                                         GapCase{2, {25, 45}, {116, 250}},
                                         GapCase{4, {15, 27}, {163, 350}}));

TEST(SimDump, QuotaTextsComeOutInUtf8) {
    Json j = dumpOf({"--sheet", kMissingSheet});
    const Json& c = j["level"]["colours"];
    EXPECT_EQ(c[0]["destroyText"].text, "mindestens 20");  // green
    // The literal is split after \xB6 because a hex escape takes in every hex digit that follows,
    // and the c of "chstens" is one. Joined up, the escape would no longer be the second byte of
    // the UTF-8 character.
    EXPECT_EQ(c[1]["missText"].text,
              "h\xC3\xB6"
              "chstens 20!");                               // yellow
    EXPECT_EQ(c[4]["destroyText"].text, "beliebig viele");  // violet
    EXPECT_EQ(c[0]["countTexts"][0].text, "0");
    EXPECT_EQ(c[0]["countTexts"][1].text, "20");
    EXPECT_EQ(c[0]["countTexts"][2].text, "");
    EXPECT_EQ(c[0]["toDestroy"].i(), 20);
    EXPECT_EQ(c[2]["share"].i(), 0);  // orange takes no part
}

TEST(SimDump, LevelOptionIsOneBased) {
    // The command line counts levels from 1 and the dump from 0, so 2 appears as 1 and the highest
    // level, 100, as 99. The values just outside, 0 and 101, are in the table of bad arguments.
    Json j = dumpOf({"--sheet", kMissingSheet, "--level", "2"});
    EXPECT_EQ(j["loadout"]["level"].i(), 1);
    EXPECT_EQ(j["level"]["colours"][3]["destroyText"].text,
              "h\xC3\xB6"
              "chstens 30!");
    Json last = dumpOf({"--sheet", kMissingSheet, "--level", "100"});
    EXPECT_EQ(last["loadout"]["level"].i(), 99);
    EXPECT_EQ(last["level"]["colours"][0]["destroyText"].text, "genau 30!!");
}

TEST(SimDump, CanGoToAFile) {
    std::string path = tmpPath("dump.json");
    // A file left by an earlier run is removed first, so what is read back below must come from
    // this run.
    std::remove(path.c_str());
    ProgramRun r = runSim({"--sheet", kMissingSheet, "--dump", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // With a path as its target, the dump must not appear on standard output as well.
    EXPECT_TRUE(r.out.empty());
    Json j;
    EXPECT_TRUE(parseJson(readText(path), j));
    EXPECT_EQ(j["layout"]["visibleHeight"].i(), 364);
}

// ---- Arguments and scripts ------------------------------------------------------------------

class SimBadArguments : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SimBadArguments, ExitWithStatusTwoAndOneLine) {
    // The missing sheet is part of the test. It costs a warning line in a run that starts, so
    // exactly one line below means that the arguments were refused before that warning was
    // printed.
    std::vector<std::string> args = {"--sheet", kMissingSheet};
    // The case comes last, so an option without its value, such as a lone --seed, really is the
    // end of the command line.
    args.insert(args.end(), GetParam().begin(), GetParam().end());
    ProgramRun r = runSim(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    // Together with the count of one newline, this makes the message a single complete line with
    // no loose text after it.
    EXPECT_FALSE(r.err.empty() || r.err.back() != '\n') << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

using Args = std::vector<std::string>;
// The numbers sit just outside what is accepted or do not parse to their end: 4294967296 is 2^32,
// one more than 32 bits can hold, and the long --steps value exceeds 64 bits. "won\nlost" checks
// that a newline inside a value does not break the message into two lines. The last case asks for
// two outputs on the same standard output.
INSTANTIATE_TEST_SUITE_P(
    Table, SimBadArguments,
    testing::Values(Args{"--frobnicate"}, Args{"stray"}, Args{"--seed"}, Args{"--seed", "abc"},
                    Args{"--seed", "-1"}, Args{"--seed", "4294967296"}, Args{"--level", "0"},
                    Args{"--level", "101"}, Args{"--level", "1x"}, Args{"--level", ""},
                    Args{"--difficulty", "5"}, Args{"--difficulty", "-1"}, Args{"--steps", "-1"},
                    Args{"--steps", "1e3"}, Args{"--steps", "99999999999999999999"},
                    Args{"--client", "542"}, Args{"--client", "0x388"}, Args{"--client", "542x0"},
                    Args{"--client", "5000x388"}, Args{"--client", "542x388x2"},
                    Args{"--client", "x"}, Args{"--until", "never"}, Args{"--until", "won\nlost"},
                    Args{"--until"}, Args{"--dump"}, Args{"--png"}, Args{"--input"},
                    Args{"--input", TOVRIN_TEST_TMP "/sim_cli_no_such_script.txt"},
                    Args{"--input", TOVRIN_TEST_TMP}, Args{"--dump", "-", "--png", "-"}));

TEST(SimArguments, HelpPrintsUsageAndSucceeds) {
    // No sheet is given and standard error must still be empty, so help has to be answered without
    // a warning about graphics.
    ProgramRun r = runSim({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--until won|lost|over"), std::string::npos);
    EXPECT_NE(r.out.find("STEP KEY down|up"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

TEST(SimArguments, MissingSheetWarnsOnOneLineAndRuns) {
    // With --dump - the JSON has standard output to itself; the warning goes to standard error, so
    // the output still parses.
    ProgramRun r = runSim({"--sheet", kMissingSheet, "--steps", "3", "--dump", "-"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(kMissingSheet), std::string::npos) << r.err;
    Json j;
    EXPECT_TRUE(parseJson(r.out, j));
}

// A faulty script line and a piece of text that the error message must contain.
struct BadScript {
    std::string text;
    std::string expectInMessage;
};

std::ostream& operator<<(std::ostream& o, const BadScript& c) {
    return o << '\'' << c.text << '\'';
}

class SimBadScript : public testing::TestWithParam<BadScript> {};

TEST_P(SimBadScript, FailsNamingTheLine) {
    std::string path =
        scriptFile("# steer a bit\n0 left down\n\n" + GetParam().text + "\n9 left up\n");
    ProgramRun r = runSim({"--sheet", kMissingSheet, "--input", path, "--steps", "10"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().expectInMessage), std::string::npos) << r.err;
}

// Where one word is at fault, the message must quote it. Lines with a word too few or too many
// have no single culprit, so those cases ask only for the line number again. Key names are
// case-sensitive, as LEFT shows.
INSTANTIATE_TEST_SUITE_P(
    Table, SimBadScript,
    testing::Values(BadScript{"3 jump down", "jump"}, BadScript{"3 left sideways", "sideways"},
                    BadScript{"x left down", "x"}, BadScript{"-1 left down", "-1"},
                    BadScript{"3 left", "line 4"}, BadScript{"3 left down now", "line 4"},
                    BadScript{"3 LEFT down", "LEFT"}, BadScript{"3 7 down", "7"}));

// ---- Steps and keys -------------------------------------------------------------------------

TEST(SimScript, EscapeAtStepZeroSkipsTheIntro) {
    std::string path = scriptFile("0 escape down\n");
    Json j = dumpOf({"--sheet", kMissingSheet, "--input", path, "--steps", "1"});
    EXPECT_EQ(j["play"]["introRunning"].i(), 0);
    EXPECT_EQ(j["play"]["levelRunning"].i(), 1);
    EXPECT_EQ(j["ship"]["x"].i(), 160);
    EXPECT_EQ(j["ship"]["y"].i(), 41);

    // The same run without the script shows that the key ended the intro, not the passing of one
    // step.
    Json without = dumpOf({"--sheet", kMissingSheet, "--steps", "1"});
    EXPECT_EQ(without["play"]["introRunning"].i(), 1);
    EXPECT_EQ(without["play"]["levelRunning"].i(), 0);
}

TEST(SimScript, CommentsBlankLinesCrLfAndWeaponKeyUpsAreAccepted) {
    std::string path = scriptFile(
        "# hand over at once\r\n\r\n   0   escape\tdown   # skip\r\n0 2 up\r\n1 1 down\r\n");
    // Two steps are needed for the event at step 1 to be applied. The script mixes CRLF line ends,
    // leading blanks, a tab between words and a comment after an event, and the release of key 2
    // must not change the weapon.
    Json j = dumpOf({"--sheet", kMissingSheet, "--input", path, "--steps", "2"});
    EXPECT_EQ(j["play"]["levelRunning"].i(), 1);
    EXPECT_EQ(j["loadout"]["weapon"].i(), 0);
}

// The number of steps run and the ship's position and speed expected after them.
struct SteerCase {
    int steps;
    int64_t x, xSpeed;
};

std::ostream& operator<<(std::ostream& o, const SteerCase& c) {
    return o << c.steps << " steps";
}

class SimSteering : public testing::TestWithParam<SteerCase> {};

// Left held for the steps 1 to 3 after the hand-over at step 0, released before step 4.
TEST_P(SimSteering, LeftFromRestMovesTheShipByTheRules) {
    std::string path = scriptFile("0 escape down\n1 escape up\n1 left down\n4 left up\n");
    Json j = dumpOf(
        {"--sheet", kMissingSheet, "--input", path, "--steps", std::to_string(GetParam().steps)});
    // Each held step adds 1 to the speed before the ship moves by twice the speed: 160, 158, 154,
    // 148. From step 4 on the speed drops by 1 before each move, so the ship still goes to 144 and
    // 142 and then stands. A run of n steps covers steps 0 to n - 1.
    EXPECT_EQ(j["ship"]["x"].i(), GetParam().x);
    EXPECT_EQ(j["ship"]["xSpeed"].i(), GetParam().xSpeed);
}

INSTANTIATE_TEST_SUITE_P(Steps, SimSteering,
                         testing::Values(SteerCase{1, 160, 0},  // the key-down at 1 is not reached
                                         SteerCase{2, 158, -1}, SteerCase{4, 148, -3},
                                         SteerCase{7, 142, 0}, SteerCase{9, 142, 0}));

TEST(SimScript, EventsForOneStepApplyInFileOrder) {
    // Down then up at the same step is a tap, as in the window: that step steers once, and the
    // key is released after it. Up then down leaves it held.
    Json tapped = dumpOf({"--sheet", kMissingSheet, "--input",
                          scriptFile("0 escape down\n1 left down\n1 left up\n"), "--steps", "3"});
    EXPECT_EQ(tapped["ship"]["x"].i(), 158);
    EXPECT_EQ(tapped["ship"]["xSpeed"].i(), 0);
    Json held = dumpOf({"--sheet", kMissingSheet, "--input",
                        scriptFile("0 escape down\n1 left up\n1 left down\n"), "--steps", "3"});
    EXPECT_EQ(held["ship"]["x"].i(), 154);
}

TEST(SimRun, SameSeedGivesTheSameDumpAndOtherSeedsDiffer) {
    std::string path = scriptFile("0 escape down\n");
    auto run = [&](const char* seed) {
        // Returns the dump as raw text, not parsed, so that equality means byte for byte. 600
        // steps with the intro skipped give the random numbers time to show in the state.
        ProgramRun r = runSim({"--sheet", kMissingSheet, "--input", path, "--steps", "600",
                               "--seed", seed, "--dump", "-"});
        EXPECT_EQ(r.status, 0);
        return r.out;
    };
    const std::string a = run("1");
    EXPECT_EQ(a, run("1"));
    EXPECT_NE(a, run("2"));
    EXPECT_NE(a, run("3"));
}

// ---- Stopping early -------------------------------------------------------------------------

namespace {

// With the intro skipped at step 0, the hand-over restarts `frame` at 0, so after n steps
// `frame` is n: the dump tells how many steps ran.
const char* const kSkipIntro = "0 escape down\n";

// The word given to --until and the key under "play" that the word waits for.
struct UntilCase {
    const char* until;
    const char* flag;
};

std::ostream& operator<<(std::ostream& o, const UntilCase& c) {
    return o << "--until " << c.until;
}

}  // namespace

class SimUntilFlag : public testing::TestWithParam<UntilCase> {};

// Level 1 left alone is lost once more than 20 yellow objects have been missed; it is over once
// the field has emptied after that.
TEST_P(SimUntilFlag, StopsAfterTheStepThatSetTheFlag) {
    // Three runs are compared below: one stopped by the flag, one that ends a step earlier, and
    // one whose step limit comes before the flag. They pass no --seed, so the comparison relies on
    // the default game repeating itself.
    const std::string script = scriptFile(kSkipIntro);
    Json stopped = dumpOf({"--sheet", kMissingSheet, "--input", script, "--steps", "20000",
                           "--until", GetParam().until});
    EXPECT_EQ(stopped["play"][GetParam().flag].i(), 1);
    const int64_t ran = stopped["frame"].i();
    // Below 20000 the flag must have ended the run and not the step limit; above 1 the shorter
    // runs still have at least one step.
    ASSERT_GT(ran, 1);
    ASSERT_LT(ran, 20000);
    // One step less, without --until, must leave the flag at 0. So the flag was set in the last
    // step of the stopped run, and the simulator did not run on past it.
    Json before =
        dumpOf({"--sheet", kMissingSheet, "--input", script, "--steps", std::to_string(ran - 1)});
    EXPECT_EQ(before["play"][GetParam().flag].i(), 0);
    // When the flag is not reached in time, --steps still ends the run: --until can shorten a run
    // but not lengthen it.
    Json bounded = dumpOf({"--sheet", kMissingSheet, "--input", script, "--steps",
                           std::to_string(ran - 1), "--until", GetParam().until});
    EXPECT_EQ(bounded["frame"].i(), ran - 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, SimUntilFlag,
                         testing::Values(UntilCase{"lost", "levelLost"},
                                         UntilCase{"over", "levelOver"}));

TEST(SimUntil, ALevelLostByMissesNamesReasonAndColour) {
    Json j = dumpOf({"--sheet", kMissingSheet, "--input", scriptFile(kSkipIntro), "--steps",
                     "20000", "--until", "lost"});
    EXPECT_EQ(j["play"]["lossReason"].text, "TooManyMissed");
    EXPECT_EQ(j["play"]["lossColour"].i(), 1);  // yellow, the only colour with a miss limit
    // The limit counts down with each miss: from 20, the 21st miss takes it to -1, the value at
    // which the level is lost.
    EXPECT_EQ(j["level"]["colours"][1]["maxMiss"].i(), -1);
}

namespace {

// A small autopilot that wins level 1 through the command line alone: every few steps it reads
// the dump, steers under the lowest green or yellow object still high enough to be shot, and
// keeps tapping fire. Without a sheet nothing touches the ship, so only the quotas decide.
class Autopilot {
public:
    // The seed stays text because it is only handed on to the command line.
    explicit Autopilot(std::string seed) : seed_(std::move(seed)) {}

    // Plays until the level is won, at most maxSteps; returns the script, empty if not won.
    std::string playToWin(int64_t maxSteps) {
        script_ = kSkipIntro;
        // Step 0 already belongs to the escape key. Each round replays the game from the start
        // with the script so far, reads the state after `planned` steps and writes the events for
        // the next 12: 1 to 12, then 13 to 24, and so on. This holds together only because the
        // same seed and script give the same game.
        int64_t planned = 1;
        while (planned < maxSteps) {
            Json j =
                dumpOf({"--sheet", kMissingSheet, "--seed", seed_, "--input", scriptFile(script_),
                        "--steps", std::to_string(planned), "--until", "won"});
            // --until may have ended the replay before the last planned events, so the script can
            // reach a little past the winning step.
            if (j["play"]["levelWon"].i() == 1) return script_;
            if (j["play"]["levelLost"].i() == 1) return "";
            plan(j, planned, kChunk);
            planned += kChunk;
        }
        return "";
    }

private:
    // Steps planned from one dump. A longer chunk needs fewer replays but aims at a target that is
    // more out of date.
    static constexpr int64_t kChunk = 12;

    // Picks the x to steer for. Heights count upward here, so the smallest drawY is the lowest
    // object; among equals the first in the dump wins. The pointers refer into j and must not
    // outlive it.
    static int64_t targetX(const Json& j) {
        const int64_t shipY = j["ship"]["y"].i();
        const Json* best = nullptr;
        const Json* fallback = nullptr;
        for (const Json& o : j["objects"].items) {
            // Objects in another state, or less than 70 above the ship, are passed over.
            if (o["state"].i() != 1 || o["drawY"].i() < shipY + 70) continue;
            // The fallback takes any colour and is used when no green (0) or yellow (1) object
            // qualifies, so the ship keeps moving toward something.
            if (fallback == nullptr || o["drawY"].i() < (*fallback)["drawY"].i()) fallback = &o;
            if (o["colour"].i() > 1) continue;
            if (best == nullptr || o["drawY"].i() < (*best)["drawY"].i()) best = &o;
        }
        if (best == nullptr) best = fallback;
        // With nothing to aim at, the ship heads for 160, the x it starts from.
        return best == nullptr ? 160 : (*best)["x"].i() + 16;
    }

    // Appends one event in the script's own form, such as "13 left down". Events are written in
    // order of their steps.
    void emit(int64_t step, const char* key, bool down) {
        script_ += std::to_string(step) + " " + key + (down ? " down\n" : " up\n");
    }

    // Steers toward the target with the ship's own rules of speed, one decision per step.
    void plan(const Json& j, int64_t from, int64_t count) {
        // The dump gives only the starting point. From here on x and speed are predicted, so the
        // arithmetic below must stay in line with the ship's movement as SimSteering checks it.
        int64_t x = j["ship"]["x"].i(), speed = j["ship"]["xSpeed"].i();
        const int64_t target = targetX(j);
        for (int64_t s = from; s < from + count; ++s) {
            // The wanted speed follows the distance, so the ship slows as it comes near: 40 to the
            // right gives 5, 20 gives 2, and less than 8 either way gives 0.
            const int64_t wanted = std::clamp<int64_t>((target - x) / 8, -5, 5);
            // A speed is held by pressing both keys: they cancel each other, and neither of the
            // slowdowns below applies while its key is down. At a wanted and actual speed of 0
            // both keys are up. Otherwise just the key toward the wanted speed is pressed.
            const bool right = speed < wanted || (speed == wanted && speed != 0);
            const bool left = speed > wanted || (speed == wanted && speed != 0);
            // A line is written only when the key changes. The assignment inside the call records
            // the new state, so the comparison in the next step and the next chunk stays right.
            if (left != left_) emit(s, "left", left_ = left);
            if (right != right_) emit(s, "right", right_ = right);
            // Fire goes down on odd steps and up on even ones, one tap in every two steps.
            emit(s, "fire", s % 2 == 1);
            speed = std::clamp<int64_t>(speed - left + right, -5, 5);
            // Without its key the speed drifts back to 0 by 1 per step. This comes before the
            // move, so a ship released at speed -3 moves by 4 in that step and not by 6.
            if (speed < 0 && !left) ++speed;
            if (speed > 0 && !right) --speed;
            // The ship's picture is 37 wide and starts 18 left of x, so 18 and 301 are the
            // positions where it touches the edges of the 320 wide field.
            x = std::clamp<int64_t>(x + 2 * speed, 18, 301);
        }
    }

    std::string seed_;
    // The whole game so far as a key script; each replay writes it out afresh.
    std::string script_;
    // The keys as the script has left them. They carry over from chunk to chunk, and both start
    // released.
    bool left_ = false, right_ = false;
};

}  // namespace

TEST(SimUntil, WonStopsAfterTheWinningStep) {
    // The game is found with seed "1", but the replays below pass no seed. They rely on the
    // default game playing out like that one.
    const std::string script = Autopilot("1").playToWin(8000);
    ASSERT_FALSE(script.empty()) << "the autopilot did not win level 1";
    const std::string path = scriptFile(script);
    Json won =
        dumpOf({"--sheet", kMissingSheet, "--input", path, "--steps", "20000", "--until", "won"});
    EXPECT_EQ(won["play"]["levelWon"].i(), 1);
    EXPECT_EQ(won["play"]["levelLost"].i(), 0);
    // The quota counts down as green objects are destroyed. It is met here and still open one step
    // earlier, so the step that won the level is the one that completed it.
    EXPECT_LE(won["level"]["colours"][0]["toDestroy"].i(), 0);
    const int64_t ran = won["frame"].i();
    Json before =
        dumpOf({"--sheet", kMissingSheet, "--input", path, "--steps", std::to_string(ran - 1)});
    EXPECT_EQ(before["play"]["levelWon"].i(), 0);
    EXPECT_GT(before["level"]["colours"][0]["toDestroy"].i(), 0);
}

// ---- The picture ----------------------------------------------------------------------------

namespace {

// The background strip's rows get one palette index each, 10 upward from its top row; the rest
// of the sheet is transparent, so balls, texts and shadows leave the background as it is.
uint8_t stripIndex(int32_t sheetY) {
    // Row 0 of the strip gets 10, row 5 gets 15. A pixel's colour therefore tells which line of
    // the strip it came from.
    return static_cast<uint8_t>(10 + sheetY - sheet::kBackgroundStrip.y);
}

// The colour the shared sheet fixture gives palette entry i (10..245).
PaletteLike paletteColour(int32_t i) {
    // The casts keep the low 8 bits, so red wraps: entry 40 gives 7 * 40 = 280, which becomes 24,
    // with green 215 and blue 40. Blue alone already tells the entries apart.
    return {static_cast<uint8_t>(7 * i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)};
}

std::string writeSheetFile(const std::string& name, const std::vector<uint8_t>& topDown) {
    const std::vector<uint8_t> file = makeSheetBmp(kSheetWidth, kSheetHeight, topDown.data());
    std::string path = tmpPath(name);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out != nullptr) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    return path;
}

std::string writeStripSheet() {
    // Everything starts at index 0, which leaves the background visible; the loops then fill just
    // the strip.
    std::vector<uint8_t> pixels(static_cast<size_t>(kSheetWidth) * kSheetHeight, 0);
    const SheetRect s = sheet::kBackgroundStrip;
    for (int32_t y = s.y; y < s.y + s.h; ++y)
        for (int32_t x = s.x; x < s.x + s.w; ++x)
            pixels[static_cast<size_t>(y) * kSheetWidth + x] = stripIndex(y);
    return writeSheetFile("strip_sheet.dat", pixels);
}

// Sheet files are large; they go as soon as the test is done with them.
struct RemovedAtEnd {
    // The destructor also runs when a failed ASSERT leaves the test early. Keep the object alive
    // as long as the path is in use and do not copy it, as a copy would delete the file at its own
    // end.
    std::string path;
    ~RemovedAtEnd() { std::remove(path.c_str()); }
};

// Compares one pixel of a picture stored as three bytes each, row after row. It does not check
// bounds: x and row must lie inside the picture.
bool pixelIs(const DecodedPng& d, int32_t x, int32_t row, PaletteLike c) {
    const uint8_t* p = &d.rgb[3 * (static_cast<size_t>(row) * d.width + x)];
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

}  // namespace

// The --client value and the picture height it must lead to, which is the client height less 24:
// 388 gives 364.
struct PngSizeCase {
    const char* client;
    uint32_t height;
};

std::ostream& operator<<(std::ostream& o, const PngSizeCase& c) {
    return o << c.client;
}

class SimPngSize : public testing::TestWithParam<PngSizeCase> {};

TEST_P(SimPngSize, IsTheVisibleFieldEvenWithoutASheet) {
    const std::string path = tmpPath("field.png");
    std::remove(path.c_str());
    ProgramRun r = runSim(
        {"--sheet", kMissingSheet, "--client", GetParam().client, "--steps", "5", "--png", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<uint8_t> png = readBytes(path);
    ASSERT_GE(png.size(), 33u);
    const uint8_t h = static_cast<uint8_t>(GetParam().height), hHigh = GetParam().height >> 8;
    const std::vector<uint8_t> head(png.begin(), png.begin() + 29);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x89, 'P', 'N',   'G', '\r', '\n', 0x1A, '\n', 0,    0,
                                          0,    13,  'I',   'H', 'D',  'R',  0,    0,    0x01, 0x40,
                                          0,    0,   hHigh, h,   8,    2,    0,    0,    0}));
    DecodedPng d = decodePng(png);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, 320u);
    EXPECT_EQ(d.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Clients, SimPngSize,
                         testing::Values(PngSizeCase{"542x388", 364}, PngSizeCase{"600x200", 176},
                                         PngSizeCase{"542x1000", 976}));

// The scroll trails the step count by one, as 3 steps show a scroll of 2. With 0 steps there is
// still a picture, at scroll 0.
struct PngScrollCase {
    int steps;
    int32_t scroll;  // of the last drawing
};

std::ostream& operator<<(std::ostream& o, const PngScrollCase& c) {
    return o << c.steps << " steps";
}

class SimPngPixels : public testing::TestWithParam<PngScrollCase> {};

// The background moves down one line per step; the picture must show the buffer lines of the
// visible field, fieldTop and below, in the sheet's colours.
TEST_P(SimPngPixels, ShowTheVisibleLinesThroughThePalette) {
    const RemovedAtEnd sheetFile{writeStripSheet()};
    const std::string& sheetPath = sheetFile.path;
    const std::string path = tmpPath("field.png");
    std::remove(path.c_str());
    ProgramRun r =
        runSim({"--sheet", sheetPath, "--steps", std::to_string(GetParam().steps), "--png", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    DecodedPng d = decodePng(readBytes(path));
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.width, 320u);
    ASSERT_EQ(d.height, 364u);
    const int32_t fieldTop = 20;
    int bad = 0;
    for (uint32_t row = 0; row < d.height && bad < 5; ++row) {
        const int32_t line = fieldTop + static_cast<int32_t>(row);
        const int32_t sheetY = sheet::backgroundTile(0, GetParam().scroll).y + line % 32;
        const PaletteLike want = paletteColour(stripIndex(sheetY));
        for (uint32_t x = 0; x < d.width; ++x) {
            const uint8_t* p = &d.rgb[3 * (row * d.width + x)];
            if (p[0] != want.r || p[1] != want.g || p[2] != want.b) {
                ADD_FAILURE() << "row " << row << " x " << x << ": " << int{p[0]} << ","
                              << int{p[1]} << "," << int{p[2]} << " instead of " << int{want.r}
                              << "," << int{want.g} << "," << int{want.b};
                ++bad;
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, SimPngPixels,
                         testing::Values(PngScrollCase{0, 0}, PngScrollCase{1, 0},
                                         PngScrollCase{3, 2}));

TEST(SimPng, CanGoToStandardOutput) {
    ProgramRun r = runSim({"--sheet", kMissingSheet, "--png", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    DecodedPng d = decodePng(std::vector<uint8_t>(r.out.begin(), r.out.end()));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.height, 364u);
}

TEST(SimPng, AnUnwritableFileFailsWithOneLine) {
    ProgramRun r = runSim({"--sheet", kMissingSheet, "--png", TOVRIN_TEST_TMP "/no_dir/x.png"});
    // An output that cannot be written gives status 1, apart from the 2 that bad arguments and bad
    // scripts give.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no_dir/x.png"), std::string::npos) << r.err;
}

// A key script and the number of steps after which the ship is compared.
struct ShipCase {
    const char* script;
    int steps;
};

std::ostream& operator<<(std::ostream& o, const ShipCase& c) {
    return o << c.steps << " steps of " << c.script;
}

class SimPngShip : public testing::TestWithParam<ShipCase> {};

// With the shared synthetic sheet, the ship's tip rows (above its own shadow) must show in the
// picture exactly where the dump puts the ship.
TEST_P(SimPngShip, IsDrawnWhereTheDumpPutsIt) {
    const RemovedAtEnd sheetFile{writeSheetFile("test_sheet.dat", testSheetPixels())};
    const std::string& sheetPath = sheetFile.path;
    const std::string path = tmpPath("ship.png");
    std::remove(path.c_str());
    ProgramRun r =
        runSim({"--sheet", sheetPath, "--input", scriptFile(GetParam().script), "--steps",
                std::to_string(GetParam().steps), "--png", path, "--dump", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    Json j;
    ASSERT_TRUE(parseJson(r.out, j));
    ASSERT_EQ(j["play"]["levelRunning"].i(), 1);
    DecodedPng d = decodePng(readBytes(path));
    ASSERT_TRUE(d.ok) << d.error;
    const int32_t left = static_cast<int32_t>(j["ship"]["x"].i()) - 18;
    const int32_t top = static_cast<int32_t>(j["layout"]["bufferHeight"].i() - j["ship"]["y"].i() -
                                             j["layout"]["fieldTop"].i());
    const PaletteLike ship = paletteColour(testsheet::kShip);
    for (int32_t py = 0; py < 6; ++py)
        for (int32_t px = 0; px < 37; ++px)
            EXPECT_EQ(pixelIs(d, left + px, top + py, ship), testsheet::shipOpaque(px, py))
                << "ship pixel " << px << "," << py << " at x " << j["ship"]["x"].i() << " y "
                << j["ship"]["y"].i();
}

// The ship at rest, moving to one side, and moving up and to the right at once.
INSTANTIATE_TEST_SUITE_P(Moves, SimPngShip,
                         testing::Values(ShipCase{"0 escape down\n", 1},
                                         ShipCase{"0 escape down\n1 left down\n", 4},
                                         ShipCase{"0 escape down\n1 up down\n1 right down\n", 6}));

// ---- Hostile files --------------------------------------------------------------------------

// A FIFO that blocked the simulator would hang the test instead of failing it.
class SimHostileFiles : public testing::Test {
protected:
    // alarm() ends the whole test process by SIGALRM unless it is cancelled within 120 seconds.
    // The folder is emptied before use in case an earlier run left something in it.
    void SetUp() override {
        ::alarm(120);
        dir = tmpPath("dir");
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::create_directories(dir);
    }
    // The alarm is cancelled so that it cannot strike a later test in the same process.
    void TearDown() override {
        ::alarm(0);
        std::filesystem::remove_all(dir, ignored);
    }
    // Names are sorted because a directory is listed in no particular order. Links are listed
    // under their own names and are not followed.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Taken by the remove_all calls so that they report errors here instead of throwing; the value
    // is not looked at.
    std::error_code ignored;
    // Filled in by SetUp and not by an initialiser beside it, which keeps its creation next to the
    // clearing of old contents.
    std::string dir;
};

TEST_F(SimHostileFiles, KeyScriptsThatAreNoFilesOrTooLargeAreRefused) {
    const std::string fifo = dir + "/fifo";
    // Nobody opens the other end, so a plain open for reading would wait without end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir + "/huge";
    writeText(huge, "0 left down\n");
    // One byte more than 64 MiB. The file begins with a good script line, so its size and not its
    // first line is the reason for refusing it.
    std::filesystem::resize_file(huge, (std::size_t{64} << 20) + 1);  // sparse: costs no disk
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/dev/zero", "not a regular file"}, {"/dev/null", "not a regular file"},
        {fifo, "not a regular file"},        {dir, "Is a directory"},
        {huge, "larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProgramRun r = runSim({"--sheet", kMissingSheet, "--input", c.path, "--steps", "5"});
        EXPECT_EQ(r.status, 2);
        // The sheet is missing too, so a single line means that the script was refused before the
        // warning about graphics.
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    }
}

TEST_F(SimHostileFiles, AGraphicsFileThatIsNoFileIsWarnedAboutAndTheRunGoesOn) {
    const std::string fifo = dir + "/TVGfx.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Unlike a bad key script, an unusable sheet does not end the run: the status stays 0 and the
    // dump is still written.
    for (const std::string& sheet : {fifo, std::string("/dev/zero"), dir}) {
        SCOPED_TRACE(sheet);
        ProgramRun r = runSim({"--sheet", sheet, "--steps", "3", "--dump", "-"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("cannot use graphics file"), std::string::npos) << r.err;
        EXPECT_FALSE(r.out.empty());
    }
}

// Outputs go to a temporary file beside the target and are renamed into place: a failed write
// leaves whatever was at the target exactly as it was and no file of ours behind. A device or pipe
// is written in place and never replaced or removed.
TEST_F(SimHostileFiles, OutputsReplaceOnlyRegularFilesAndLeaveNothingBehindOnFailure) {
    namespace fs = std::filesystem;
    // Creating a device node needs root, so the device case is left out for other users.
    const bool root = ::geteuid() == 0;
    // The target's name inside dir, and whether the write is expected to succeed.
    struct Target {
        const char* name;
        bool written;
        const char* shows;  // where the output can be read back, if anywhere
    };
    // link.out is read back through real.out: the output must reach the file the link points to.
    std::vector<Target> targets = {
        {"new.out", true, "new.out"}, {"old.out", true, "old.out"}, {"link.out", true, "real.out"},
        {"to-null", true, nullptr},  // devices and pipes are written in place
        {"folder", false, nullptr},   {"fifo", false, nullptr},  // without a reader: fails at once
                                                                 // instead of waiting
    };
    if (root) targets.push_back({"device", false, nullptr});  // as /dev/full: no room
    for (const char* option : {"--png", "--dump", "--outcome"}) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(option) + " " + t.name);
            // The folder is rebuilt for each option and target, because a successful run changes
            // it and the listing below must start from a known state.
            fs::remove_all(dir, ignored);
            fs::create_directories(dir);
            writeText(dir + "/old.out", "old");
            // Readable and writable by the owner and readable by the group, a mode that a newly
            // created file is unlikely to get by itself. It shows below whether a replaced file
            // keeps its permissions.
            fs::permissions(dir + "/old.out",
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            writeText(dir + "/real.out", "real");
            fs::create_symlink("real.out", dir + "/link.out");
            fs::create_directory(dir + "/folder");
            ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
            fs::create_symlink("/dev/null", dir + "/to-null");
            writeText(dir + "/readonly.out", "old");
            fs::permissions(dir + "/readonly.out", fs::perms::owner_read);
            // A copy of /dev/full: a failed write must never remove a device node.
            if (root) {
                ASSERT_EQ(::mknod((dir + "/device").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
            }
            // Taken once everything is in place, so any difference afterwards is the work of the
            // simulator.
            const std::vector<std::string> before = entries();

            const std::string target = dir + "/" + t.name;
            ProgramRun r = runSim({"--sheet", kMissingSheet, "--steps", "2", option, target});
            EXPECT_EQ(r.status, t.written ? 0 : 1) << r.err;
            std::vector<std::string> expected = before;
            // Compared as a std::string, since two char pointers would be compared by address.
            // new.out is the only target that did not exist before.
            if (t.name == std::string("new.out")) expected.push_back("new.out");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(entries(), expected);  // and no temporary file
            if (t.shows != nullptr) {
                // The old contents, "old" and "real", are 3 and 4 bytes long, so more than 5 bytes
                // can only be new output.
                EXPECT_GT(readText(dir + "/" + t.shows).size(), 5u);
            } else if (!t.written) {
                EXPECT_NE(r.err.find("cannot write the"), std::string::npos) << r.err;
            }
            // This file is not a target in this test; it stands for the neighbours that a run must
            // leave alone.
            EXPECT_EQ(readText(dir + "/readonly.out"), "old");
            EXPECT_EQ(fs::status(dir + "/old.out").permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            // Renaming a temporary file onto the link itself would have put a regular file in its
            // place.
            EXPECT_TRUE(fs::is_symlink(dir + "/link.out"));
            EXPECT_EQ(fs::status(dir + "/fifo").type(), fs::file_type::fifo);
            if (root) {
                EXPECT_EQ(fs::status(dir + "/device").type(), fs::file_type::character);
            }
        }
    }
}

// As a user whom permissions bind (root runs the simulator as nobody for it), an output onto a
// read-only file fails and leaves the file and its folder as they were.
TEST_F(SimHostileFiles, AReadOnlyTargetStaysAsItIs) {
    namespace fs = std::filesystem;
    const bool root = ::geteuid() == 0;
    // Permission bits do not stop root from writing, so as root the test needs setpriv to run the
    // simulator as another user.
    if (root && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    const std::string target = dir + "/readonly.out";
    for (const char* option : {"--png", "--dump", "--outcome"}) {
        SCOPED_TRACE(option);
        writeText(target, "old");
        fs::permissions(target, fs::perms::owner_read);
        std::vector<std::string> command;
        if (root) {
            // The other user gets both the folder and the file. It could therefore create and
            // rename files there, and the refusal has to come from the file's own read-only mode.
            ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
            // setpriv changes the user and then runs the rest of the command line, so the
            // simulator's path and arguments are appended after it. For other users the command
            // starts with the simulator.
            command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        command.insert(command.end(), {TOVRIN_SIM_PATH, "--sheet", kMissingSheet, option, target});
        // The captures go beside dir and not into it, so they do not show up in the listing below.
        const ProgramRun r = runProgram(command, tmpPath("readonly"));
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("cannot write the"), std::string::npos) << r.err;
        EXPECT_EQ(readText(target), "old");
        // Nothing but the target is left, so the failed attempt has not left a temporary file
        // either.
        EXPECT_EQ(entries(), std::vector<std::string>{"readonly.out"});
    }
}
