// Saved games: the 84-byte file, what the reader refuses, that a save never damages the file it
// replaces, and the load and save commands as a player uses them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/music_player.h"
#include "fixtures/app_flow.h"
#include "fixtures/bound_by_permissions.h"
#include "fixtures/text_file.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "store/saved_game.h"

namespace {

// The two messages a player can get. This one means that the file could not be opened, or on
// saving not written; the other that it was read but its content was refused.
constexpr char kCannotOpen[] = "Kann die Datei nicht öffnen!";
constexpr char kNotASavedGame[] =
    "Diese Datei enthält keinen gespeicherten Tovrin Spielstand!\n"
    "Möglicherweise benötigen Sie eine neuere Version von Tovrin, um diese Datei öffnen zu "
    "können.";

// The values are chosen to show mistakes. The four bytes of the score all differ, so a wrong byte
// order shows: 0x01020304 must be stored as 4, 3, 2, 1. The two lists are not symmetric, so a
// reversed order shows as well.
LoadoutSnapshot sample() {
    LoadoutSnapshot s{};
    s.loadout = {6, 0x01020304, 7, 4, 96, 128, {1, 0, 1, 0, 0, 1}, {2, 0, 5, 1, 0, 3}, 2};
    s.difficulty = 3;
    return s;
}

// The sample as the file holds it, written out by hand: difficulty is the last field.
const uint8_t kSampleFile[kSavedGameSize] = {
    'T', 'V', 'S', '1',                          //
    6,   0,   0,   0,                            // level
    4,   3,   2,   1,                            // score
    7,   0,   0,   0,                            // energy
    4,   0,   0,   0,                            // lives
    96,  0,   0,   0,                            // range
    128, 0,   0,   0,                            // rangeTarget
    1,   0,   0,   0,   0, 0, 0, 0, 1, 0, 0, 0,  // autofire 0-2
    0,   0,   0,   0,   0, 0, 0, 0, 1, 0, 0, 0,  // autofire 3-5
    2,   0,   0,   0,   0, 0, 0, 0, 5, 0, 0, 0,  // shotCount 0-2
    1,   0,   0,   0,   0, 0, 0, 0, 3, 0, 0, 0,  // shotCount 3-5
    2,   0,   0,   0,                            // weapon
    3,   0,   0,   0,                            // difficulty
};

// Comparing the raw bytes takes in every field at once, so a field added to the snapshot is
// covered without a change here.
bool sameSnapshot(const LoadoutSnapshot& a, const LoadoutSnapshot& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string sampleBytes() {
    return std::string(reinterpret_cast<const char*>(kSampleFile), kSavedGameSize);
}

// Writes the low byte first, as the file does: 100 becomes 100, 0, 0, 0 and -1 becomes four bytes
// of 255. Offsets count from the start of the file, magic included: level 4, score 8, energy 12,
// lives 16, range 20, rangeTarget 24, autofire 28, shotCount 52, weapon 76, difficulty 80. Element
// i of a list lies 4 * i further on.
void setInt(std::string& bytes, std::size_t offset, int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

class SavedGame : public AppFlow {
protected:
    // The save name and the snapshot are globals, so what an earlier test left in them is cleared
    // here.
    void SetUp() override {
        AppFlow::SetUp();
        clearSaveName();
        loadoutSnapshot = {};
        loadoutSnapshot.loadout.level = 77;  // a marker no valid file holds
    }
    std::string file(const char* name) const { return (dir / name).string(); }
    // Sets the path without the file dialog, for tests that call loadGameFile and saveGameFile
    // directly.
    void usePath(const std::string& path) {
        std::snprintf(savePath, sizeof savePath, "%s", path.c_str());
    }
    // Needed only by tests that go through the menu commands. The settings must be written before
    // the program starts.
    void startAtTitle() {
        writeSettings("[Tovrin]\nQuickHelp=0\n");
        startProgram();
    }
    // Level index 6 entered with the sample's loadout, as if the player had got there.
    void playLevelSeven() {
        // The order counts. newGame sets the grade, here the sample's 3, then the loadout is
        // replaced, and startLevel must come after that because a save holds the state the level
        // began with. An ASSERT in this helper leaves only the helper, not the test that called
        // it.
        newGame(difficulty_dialog::kHard);
        loadout = sample().loadout;
        ASSERT_EQ(startLevel(6), LevelStartResult::Started);
        frames(2);
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const HeadlessMessageBox& b : headlessWindow.messageBoxes) texts.push_back(b.text);
        return texts;
    }
};

TEST_F(SavedGame, FileLayoutIsByteForByte) {
    uint8_t bytes[kSavedGameSize];
    encodeSavedGame(sample(), bytes);
    EXPECT_EQ(std::memcmp(bytes, kSampleFile, kSavedGameSize), 0);

    LoadoutSnapshot back{};
    // Decodes the bytes written out by hand, not those just encoded: a mistake made alike in both
    // directions would otherwise cancel out.
    ASSERT_EQ(decodeSavedGame(kSampleFile, kSavedGameSize, &back), SavedGameCheck::Valid);
    EXPECT_TRUE(sameSnapshot(back, sample()));

    // Through the file itself.
    loadoutSnapshot = sample();
    usePath(file("spiel.tvs"));
    saveGameFile();
    EXPECT_EQ(readText(file("spiel.tvs")), sampleBytes());
    // Emptied in between, so the comparison can only succeed if the load filled it in.
    loadoutSnapshot = {};
    ASSERT_TRUE(loadGameFile());
    EXPECT_TRUE(sameSnapshot(loadoutSnapshot, sample()));
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());
}

TEST_F(SavedGame, ReaderRefusesShortForeignAndOutOfRangeFiles) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        SavedGameCheck expected;
    };
    // Each case changes one thing in a valid file. The magic is judged before the length, so three
    // bytes count as a wrong magic and the magic alone as too short. The numbers lie just outside
    // what is allowed: range 63 and 289 are refused, for example, while 64 and 288 pass as limits.
    // The sums pick list elements: 28 + 20 is autofire[5], 52 + 12 is shotCount[3], 52 + 20 is
    // shotCount[5].
    const Case cases[] = {
        {"empty", [](std::string& b) { b.clear(); }, SavedGameCheck::WrongMagic},
        {"three bytes", [](std::string& b) { b = "TVS"; }, SavedGameCheck::WrongMagic},
        {"magic in lower case", [](std::string& b) { b.replace(0, 4, "tvs1"); },
         SavedGameCheck::WrongMagic},
        {"another version", [](std::string& b) { b[3] = '2'; }, SavedGameCheck::WrongMagic},
        {"magic only", [](std::string& b) { b.resize(4); }, SavedGameCheck::TooShort},
        {"one byte short", [](std::string& b) { b.pop_back(); }, SavedGameCheck::TooShort},
        {"level -1", [](std::string& b) { setInt(b, 4, -1); }, SavedGameCheck::OutOfRange},
        {"level 100", [](std::string& b) { setInt(b, 4, 100); }, SavedGameCheck::OutOfRange},
        {"energy 0", [](std::string& b) { setInt(b, 12, 0); }, SavedGameCheck::OutOfRange},
        {"energy 10", [](std::string& b) { setInt(b, 12, 10); }, SavedGameCheck::OutOfRange},
        {"lives -1", [](std::string& b) { setInt(b, 16, -1); }, SavedGameCheck::OutOfRange},
        {"lives 10", [](std::string& b) { setInt(b, 16, 10); }, SavedGameCheck::OutOfRange},
        {"range 63", [](std::string& b) { setInt(b, 20, 63); }, SavedGameCheck::OutOfRange},
        {"range 289", [](std::string& b) { setInt(b, 20, 289); }, SavedGameCheck::OutOfRange},
        {"rangeTarget 63", [](std::string& b) { setInt(b, 24, 63); }, SavedGameCheck::OutOfRange},
        {"rangeTarget 289", [](std::string& b) { setInt(b, 24, 289); }, SavedGameCheck::OutOfRange},
        {"autofire 2", [](std::string& b) { setInt(b, 28 + 20, 2); }, SavedGameCheck::OutOfRange},
        {"autofire -1", [](std::string& b) { setInt(b, 28, -1); }, SavedGameCheck::OutOfRange},
        {"shotCount 6", [](std::string& b) { setInt(b, 52 + 12, 6); }, SavedGameCheck::OutOfRange},
        {"shotCount -1", [](std::string& b) { setInt(b, 52 + 20, -1); },
         SavedGameCheck::OutOfRange},
        {"weapon 6", [](std::string& b) { setInt(b, 76, 6); }, SavedGameCheck::OutOfRange},
        {"weapon -1", [](std::string& b) { setInt(b, 76, -1); }, SavedGameCheck::OutOfRange},
        {"difficulty 5", [](std::string& b) { setInt(b, 80, 5); }, SavedGameCheck::OutOfRange},
        {"difficulty -1", [](std::string& b) { setInt(b, 80, -1); }, SavedGameCheck::OutOfRange},
        {"every limit at its edge",
         [](std::string& b) {
             // The last values still accepted: level 99, energy 1, lives 0, range 288, rangeTarget
             // 64, weapon 5, difficulty 4 and a shotCount of 0.
             setInt(b, 4, 99), setInt(b, 12, 1), setInt(b, 16, 0), setInt(b, 20, 288);
             setInt(b, 24, 64), setInt(b, 76, 5), setInt(b, 80, 4), setInt(b, 52, 0);
         },
         SavedGameCheck::Valid},
        {"bytes after the 84th", [](std::string& b) { b += "more"; }, SavedGameCheck::Valid},
    };
    const std::string path = file("case.tvs");
    usePath(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sampleBytes();
        c.change(bytes);
        LoadoutSnapshot out = {};
        // Shows whether the decoder touched its output. The valid cases hold level 6 or 99, so 77
        // remains exactly when the file was refused.
        out.loadout.level = 77;
        EXPECT_EQ(
            decodeSavedGame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &out),
            c.expected);
        EXPECT_EQ(out.loadout.level == 77, c.expected != SavedGameCheck::Valid);

        // The same bytes once more, now through the file and the global snapshot, which gets the
        // same marker.
        writeText(path, bytes);
        headlessWindow.messageBoxes.clear();
        loadoutSnapshot = {};
        loadoutSnapshot.loadout.level = 77;
        const bool loaded = loadGameFile();
        EXPECT_EQ(loaded, c.expected == SavedGameCheck::Valid);
        if (loaded) continue;
        EXPECT_EQ(loadoutSnapshot.loadout.level, 77);
        // One message per refusal, and the same text whatever the reason: the player is not told
        // which check failed.
        ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
        EXPECT_EQ(headlessWindow.messageBoxes[0].text, kNotASavedGame);
        EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Fehler");
        EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
    }
}

