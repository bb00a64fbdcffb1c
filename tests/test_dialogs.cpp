// The dialog procedures run against the headless dialogs: scripted clicks, keys and trackbar
// moves, and the controls as the procedure left them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_window.h"
#include "platform/window_host.h"
#include "res/dialog_ids.h"
#include "res/dialog_templates.h"

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        difficulty = 2;
        play = {};
        quickHelpAtStart = 0;
        useHeadlessWindow();  // a window whose dialogs answer from the script
        resetHeadlessDialogs();
    }
    void TearDown() override {
        std::string all;
        for (const std::string& f : headlessDialogs.failures) all += f + "\n";
        EXPECT_TRUE(headlessDialogs.failures.empty()) << all;
        EXPECT_TRUE(headlessDialogs.script.empty()) << "dialogs expected but not shown";
        windowHost = WindowHost{};
    }
    static const HeadlessDialogRecord& last() { return headlessDialogs.shown.back(); }
    static std::string text(const HeadlessDialogRecord& r, int32_t id, bool opened = false) {
        const HeadlessDialogItem* it = opened ? r.openedItem(id) : r.item(id);
        return it != nullptr ? it->text : "<no item>";
    }
    static bool checked(const HeadlessDialogRecord& r, int32_t id, bool opened = false) {
        const HeadlessDialogItem* it = opened ? r.openedItem(id) : r.item(id);
        return it != nullptr && it->checked;
    }
};

// --- ANIMGESCH -------------------------------------------------------------------------------

struct SpeedOpening {
    int32_t gameSpeed, gameSpeedUT, perfDisplay, shadows, backText;
    int32_t position, radio;
    const char* fps;
    const char* timing;
};

TEST_F(Dialogs, SpeedDialogOpensWithTheStoredValues) {
    using namespace speed_dialog;
    const SpeedOpening cases[] = {
        {48, 3, 0, 1, 1, 3, kHigh, "ca. 20 Frames pro Sekunde", "Timing: 48 ms/16 ms"},
        {66, 2, 1, 0, 1, 0, kMedium, "ca. 15 Frames pro Sekunde", "Timing: 66 ms/33 ms"},
        {30, 1, 1, 1, 0, 6, kLow, "ca. 33 Frames pro Sekunde", "Timing: 30 ms/30 ms"},
        {50, 3, 0, 0, 0, 3, kHigh, "ca. 20 Frames pro Sekunde", "Timing: 50 ms/16 ms"},
    };
    for (const SpeedOpening& c : cases) {
        SCOPED_TRACE(c.gameSpeed);
        settings.gameSpeed = c.gameSpeed;
        settings.gameSpeedUT = c.gameSpeedUT;
        settings.perfDisplay = c.perfDisplay;
        settings.shadows = c.shadows;
        settings.backText = c.backText;
        queueHeadlessDialog("ANIMGESCH", {clickItem(kIdCancel)});
        EXPECT_EQ(showSpeedDialog(), 0);
        const HeadlessDialogRecord& r = last();
        EXPECT_EQ(r.openedItem(kSpeedBar)->position, c.position);
        EXPECT_EQ(r.openedItem(kSpeedBar)->lo, 0);
        EXPECT_EQ(r.openedItem(kSpeedBar)->hi, 6);
        EXPECT_EQ(text(r, kFpsText, true), c.fps);
        EXPECT_EQ(text(r, kTimingText, true), c.timing);
        for (int32_t id = kHigh; id <= kLow; ++id) EXPECT_EQ(checked(r, id, true), id == c.radio);
        EXPECT_EQ(checked(r, kPerformanceBox, true), c.perfDisplay != 0);
        EXPECT_EQ(checked(r, kShadowsBox, true), c.shadows != 0);
        EXPECT_EQ(checked(r, kBackTextBox, true), c.backText != 0);
    }
}

