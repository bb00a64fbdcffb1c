// The cheats dialog: what it shows, what each of its two "&OK" buttons applies, and the level
// jump with and without a running game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/app_flow.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "platform/help_host.h"

namespace {

namespace ids = cheats_dialog;

std::vector<std::string> helpAsked;

class Cheats : public AppFlow {
protected:
    void SetUp() override {
        AppFlow::SetUp();
        helpAsked.clear();
        helpHost.keyword = [](const char* k) { helpAsked.emplace_back(k); };
        writeSettings("[Tovrin]\nQuickHelp=0\n");
        startProgram();
    }
    void TearDown() override {
        helpHost.keyword = HelpHost{}.keyword;
        AppFlow::TearDown();
    }
    // A game in level 4 with a loadout the dialog can show.
    void runningGame() {
        newGame(difficulty_dialog::kEasy);
        loadout = {3, 4200, 6, 3, 100, 128, {0, 1, 0, 0, 1, 0}, {3, 2, 0, 0, 4, 0}, 4};
        startLevel(3);
        loadout.range = 100;
        frames(2);
    }
    void cheat(std::vector<HeadlessDialogAction> actions) {
        queueHeadlessDialog("CHEATS", std::move(actions));
        mainWindowProc(WM_COMMAND, kCmdCheats, 0);
    }
    const HeadlessDialogItem& opened(int32_t id) const {
        return *headlessDialogs.shown.back().openedItem(id);
    }
};

TEST_F(Cheats, OpensWithTheRunningGameOrANewGamesValues) {
    struct Case {
        bool running;
        std::vector<std::string> texts;  // level, shots 1-6, lives, energy, range step
        std::vector<bool> autofire;
        bool okEnabled;
    };
    const Case cases[] = {
        {false, {"1", "2", "0", "0", "0", "0", "0", "5", "9", "0"}, {0, 0, 0, 0, 0, 0}, false},
        {true, {"4", "3", "2", "0", "0", "4", "0", "3", "6", "2"}, {0, 1, 0, 0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        if (c.running) runningGame();
        cheat({clickItem(kIdCancel)});
        const std::vector<int32_t> edits = {ids::kLevelEdit,   ids::shotsEdit(1), ids::shotsEdit(2),
                                            ids::shotsEdit(3), ids::shotsEdit(4), ids::shotsEdit(5),
                                            ids::shotsEdit(6), ids::kLivesEdit,   ids::kEnergyEdit,
                                            ids::kRangeEdit};
        for (std::size_t i = 0; i < edits.size(); ++i)
            EXPECT_EQ(opened(edits[i]).text, c.texts[i]) << edits[i];
        for (int32_t w = 1; w <= 6; ++w)
            EXPECT_EQ(opened(ids::autofireBox(w)).checked, c.autofire[w - 1]) << w;
        EXPECT_EQ(opened(kIdOk).enabled, c.okEnabled);
        EXPECT_EQ(opened(ids::kDifficultyBar).position, difficulty);
        const std::pair<int32_t, int32_t> ranges[] = {
            {ids::kLevelUpDown, 100}, {ids::shotsUpDown(3), 5}, {ids::kLivesUpDown, 9},
            {ids::kEnergyUpDown, 9},  {ids::kRangeUpDown, 7},   {ids::kDifficultyBar, 4}};
        for (const auto& [id, hi] : ranges) EXPECT_EQ(opened(id).hi, hi) << id;
        EXPECT_EQ(opened(ids::kEnergyUpDown).lo, 1);
        EXPECT_EQ(opened(ids::kLevelUpDown).lo, 1);
    }
}

TEST_F(Cheats, EachRuleAsThePlayerMeetsIt) {
    struct Case {
        const char* what;
        bool running;
        std::vector<HeadlessDialogAction> actions;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"without a game only the jump works and starts level n with a new game's loadout",
         false,
         {clickItem(kIdOk), enterText(ids::kLevelEdit, "12"), clickItem(ids::kJump)},
         [] {
             EXPECT_EQ(gameRunning, 1);
             EXPECT_EQ(loadout.level, 11);
             EXPECT_EQ(loadout.score, 0);
             EXPECT_EQ(loadout.weapon, 0);
             EXPECT_EQ(loadout.shotCount[0], 2);
             EXPECT_EQ(loadout.lives, 5);
             EXPECT_EQ(loadout.energy, 9);
             EXPECT_EQ(loadout.range, 64);
             EXPECT_EQ(loadout.rangeTarget, 64);
             EXPECT_EQ(loadoutSnapshot.loadout.level, 11);
         }},
        {"an empty level number jumps to level 1",
         false,
         {enterText(ids::kLevelEdit, ""), clickItem(ids::kJump)},
         [] { EXPECT_EQ(loadout.level, 0); }},
        {"level 0 jumps to level 1",
         true,
         {enterText(ids::kLevelEdit, "0"), clickItem(ids::kJump)},
         [] { EXPECT_EQ(loadout.level, 0); }},
        {"level 150 jumps to level 100",
         true,
         {enterText(ids::kLevelEdit, "150"), clickItem(ids::kJump)},
         [] { EXPECT_EQ(loadout.level, 99); }},
        {"the selected weapon without shots gives way to the best one left",
         true,
         {enterText(ids::shotsEdit(5), "0"), enterText(ids::shotsEdit(4), "1"), clickItem(kIdOk)},
         [] {
             EXPECT_EQ(loadout.weapon, 3);
             EXPECT_EQ(loadout.shotCount[4], 0);
         }},
        {"all six without shots leave weapon 1 with none",
         true,
         {enterText(ids::shotsEdit(1), "0"), enterText(ids::shotsEdit(2), "0"),
          enterText(ids::shotsEdit(5), "0"), clickItem(kIdOk)},
         [] {
             EXPECT_EQ(loadout.weapon, 0);
             for (int32_t s : loadout.shotCount) EXPECT_EQ(s, 0);
         }},
        {"a selected weapon that keeps its shots stays",
         true,
         {enterText(ids::shotsEdit(6), "5"), clickItem(kIdOk)},
         [] { EXPECT_EQ(loadout.weapon, 4); }},
        {"numbers outside the ranges are brought inside",
         true,
         {enterText(ids::kEnergyEdit, "0"), enterText(ids::kLivesEdit, "12"),
          enterText(ids::kRangeEdit, "9"), enterText(ids::shotsEdit(3), "77"), clickItem(kIdOk)},
         [] {
             EXPECT_EQ(loadout.energy, 1);
             EXPECT_EQ(loadout.lives, 9);
             EXPECT_STREQ(play.livesText, "9");
             EXPECT_EQ(loadout.rangeTarget, 288);
             EXPECT_EQ(loadout.range, 100);  // creeps there during play
             EXPECT_EQ(loadout.shotCount[2], 5);
         }},
        {"autofire follows the boxes",
         true,
         {clickItem(ids::autofireBox(2)), clickItem(ids::autofireBox(6)), clickItem(kIdOk)},
         [] {
             const int32_t expected[6] = {0, 0, 0, 0, 1, 1};
             for (int w = 0; w < 6; ++w) EXPECT_EQ(loadout.autofire[w], expected[w]) << w;
         }},
        {"the lower OK keeps the level, the score and the grade",
         true,
         {moveItem(ids::kDifficultyBar, 4), enterText(ids::kLevelEdit, "50"), clickItem(kIdOk)},
         [] {
             EXPECT_EQ(difficulty, 1);
             EXPECT_EQ(loadout.level, 3);
             EXPECT_EQ(loadout.score, 4200);
             EXPECT_EQ(loadoutSnapshot.loadout.level, 3);
         }},
        {"the jump applies the grade and keeps the running game's score",
         true,
         {moveItem(ids::kDifficultyBar, 4), enterText(ids::kLevelEdit, "50"),
          clickItem(ids::kJump)},
         [] {
             EXPECT_EQ(difficulty, 4);
             EXPECT_EQ(loadout.level, 49);
             EXPECT_EQ(loadout.score, 4200);
             EXPECT_EQ(loadout.range, 128);
             EXPECT_EQ(loadoutSnapshot.loadout.level, 49);
             EXPECT_EQ(loadoutSnapshot.difficulty, 4);
             EXPECT_EQ(play.introRunning, 1);
         }},
        {"cancel changes nothing",
         true,
         {enterText(ids::kLivesEdit, "9"), moveItem(ids::kDifficultyBar, 0),
          enterText(ids::shotsEdit(1), "1"), pressEscape()},
         [] {
             EXPECT_EQ(loadout.lives, 3);
             EXPECT_EQ(difficulty, 1);
             EXPECT_EQ(loadout.shotCount[0], 3);
         }},
        {"help opens the cheats topic and leaves the dialog open",
         false,
         {clickItem(kIdHelp), clickItem(kIdCancel)},
         [] {
             EXPECT_EQ(helpAsked, std::vector<std::string>{"Schummeltricks"});
             EXPECT_EQ(gameRunning, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (gameRunning) stopGame();  // back on the title screen, as after a game over
        helpAsked.clear();
        if (c.running) runningGame();
        const int32_t frame = play.frame;
        const bool wasRunning = gameRunning != 0;
        cheat(c.actions);
        EXPECT_EQ(headlessDialogs.shown.back().result, 0);
        c.check();
        if (!gameRunning) continue;
        // After either button the game waits, paused with its overlay, for the pause key.
        EXPECT_EQ(gameClock.paused, 1);
        EXPECT_EQ(gameClock.pauseIndicator, 1);
        frames(2);
        if (wasRunning && loadout.level == 3) {
            EXPECT_EQ(play.frame, frame);
        }
    }
}

}  // namespace