TEST_F(SavedGame, OnlyARegularFileIsOpened) {
    const std::string fifo = file("pipe.tvs");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.tvs");
    // The FIFO and the folder are reported just like a file that does not exist, and the marker
    // set in SetUp must survive.
    for (const std::string& path : {fifo, file("folder.tvs"), file("missing.tvs")}) {
        SCOPED_TRACE(path);
        headlessWindow.messageBoxes.clear();
        usePath(path);
        // A FIFO without a writer must not hang the reader.
        EXPECT_FALSE(loadGameFile());
        EXPECT_EQ(loadoutSnapshot.loadout.level, 77);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{kCannotOpen});
    }
}

// The order of a directory listing is not specified, so compare the result only where a single
// name is expected.
std::vector<std::string> filesIn(const fs::path& d) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    return names;
}

TEST_F(SavedGame, AWriteFailingHalfWayKeepsTheOldFile) {
    const std::string path = file("alt.tvs");
    writeText(path, sampleBytes());
    loadoutSnapshot = sample();
    // The new score makes the new file differ from the old one, so a replaced file could not pass
    // for the kept one.
    loadoutSnapshot.loadout.score = 999;
    usePath(path);

    // The file-size limit stops the write after 40 of the 84 bytes, as a full disk would.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The limit applies to the whole process, so it is in force only around the save. Only the
    // soft limit is lowered, which an ordinary user may raise again up to the hard one.
    struct rlimit small = old;
    small.rlim_cur = 40;
    // Going over the limit sends SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the save has to handle.
    const sighandler_t before = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    saveGameFile();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, before);

    EXPECT_EQ(readText(path), sampleBytes());
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"alt.tvs"});  // no temporary file left
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].text, kCannotOpen);
    EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Fehler");
    EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
}