TEST_F(Dialogs, SevenSpeedsGiveTheirFramePeriodsAndTimerPeriods) {
    using namespace speed_dialog;
    struct Row {
        int32_t position, gameSpeed, fps, ms[3];  // ms for "ho&ch", "&mittel", "&niedrig"
    };
    const Row rows[] = {
        {0, 66, 15, {22, 33, 66}}, {1, 60, 16, {20, 30, 60}}, {2, 54, 18, {18, 27, 54}},
        {3, 48, 20, {16, 24, 48}}, {4, 42, 23, {14, 21, 42}}, {5, 36, 27, {12, 18, 36}},
        {6, 30, 33, {10, 15, 30}},
    };
    for (const Row& row : rows) {
        for (int32_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(testing::Message()
                         << "position " << row.position << " radio " << kHigh + r);
            settings = Settings{};
            queueHeadlessDialog("ANIMGESCH", {moveItem(kSpeedBar, row.position),
                                              clickItem(kHigh + r), clickItem(kIdOk)});
            EXPECT_EQ(showSpeedDialog(), 1);
            EXPECT_EQ(settings.gameSpeed, row.gameSpeed);
            EXPECT_EQ(settings.gameSpeedUT, 3 - r);
            EXPECT_EQ(settings.gameSpeedMS, row.ms[r]);
            EXPECT_EQ(text(last(), kFpsText),
                      "ca. " + std::to_string(row.fps) + " Frames pro Sekunde");
            EXPECT_EQ(text(last(), kTimingText), "Timing: " + std::to_string(row.gameSpeed) +
                                                     " ms/" + std::to_string(row.ms[r]) + " ms");
            for (int32_t id = kHigh; id <= kLow; ++id)
                EXPECT_EQ(checked(last(), id), id == kHigh + r);
        }
    }
}

TEST_F(Dialogs, SpeedChangesApplyWhileTheDialogIsOpen) {
    using namespace speed_dialog;
    queueHeadlessDialog(
        "ANIMGESCH",
        {moveItem(kSpeedBar, 6), observe([] { EXPECT_EQ(settings.gameSpeed, 30); }),
         clickItem(kLow), observe([] { EXPECT_EQ(settings.gameSpeedUT, 1); }),
         clickItem(kPerformanceBox), observe([] { EXPECT_EQ(settings.perfDisplay, 1); }),
         clickItem(kShadowsBox), observe([] { EXPECT_EQ(settings.shadows, 0); }),
         clickItem(kBackTextBox), observe([] {
             EXPECT_EQ(settings.backText, 0);
             EXPECT_EQ(settings.gameSpeedMS, 16);  // only OK sets the timer period
         }),
         clickItem(kIdOk)});
    EXPECT_EQ(showSpeedDialog(), 1);
    EXPECT_EQ(settings.gameSpeedMS, 30);
    EXPECT_TRUE(checked(last(), kPerformanceBox));
    EXPECT_FALSE(checked(last(), kShadowsBox));
    EXPECT_FALSE(checked(last(), kBackTextBox));
}

TEST_F(Dialogs, CancellingTheSpeedDialogRestoresTheFiveValuesAndKeepsTheTimerPeriod) {
    using namespace speed_dialog;
    const HeadlessDialogAction cancels[] = {clickItem(kIdCancel), pressEscape()};
    for (const HeadlessDialogAction& cancel : cancels) {
        settings = Settings{};
        settings.gameSpeedMS = 17;  // not what 48 / 3 gives, so a recomputation would show
        queueHeadlessDialog("ANIMGESCH",
                            {moveItem(kSpeedBar, 0), clickItem(kLow), clickItem(kPerformanceBox),
                             clickItem(kShadowsBox), clickItem(kBackTextBox), cancel});
        EXPECT_EQ(showSpeedDialog(), 0);
        // The texts prove the values had changed before the cancel.
        EXPECT_EQ(text(last(), kTimingText), "Timing: 66 ms/66 ms");
        EXPECT_EQ(settings.gameSpeed, 48);
        EXPECT_EQ(settings.gameSpeedUT, 3);
        EXPECT_EQ(settings.perfDisplay, 0);
        EXPECT_EQ(settings.shadows, 1);
        EXPECT_EQ(settings.backText, 1);
        EXPECT_EQ(settings.gameSpeedMS, 17);
    }
}