// A folder closed for writing that holds a writable saved game: the save goes into the file.
bool saveIntoTheFileOfAClosedFolder(const std::string& folder) {
    const std::string path = folder + "/alt.tvs";
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    headlessWindow.messageBoxes.clear();
    std::snprintf(savePath, sizeof savePath, "%s", path.c_str());
    saveGameFile();
    const bool saved = headlessWindow.messageBoxes.empty() && readText(path) == sampleBytes();
    headlessWindow.messageBoxes.clear();
    std::snprintf(savePath, sizeof savePath, "%s/neu.tvs", folder.c_str());
    saveGameFile();  // a new file cannot be made there
    const bool refused = headlessWindow.messageBoxes.size() == 1u &&
                         headlessWindow.messageBoxes[0].text == kCannotOpen;
    fs::permissions(folder, fs::perms::owner_all);
    return saved && refused && filesIn(folder) == std::vector<std::string>{"alt.tvs"};
}

TEST_F(SavedGame, WhereNoTemporaryFileCanBeMadeTheGameIsSavedInPlace) {
    loadoutSnapshot = sample();
    const fs::path folder = dir / "zu";
    fs::create_directories(folder);
    writeText((folder / "alt.tvs").string(), std::string(kSavedGameSize, 'x'));
    EXPECT_TRUE(runBoundByPermissions(folder.string(), saveIntoTheFileOfAClosedFolder));

    // A name too long for the temporary file's suffix, here or not yet.
    for (bool there : {true, false}) {
        SCOPED_TRACE(there);
        const std::string path = file(std::string(250, there ? 'd' : 'n').append(".tvs").c_str());
        if (there) writeText(path, "TVS1");
        headlessWindow.messageBoxes.clear();
        usePath(path);
        saveGameFile();
        EXPECT_TRUE(headlessWindow.messageBoxes.empty());
        EXPECT_EQ(readText(path), sampleBytes());
    }
}

TEST_F(SavedGame, SavingWhereNoFileCanBeIsReported) {
    fs::create_directories(dir / "folder.tvs");
    // The first path has no parent folder, the second is itself a folder. The save must neither
    // create the one nor replace the other, which the checks after the loop confirm.
    for (const std::string& path : {file("no-such-folder/spiel.tvs"), file("folder.tvs")}) {
        SCOPED_TRACE(path);
        headlessWindow.messageBoxes.clear();
        usePath(path);
        saveGameFile();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{kCannotOpen});
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.tvs"));
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

TEST_F(SavedGame, KillingTheGameDuringSavesNeverLeavesADamagedFile) {
    const std::string path = file("spiel.tvs");
    usePath(path);
    loadoutSnapshot = sample();
    // One complete save before the fork, so the reader finds a valid file from its first look.
    saveGameFile();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop, so it cannot go on into the checks or the other tests; the
    // kill below ends it.
    if (child == 0) {
        for (int32_t score = 0;; ++score) {
            loadoutSnapshot.loadout.score = score;
            saveGameFile();
        }
    }
    // A reader meanwhile sees the old file or a new one, never a part; then the kill comes
    // wherever the writer is.
    int32_t damaged = 0, newest = 0;
    for (int i = 0; i < 5000 && newest < 200; ++i) {
        LoadoutSnapshot seen{};
        const std::string bytes = readText(path);
        if (decodeSavedGame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &seen) !=
            SavedGameCheck::Valid)
            ++damaged;
        else
            newest = seen.loadout.score;
    }
    ::kill(child, SIGKILL);
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. Waiting for it makes sure
    // that the writer is gone before the file is read for the last time.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(damaged, 0);
    const std::string bytes = readText(path);
    // Checked apart from the decoding, because the decoder accepts extra bytes after the 84th.
    EXPECT_EQ(bytes.size(), kSavedGameSize);
    LoadoutSnapshot seen{};
    EXPECT_EQ(decodeSavedGame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &seen),
              SavedGameCheck::Valid);
}