TEST_F(Dialogs, StoredOddSpeedOpensAtTheDefaultPositionAndOkRoundsItTo48) {
    using namespace speed_dialog;
    settings.gameSpeed = 50;
    queueHeadlessDialog("ANIMGESCH", {clickItem(kIdOk)});
    EXPECT_EQ(showSpeedDialog(), 1);
    EXPECT_EQ(last().openedItem(kSpeedBar)->position, 3);
    EXPECT_EQ(settings.gameSpeed, 48);
    EXPECT_EQ(settings.gameSpeedMS, 16);
}

TEST_F(Dialogs, SpeedDialogSurvivesBrokenSettings) {
    using namespace speed_dialog;
    struct Odd {
        int32_t gameSpeed, gameSpeedUT;
    };
    const Odd odds[] = {{0, 0},  {-5, -1}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX},
                        {48, 7}, {1000, 1}};
    for (const Odd& o : odds) {
        SCOPED_TRACE(testing::Message() << o.gameSpeed << " / " << o.gameSpeedUT);
        settings.gameSpeed = o.gameSpeed;
        settings.gameSpeedUT = o.gameSpeedUT;
        queueHeadlessDialog("ANIMGESCH", {clickItem(kIdOk)});
        EXPECT_EQ(showSpeedDialog(), 1);
        int32_t pos = last().openedItem(kSpeedBar)->position;
        EXPECT_GE(pos, 0);
        EXPECT_LE(pos, 6);
        EXPECT_GE(settings.gameSpeed, 30);
        EXPECT_LE(settings.gameSpeed, 66);
        EXPECT_GE(settings.gameSpeedMS, 1);
    }
}

TEST_F(Dialogs, SpeedHelpButtonLeavesTheDialogOpen) {
    using namespace speed_dialog;
    queueHeadlessDialog("ANIMGESCH", {clickItem(kIdHelp), clickItem(kIdOk)});
    EXPECT_EQ(showSpeedDialog(), 1);
}

// --- SCHWIERIGKEIT ---------------------------------------------------------------------------

TEST_F(Dialogs, DifficultyDialogMarksTheCurrentGradeAndSetsTheChosenOne) {
    using namespace difficulty_dialog;
    for (int32_t start = 0; start < 5; ++start) {
        for (int32_t chosen = 0; chosen < 5; ++chosen) {
            SCOPED_TRACE(testing::Message() << start << " -> " << chosen);
            difficulty = start;
            queueHeadlessDialog("SCHWIERIGKEIT", {clickItem(kVeryEasy + chosen), pressEnter()});
            EXPECT_EQ(showDifficultyDialog(), 1);
            EXPECT_EQ(difficulty, chosen);
            for (int32_t id = kVeryEasy; id <= kVeryHard; ++id) {
                EXPECT_EQ(checked(last(), id, true), id == kVeryEasy + start);
                EXPECT_EQ(checked(last(), id), id == kVeryEasy + chosen);
            }
        }
    }
}

TEST_F(Dialogs, NextNewGameOpensWithTheGradeChosenLast) {
    using namespace difficulty_dialog;
    queueHeadlessDialog("SCHWIERIGKEIT", {clickItem(kVeryHard), clickItem(kIdOk)});
    queueHeadlessDialog("SCHWIERIGKEIT", {clickItem(kIdOk)});
    EXPECT_EQ(showDifficultyDialog(), 1);
    EXPECT_TRUE(checked(last(), kMedium, true));  // "&mittel" at program start
    EXPECT_EQ(showDifficultyDialog(), 1);
    EXPECT_TRUE(checked(last(), kVeryHard, true));
    EXPECT_EQ(difficulty, 4);
}