TEST_F(SavedGame, LevelSevenSavedAndLoadedStartsWithItsStartingState) {
    startAtTitle();
    playLevelSeven();
    // Points and a weapon gained during the level are not part of the save.
    loadout.score += 500;
    loadout.shotCount[4] = 3;
    const std::string path = file("spiel.tvs");
    // The choice has to be queued before the command, since the dialog takes its answer while
    // mainWindowProc runs.
    queueFileChoice(path);
    mainWindowProc(WM_COMMAND, kCmdSaveGame, 0);
    EXPECT_EQ(readText(path), sampleBytes());
    EXPECT_EQ(gameClock.paused, 1);  // saving leaves the game paused
    EXPECT_STREQ(saveTitle, "spiel.tvs");

    // Saving over it again asks nothing.
    queueFileChoice(path);
    mainWindowProc(WM_COMMAND, kCmdSaveGame, 0);
    // The file exists by now, and still the program itself shows no box about overwriting it.
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());

    // A new game at another grade, then the load: level 7 again at the saved grade.
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    // A level is running, so its question about leaving needs the answer queued beforehand. The
    // grade becomes 0, which makes the return to 3 after the load visible.
    newGame(difficulty_dialog::kVeryEasy);
    EXPECT_EQ(difficulty, 0);
    // Two different track numbers, so the check after the load shows that the music went over to
    // the start track.
    settings.startTrack = 3;
    musicPlayer.currentTrack = 9;
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    queueFileChoice(path);
    mainWindowProc(WM_COMMAND, kCmdLoadGame, 0);
    EXPECT_EQ(musicPlayer.currentTrack, 3);
    EXPECT_EQ(difficulty, 3);
    const LoadoutSnapshot s = sample();
    EXPECT_EQ(loadout.level, 6);
    EXPECT_EQ(loadout.score, s.loadout.score);
    // The sample has 0 here; the 3 gained during the level is gone, just like the 500 points.
    EXPECT_EQ(loadout.shotCount[4], 0);
    EXPECT_EQ(loadout.weapon, 2);
    EXPECT_EQ(loadout.rangeTarget, 128);
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(gameClock.paused, 0);
    EXPECT_EQ(gameClock.pauseIndicator, 0);
    EXPECT_EQ(play.introRunning, 1);
    // Two saves and then the load, so the load dialog is entry 2.
    ASSERT_EQ(headlessFileDialogs.shown.size(), 3u);
    const HeadlessFileRequest& load = headlessFileDialogs.shown[2];
    EXPECT_EQ(load.title, "Spielstand laden");
    EXPECT_EQ(load.filter, "Tovrin Spielstand (*.tvs)");
    EXPECT_EQ(load.defaultExt, "tvs");
    EXPECT_FALSE(load.save);
    // The new game in between emptied the name offered.
    EXPECT_EQ(load.initialPath, "");
    EXPECT_EQ(headlessFileDialogs.shown[0].title, "Spielstand speichern");
    EXPECT_TRUE(headlessFileDialogs.shown[0].save);

    // After the load the save dialog offers the loaded file.
    queueFileCancel();
    mainWindowProc(WM_COMMAND, kCmdSaveGame, 0);
    EXPECT_EQ(headlessFileDialogs.shown.back().initialPath, path);
}

TEST_F(SavedGame, TheLoadCommandAsksBeforeAbandoningALevel) {
    struct Case {
        const char* what;
        int32_t answer;
        bool chooseAFile;          // else the dialog is cancelled
        const char* fileContents;  // written to the chosen file
        bool running;              // afterwards
        std::size_t fileDialogs;
        std::vector<std::string> boxes;  // after the question
    };
    const Case cases[] = {
        {"No keeps the level, paused", IDNO, false, nullptr, true, 0, {}},
        {"Yes then cancel leaves the title screen", IDYES, false, nullptr, false, 1, {}},
        {"Yes then a foreign file leaves the title screen",
         IDYES,
         true,
         "GIF89a",
         false,
         1,
         {kNotASavedGame}},
    };
    startAtTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that ended on the title screen needs a new level for the question to be asked
        // again.
        if (!gameRunning) newGame();
        const int32_t frame = play.frame;
        headlessWindow.messageBoxes.clear();
        headlessFileDialogs.shown.clear();
        headlessWindow.messageBoxAnswers.push_back(c.answer);
        if (c.chooseAFile) {
            writeText(file("fremd.tvs"), c.fileContents);
            queueFileChoice(file("fremd.tvs"));
        } else {
            // Queued for the No case as well, where no dialog may take it; the leftover is removed
            // at the end of the loop.
            queueFileCancel();
        }
        mainWindowProc(WM_COMMAND, kCmdLoadGame, 0);
        ASSERT_FALSE(headlessWindow.messageBoxes.empty());
        EXPECT_EQ(headlessWindow.messageBoxes[0].text, "Wollen Sie diesen Level abbrechen?");
        EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
        std::vector<std::string> after = boxTexts();
        // Drops the question, checked just above, so that only the messages that followed it are
        // compared.
        after.erase(after.begin());
        EXPECT_EQ(after, c.boxes);
        EXPECT_EQ(gameRunning, c.running ? 1 : 0);
        EXPECT_EQ(headlessFileDialogs.shown.size(), c.fileDialogs);
        if (c.running) {
            EXPECT_EQ(gameClock.paused, 1);
            EXPECT_EQ(gameClock.pauseIndicator, 1);
            // The frame number has not moved, so the level stands where it was when the question
            // came.
            EXPECT_EQ(play.frame, frame);
            headlessFileDialogs.script.clear();
        }
    }
}