// --- Esc in the dialogs without "Abbrechen" --------------------------------------------------

TEST_F(Dialogs, EscapeDoesNothingInTheGameDialogs) {
    struct Case {
        const char* name;
        int32_t (*show)();
        int32_t closeId, result;
    };
    const Case cases[] = {
        {"SCHWIERIGKEIT", showDifficultyDialog, kIdOk, 1},
        {"KURZANLEITUNG", showQuickHelpDialog, kIdOk, 0},
        {"GAMEOVER", showGameOverDialog, game_over_dialog::kTitleScreen, 2},
        {"ENDE", showEndDialog, kIdOk, 1},
        {"INFO", showInfoDialog, kIdOk, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t before = difficulty;
        int32_t quickHelp = settings.quickHelp;
        // A dialog that closed on Esc would leave the click unplayed: a failure in TearDown.
        queueHeadlessDialog(c.name, {pressEscape(), pressEscape(), clickItem(c.closeId)});
        EXPECT_EQ(c.show(), c.result);
        EXPECT_EQ(difficulty, before);
        EXPECT_EQ(settings.quickHelp, quickHelp);
    }
}

// --- KURZANLEITUNG ---------------------------------------------------------------------------

TEST_F(Dialogs, QuickHelpFromTheMenuHasOnlyTheOkButton) {
    using namespace quick_help_dialog;
    struct Case {
        int32_t atStart;
        bool helpButtons;
    };
    for (Case c : {Case{0, false}, Case{1, true}}) {
        quickHelpAtStart = c.atStart;
        // From the menu the help buttons are gone, so clicking them does nothing.
        if (c.helpButtons)
            queueHeadlessDialog("KURZANLEITUNG", {clickItem(kIdOk)});
        else
            queueHeadlessDialog("KURZANLEITUNG", {clickItem(kOnlineHelp), clickItem(kPowerUpHelp),
                                                  clickItem(kIdOk)});
        EXPECT_EQ(showQuickHelpDialog(), 0);
        EXPECT_EQ(last().item(kOnlineHelp)->removed, !c.helpButtons);
        EXPECT_EQ(last().item(kPowerUpHelp)->removed, !c.helpButtons);
        EXPECT_FALSE(last().item(kIdOk)->removed);
    }
}

TEST_F(Dialogs, QuickHelpCheckBoxInvertsTheStartupSetting) {
    using namespace quick_help_dialog;
    struct Case {
        int32_t quickHelp, clicks, after;
    };
    const Case cases[] = {{1, 1, 0}, {0, 1, 1}, {1, 2, 1}, {0, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quickHelp << " x" << c.clicks);
        settings.quickHelp = c.quickHelp;
        std::vector<HeadlessDialogAction> actions(static_cast<size_t>(c.clicks),
                                                  clickItem(kDontShowBox));
        actions.push_back(pressEnter());
        queueHeadlessDialog("KURZANLEITUNG", actions);
        EXPECT_EQ(showQuickHelpDialog(), 0);
        EXPECT_EQ(checked(last(), kDontShowBox, true), c.quickHelp == 0);
        EXPECT_EQ(settings.quickHelp, c.after);
        EXPECT_EQ(checked(last(), kDontShowBox), c.after == 0);
    }
}

TEST_F(Dialogs, QuickHelpButtonsGiveTheirResults) {
    using namespace quick_help_dialog;
    quickHelpAtStart = 1;
    const std::pair<int32_t, int32_t> buttons[] = {{kIdOk, 0}, {kOnlineHelp, 1}, {kPowerUpHelp, 2}};
    for (auto [id, result] : buttons) {
        queueHeadlessDialog("KURZANLEITUNG", {clickItem(id)});
        EXPECT_EQ(showQuickHelpDialog(), result);
    }
}

// --- GAMEOVER, ENDE, INFO --------------------------------------------------------------------

TEST_F(Dialogs, GameOverTellsWhyTheLevelWasLost) {
    struct Case {
        LossKind kind;
        int32_t colour;
        const char* text;
    };
    const Case cases[] = {
        {LossKind::TooManyMissed, 1, "Sie haben zu viele gelbe Objekte verfehlt!"},
        {LossKind::TooManyMissed, 0, "Sie haben zu viele grüne Objekte verfehlt!"},
        {LossKind::TooManyDestroyed, 6, "Sie haben zu viele zyanfarbene Objekte zerstört!"},
        {LossKind::TooManyDestroyed, 2, "Sie haben zu viele orangene Objekte zerstört!"},
        {LossKind::NoLivesLeft, 3, "Sie haben alle Ihre Leben verloren!"},
        {LossKind::None, 0, "Sie haben alle Ihre Leben verloren!"},
        {LossKind::TooManyMissed, 9, "Sie haben alle Ihre Leben verloren!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        play.lossReason = {c.kind, c.colour};
        queueHeadlessDialog("GAMEOVER", {clickItem(game_over_dialog::kRetry)});
        EXPECT_EQ(showGameOverDialog(), 1);
        EXPECT_EQ(text(last(), game_over_dialog::kReasonText, true), c.text);
    }
}

TEST_F(Dialogs, GameOverOffersRetryOrTitleScreen) {
    play.lossReason = {LossKind::NoLivesLeft, 0};
    queueHeadlessDialog("GAMEOVER", {clickItem(game_over_dialog::kTitleScreen)});
    EXPECT_EQ(showGameOverDialog(), 2);
    queueHeadlessDialog("GAMEOVER", {pressEnter()});  // the default is the retry
    EXPECT_EQ(showGameOverDialog(), 1);
}

TEST_F(Dialogs, EndAndInfoCloseWithOne) {
    queueHeadlessDialog("ENDE", {pressEnter()});
    EXPECT_EQ(showEndDialog(), 1);
    EXPECT_EQ(text(last(), end_dialog::kMessageText),
              "Herzlichen Glückwunsch! Sie haben alle Level geschafft!");
    queueHeadlessDialog("INFO", {pressEnter()});
    EXPECT_EQ(showInfoDialog(), 1);
    bool versionShown = false;
    for (const HeadlessDialogItem& it : last().items)
        if (it.text.find("Tovrin") != std::string::npos &&
            it.text.find("Version 1.24D") != std::string::npos)
            versionShown = true;
    EXPECT_TRUE(versionShown);
}

// --- shared routines -------------------------------------------------------------------------

TEST_F(Dialogs, EveryDialogCentresItselfOnOpening) {
    struct Case {
        const char* name;
        int32_t (*show)();
        int32_t closeId;
    };
    const Case cases[] = {
        {"SCHWIERIGKEIT", showDifficultyDialog, kIdOk},
        {"KURZANLEITUNG", showQuickHelpDialog, kIdOk},
        {"GAMEOVER", showGameOverDialog, game_over_dialog::kRetry},
        {"ENDE", showEndDialog, kIdOk},
        {"INFO", showInfoDialog, kIdOk},
        {"ANIMGESCH", showSpeedDialog, kIdOk},
    };
    static int32_t screenW = 0, screenH = 0;
    windowHost.screenSize = [](int32_t* w, int32_t* h) {
        *w = screenW;
        *h = screenH;
    };
    const std::pair<int32_t, int32_t> screens[] = {{1024, 768}, {640, 480}, {300, 200}};
    for (auto [w, h] : screens) {
        screenW = w;
        screenH = h;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << w << "x" << h);
            queueHeadlessDialog(c.name, {clickItem(c.closeId)});
            c.show();
            const HeadlessDialogRecord& r = last();
            int32_t x = 0, y = 0;
            centredPosition(w, h, r.width, r.height, &x, &y);
            EXPECT_EQ(r.x, x);
            EXPECT_EQ(r.y, y);
        }
    }
}