// A path of `length` bytes below dir/tief, in folders short enough for the file system.
std::string deepPath(const std::string& top, std::size_t length, const char* name) {
    std::string path = top;
    const std::size_t tail = std::strlen(name) + 1;
    while (path.size() + tail < length) {
        const std::size_t room = length - tail - path.size() - 1;
        path.push_back('/');
        path.append(std::min<std::size_t>(room, 200), 'o');
    }
    fs::create_directories(path);
    path.push_back('/');
    return path.append(name);
}

// A path too long for the game is refused with the message, and nothing is written or kept.
TEST_F(SavedGame, APathTooLongToKeepIsReportedAndNothingIsWritten) {
    startAtTitle();
    const std::string top = file("tief");
    for (std::size_t length : {std::size_t{1024}, std::size_t{1025}, std::size_t{4000}}) {
        SCOPED_TRACE(length);
        const std::string path = deepPath(top, length, "spiel.tvs");
        ASSERT_EQ(path.size(), length);
        headlessWindow.messageBoxes.clear();
        queueFileChoice(path);
        mainWindowProc(WM_COMMAND, kCmdLoadGame, 0);  // on the title screen: no question first
        EXPECT_EQ(boxTexts(), std::vector<std::string>{kCannotOpen});
        EXPECT_EQ(gameRunning, 0);

        playLevelSeven();
        headlessWindow.messageBoxes.clear();
        queueFileChoice(path);
        mainWindowProc(WM_COMMAND, kCmdSaveGame, 0);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{kCannotOpen});
        EXPECT_STREQ(savePath, "");
        EXPECT_FALSE(fs::exists(path));
        stopGame();
    }
    // The longest path that fits is saved.
    const std::string fits = deepPath(top, 1023, "spiel.tvs");
    ASSERT_EQ(fits.size(), 1023u);
    playLevelSeven();
    headlessWindow.messageBoxes.clear();
    queueFileChoice(fits);
    mainWindowProc(WM_COMMAND, kCmdSaveGame, 0);
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());
    EXPECT_EQ(readText(fits), sampleBytes());
}

// Loading keeps the file's score however near the limit it is; play then stops at the top.
TEST_F(SavedGame, AScoreNearTheLimitLoadsAsItIsAndPlayStopsAtTheTop) {
    startAtTitle();
    std::string bytes = sampleBytes();
    setInt(bytes, 8, 2147483644);
    const std::string path = file("reich.tvs");
    writeText(path, bytes);
    queueFileChoice(path);
    mainWindowProc(WM_COMMAND, kCmdLoadGame, 0);
    ASSERT_EQ(gameRunning, 1);
    EXPECT_EQ(loadout.score, 2147483644);
    ObjectSlot& o = objects[0];
    o = {};
    o.state = 1;
    o.colour = 6;
    objectDestroyed(o);  // 35 points at the sample's grade
    EXPECT_EQ(loadout.score, INT32_MAX);
    EXPECT_STREQ(play.scoreText, "2147483647");
}

TEST_F(SavedGame, SavingOnTheTitleScreenDoesNothing) {
    startAtTitle();
    // A choice is ready on purpose: if the dialog opened after all, the save could go through and
    // the file would give it away.
    queueFileChoice(file("spiel.tvs"));
    mainWindowProc(WM_COMMAND, kCmdSaveGame, 0);
    EXPECT_TRUE(headlessFileDialogs.shown.empty());
    EXPECT_FALSE(fs::exists(dir / "spiel.tvs"));
}

}  // namespace