TEST(CentredPosition, SitsTenPixelsAboveTheMiddleAndNeverPastTheTopLeft) {
    struct Case {
        int32_t sw, sh, w, h, x, y;
    };
    const Case cases[] = {
        {1024, 768, 200, 100, 412, 324},                              // 10 above the middle
        {1024, 768, 201, 101, 411, 323},                              // odd sizes truncate
        {1024, 768, 1024, 768, 0, 0},                                 // -10 raised to 0
        {1024, 768, 1024, 740, 0, 4},    {640, 480, 800, 600, 0, 0},  // larger than the screen
        {640, 480, 800, 100, 0, 180},    {640, 480, 100, 500, 270, 0},
        {640, 480, 641, 481, 0, 0},  // -1 / 2 truncates toward zero, then is raised
    };
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        centredPosition(c.sw, c.sh, c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.x) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
        EXPECT_EQ(y, c.y) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
    }
}

TEST(ReadClampedNumber, ReadsDigitsOnlyAndClampsToTheRange) {
    struct Case {
        const char* text;
        int32_t lo, hi, value;
    };
    const Case cases[] = {
        {"1a2", 0, 100, 12},
        {"-5", -10, 10, 5},
        {"", 1, 50, 1},
        {"abc", 3, 50, 3},
        {"0", 1, 50, 1},
        {"75", 1, 50, 50},
        {"25", 1, 50, 25},
        {" 2 5 ", 1, 50, 25},
        {"50", 1, 50, 50},
        {"2147483647", 0, INT32_MAX, INT32_MAX},
        {"2147483648", 1, 50, 50},
        {"99999999999999999999", 1, 50, 50},
        {"00000000000000000007", 1, 50, 7},  // long, but small
        {"12", 20, 50, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readClampedNumber(c.text, c.lo, c.hi), c.value) << '"' << c.text << '"';
}

TEST_F(Dialogs, RunDialogNeedsATemplate) {
    EXPECT_EQ(runDialog("NICHTDA", nullptr), -1);
    EXPECT_TRUE(headlessDialogs.shown.empty());
}

TEST(DialogTemplates, IdsAreUniqueAndButtonsAreWellFormed) {
    ASSERT_GT(kDialogTemplateCount, 0);
    for (int32_t t = 0; t < kDialogTemplateCount; ++t) {
        const DialogTemplate& d = *kDialogTemplates[t];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(findDialogTemplate(d.name), &d);
        int32_t defaults = 0;
        for (int32_t i = 0; i < d.itemCount; ++i) {
            const DialogItem& a = d.items[i];
            if (a.kind == DialogItemKind::DefaultPushButton) ++defaults;
            if (a.kind == DialogItemKind::UpDown) {
                ASSERT_GT(i, 0);
                DialogItemKind before = d.items[i - 1].kind;
                EXPECT_TRUE(before == DialogItemKind::Edit || before == DialogItemKind::DigitsEdit);
            }
            EXPECT_LE(a.x + a.w, d.w) << a.id;
            EXPECT_LE(a.y + a.h, d.h) << a.id;
            for (int32_t j = i + 1; j < d.itemCount; ++j)
                if (a.id >= 0) {
                    EXPECT_NE(a.id, d.items[j].id);
                }
        }
        EXPECT_LE(defaults, 1);
    }
    EXPECT_EQ(findDialogTemplate("NICHTDA"), nullptr);
}

// The runner itself: a script that never closes the dialog fails instead of hanging.
TEST_F(Dialogs, ScriptThatRunsOutFailsAndReturnsMinusOne) {
    queueHeadlessDialog("INFO", {pressEscape()});
    EXPECT_EQ(showInfoDialog(), -1);
    ASSERT_EQ(headlessDialogs.failures.size(), 1u);
    queueHeadlessDialog("ENDE", {clickItem(kIdOk)});
    EXPECT_EQ(showInfoDialog(), -1);  // the wrong dialog
    EXPECT_EQ(headlessDialogs.failures.size(), 2u);
    resetHeadlessDialogs();
}

}  // namespace
