// Whole flows through the window procedure with the headless window, timer and dialogs: what a
// player does with the menu, the keys and the end-of-level dialogs, and what the window shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "config/settings.h"
#include "dialogs/game_dialogs.h"
#include "fixtures/app_flow.h"
#include "fixtures/text_file.h"
#include "game/controls.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_timer.h"
#include "platform/headless/headless_window.h"
#include "platform/joystick_host.h"
#include "platform/profile.h"
#include "res/dialog_ids.h"
#include "res/menu_table.h"

namespace {

TEST_F(AppFlow, FirstStartShowsQuickHelpAndTheTitleScreen) {
    queueHeadlessDialog("KURZANLEITUNG", {clickItem(kIdOk)});
    startProgram();
    ASSERT_EQ(headlessDialogs.shown.size(), 1u);
    // At start-up the two help buttons are there.
    EXPECT_FALSE(headlessDialogs.shown[0].item(quick_help_dialog::kOnlineHelp)->removed);
    EXPECT_EQ(quickHelpAtStart, 1);
    EXPECT_EQ(messageLoopStarted, 1);
    EXPECT_TRUE(headlessWindow.menuChecked[kCmdKeyboard]);
    EXPECT_FALSE(headlessWindow.menuChecked[kCmdJoystick]);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdSaveGame]);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdRestartLevel]);
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());
    ASSERT_TRUE(windowDC.exists());
    EXPECT_EQ(windowDC.width(), 542);
    EXPECT_EQ(windowDC.height(), 388);
    // The raised edge's outer dark line and the field are painted, the gap shows the button face.
    EXPECT_EQ(pixel(0, 387), 0x404040u);
    EXPECT_EQ(pixel(345, 100), 0xC0C0C0u);
    EXPECT_EQ(gameClock.paused, 1);
}

TEST_F(AppFlow, QuickHelpOffShowsNoDialogAndSmallDisplayWarns) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    // Four bits per pixel give 2^4 = 16 colours, the mode that the warning names.
    headlessWindow.colourDepth = 4;
    startProgram();
    EXPECT_TRUE(headlessDialogs.shown.empty());
    // This assertion stops the test before messageBoxes[0] is read from an empty list.
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Tovrin");
    EXPECT_NE(headlessWindow.messageBoxes[0].text.find("16 Farben-Modus"), std::string::npos);
    EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
}

TEST_F(AppFlow, NewGameRunsTheIntroThenPlay) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame(difficulty_dialog::kVeryHard);
    // Difficulties count from 0: kVeryHard gives 4 here, and kVeryEasy gives 0 in a later test.
    EXPECT_EQ(difficulty, 4);
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(gameClock.paused, 0);
    EXPECT_EQ(gameClock.pauseIndicator, 0);
    EXPECT_EQ(headlessTimer.intervalMs, 16);
    EXPECT_TRUE(headlessWindow.menuEnabled[kCmdSaveGame]);
    EXPECT_TRUE(headlessWindow.menuEnabled[kCmdRestartLevel]);
    EXPECT_EQ(play.introRunning, 1);

    frames(3);
    EXPECT_EQ(play.introRunning, 1);
    // Esc skips the intro; a tap shorter than a frame is lost, as it would be with the platform.
    mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
    frames(2);
    mainWindowProc(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(play.introRunning, 0);
    // The counter is read after the intro has ended, so the difference of 5 covers frames of play
    // and nothing from the intro.
    const int32_t before = play.frame;
    frames(5);
    EXPECT_EQ(play.frame, before + 5);
}

TEST_F(AppFlow, PauseKeysStopAndStartTheClock) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(2);
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(gameClock.pauseIndicator, 1);
    // Timer id 0 means that no timer is running, so the three frames pumped below cannot advance
    // play.frame.
    EXPECT_EQ(headlessTimer.id, 0u);
    const int32_t frozen = play.frame;
    frames(3);
    EXPECT_EQ(play.frame, frozen);

    // A direction key held into the pause and released during it stays released.
    mainWindowProc(WM_KEYDOWN, VK_F3, 0);
    // F3 is a second pause key: it resumes what 'P' had paused.
    EXPECT_EQ(gameClock.paused, 0);
    mainWindowProc(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(keyState.left, 1);
    mainWindowProc(WM_KEYDOWN, VK_LEFT, kKeyWasDown);  // auto-repeat changes nothing
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    mainWindowProc(WM_KEYUP, VK_LEFT, 0);
    // Releases must be handled during a pause too. If the key-up were ignored, keyState.left would
    // stay 1 and the ship would go on steering left after the resume.
    EXPECT_EQ(keyState.left, 0);
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    EXPECT_EQ(gameClock.paused, 0);
    frames(1);
    // Only one frame has run since the count was frozen; pausing and resuming add none of their
    // own.
    EXPECT_EQ(play.frame, frozen + 1);
}

TEST_F(AppFlow, MenuActivationMoveAndCommandsPauseWithTheOverlay) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    // Each row holds message, wParam and lParam. Command 999 stands for an id that opens no dialog
    // here: it pauses the game all the same.
    const uint32_t events[][3] = {{WM_MENUSELECT, 0, 0},
                                  {WM_ACTIVATEAPP, 0, 0},
                                  {WM_MOVE, 0, 0},
                                  {WM_COMMAND, kCmdHighScores, 0},
                                  {WM_COMMAND, 999, 0}};
    newGame();
    // Every round starts with the clock running. The two presses of 'P' prove that it can be
    // paused and resumed, the event then pauses it, and the last press resumes it for the next
    // row.
    for (const auto& e : events) {
        // A failure is labelled with the message number, which is the same for both WM_COMMAND
        // rows.
        SCOPED_TRACE(e[0]);
        mainWindowProc(WM_KEYDOWN, 'P', 0);
        ASSERT_EQ(gameClock.paused, 1);
        mainWindowProc(WM_KEYDOWN, 'P', 0);
        ASSERT_EQ(gameClock.paused, 0);
        // The high scores command opens a dialog, so its answer has to be waiting before the
        // message is sent.
        if (e[1] == kCmdHighScores) queueHeadlessDialog("BESTENLISTE", {clickItem(kIdOk)});
        mainWindowProc(e[0], e[1], e[2]);
        EXPECT_EQ(gameClock.paused, 1);
        EXPECT_EQ(gameClock.pauseIndicator, 1);
        // Nothing but the pause key resumes.
        pumpHeadlessMessages();
        EXPECT_EQ(gameClock.paused, 1);
        mainWindowProc(WM_KEYDOWN, 'P', 0);
    }
}

TEST_F(AppFlow, ClosingAsksOnlyDuringAGame) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(2);
    // Running: "Nein" lets the level run on.
    mainWindowProc(WM_CLOSE, 0, 0);
    // No answer was queued, so the box returns "Nein" and the clock, running before the question,
    // runs again.
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].text, "Wollen Sie Tovrin während des Spiels beenden?");
    EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_FALSE(headlessWindow.destroyed);
    EXPECT_EQ(gameClock.paused, 0);

    // Paused: "Nein" leaves it paused; the quit command had paused it too.
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    mainWindowProc(WM_CLOSE, 0, 0);
    EXPECT_EQ(gameClock.paused, 1);
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    // Unlike WM_CLOSE sent to a running game, the menu command pauses before the question is
    // asked. "Nein" restores the state at the time of the question, which is paused.
    mainWindowProc(WM_COMMAND, kCmdQuit, 0);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_FALSE(headlessWindow.destroyed);

    // One queued "Ja" is enough for the next question.
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    mainWindowProc(WM_CLOSE, 0, 0);
    EXPECT_TRUE(headlessWindow.destroyed);
    EXPECT_EQ(headlessWindow.quitCode, 0);
    EXPECT_EQ(headlessTimer.id, 0u);
    // Settings are written at destruction.
    char text[16] = "";
    // The test's own settings text has no GameSpeed and the default here is empty, so "48" can
    // only come from the program writing the file.
    getPrivateProfileString("Tovrin", "GameSpeed", "", text, sizeof text, "Quenmar.ini");
    EXPECT_STREQ(text, "48");
}

TEST_F(AppFlow, ClosingOnTheTitleScreenAsksNothing) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    // The choice is made just before closing, so finding it in the file shows that current
    // settings are written, not those read at the start.
    mainWindowProc(WM_COMMAND, kCmdJoystick, 0);
    mainWindowProc(WM_CLOSE, 0, 0);
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());
    EXPECT_TRUE(headlessWindow.destroyed);
    // The default of -5 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(getPrivateProfileInt("Tovrin", "Joystick", -5, "Quenmar.ini"), 1);
    EXPECT_EQ(getPrivateProfileInt("Tovrin", "QuickHelp", -5, "Quenmar.ini"), 0);
}

TEST_F(AppFlow, LostLevelRetriedWithItsStartingLoadout) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(3);
    // The score is noted before the 500 points are added; a retry must bring back this value and
    // drop the gain.
    const int32_t startScore = loadout.score;
    loadout.score += 500;
    loseLevel(LossKind::TooManyMissed, 1);
    // The loss is acted on in the next frame, so the dialog's script must be queued before
    // frames(1).
    queueHeadlessDialog("GAMEOVER", {clickItem(game_over_dialog::kRetry)});
    frames(1);
    // The first dialog is the difficulty choice made by newGame, the second is GAMEOVER, hence
    // index 1 below.
    ASSERT_EQ(headlessDialogs.shown.size(), 2u);
    EXPECT_EQ(headlessDialogs.shown[1].item(game_over_dialog::kReasonText)->text,
              "Sie haben zu viele gelbe Objekte verfehlt!");
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(gameClock.paused, 0);
    EXPECT_EQ(loadout.level, 0);
    EXPECT_EQ(loadout.score, startScore);
    EXPECT_EQ(play.introRunning, 1);
}

TEST_F(AppFlow, LostLevelAbandonedGoesBackToTheTitle) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(3);
    loseLevel(LossKind::NoLivesLeft, 0);
    queueHeadlessDialog("GAMEOVER", {pressEscape(), clickItem(game_over_dialog::kTitleScreen)});
    frames(1);
    EXPECT_EQ(headlessDialogs.shown.back().item(game_over_dialog::kReasonText)->text,
              "Sie haben alle Ihre Leben verloren!");
    EXPECT_EQ(gameRunning, 0);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdSaveGame]);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdRestartLevel]);
    // The title screen answers the mouse again: a click on "Neues Spiel" posts the new game.
    const int32_t x = screenLayout.panelLeft + screenLayout.panelWidth / 2;
    mainWindowProc(WM_LBUTTONDOWN, 0, makeLParam(x, 40));
    mainWindowProc(WM_LBUTTONUP, 0, makeLParam(x, 40));
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // posted.
    ASSERT_FALSE(headlessWindow.posted.empty());
    EXPECT_EQ(headlessWindow.posted.back().message, WM_COMMAND);
    EXPECT_EQ(headlessWindow.posted.back().wParam, static_cast<WParam>(kCmdNewGame));
}

TEST_F(AppFlow, WonLevelLeadsStraightToTheNext) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(3);
    // Both flags are set by hand to skip playing the level; the next frame finds them and moves
    // on.
    play.levelOver = 1;
    play.levelWon = 1;
    frames(1);
    // Levels count from 0, so winning the first one leads to level 1.
    EXPECT_EQ(loadout.level, 1);
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(gameClock.paused, 0);
    // The one dialog shown is the difficulty choice from newGame: nothing comes between two
    // levels.
    EXPECT_EQ(headlessDialogs.shown.size(), 1u);
}

TEST_F(AppFlow, LastLevelWonShowsEndeAndTheTitle) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(1);
    // Level 99 is the last, so winning it ends the game instead of starting another level.
    ASSERT_EQ(startLevel(99), LevelStartResult::Started);
    play.levelOver = 1;
    play.levelWon = 1;
    queueHeadlessDialog("ENDE", {clickItem(kIdOk)});
    frames(1);
    EXPECT_EQ(headlessDialogs.shown.back().name, "ENDE");
    EXPECT_EQ(gameRunning, 0);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdRestartLevel]);
}

// After the congratulations the list comes only to a score that enters it, and only with "Ja".
TEST_F(AppFlow, LastLevelWonShowsTheListOnlyForAnEnteredScore) {
    const struct {
        const char* what;
        int32_t score;
        int32_t answer;  // -1: no entry offered
        std::vector<std::string> dialogs;
    } cases[] = {
        {"too few points", 0, -1, {"ENDE"}},
        {"Nein", 99999, high_score_entry_dialog::kNo, {"ENDE", "EINTR_BESTLIST"}},
        {"Ja", 99999, high_score_entry_dialog::kYes, {"ENDE", "EINTR_BESTLIST", "BESTENLISTE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings("[Tovrin]\nQuickHelp=0\n");
        resetHeadlessDialogs();
        startProgram();
        newGame();
        frames(1);
        ASSERT_EQ(startLevel(99), LevelStartResult::Started);
        loadout.score = c.score;
        play.levelOver = 1;
        play.levelWon = 1;
        queueHeadlessDialog("ENDE", {clickItem(kIdOk)});
        if (c.answer >= 0) queueHeadlessDialog("EINTR_BESTLIST", {clickItem(c.answer)});
        if (c.dialogs.size() == 3) queueHeadlessDialog("BESTENLISTE", {clickItem(kIdOk)});
        const std::size_t before = headlessDialogs.shown.size();
        frames(1);
        std::vector<std::string> shown;
        for (std::size_t i = before; i < headlessDialogs.shown.size(); ++i)
            shown.push_back(headlessDialogs.shown[i].name);
        EXPECT_EQ(shown, c.dialogs);
        EXPECT_EQ(gameRunning, 0);
    }
}

TEST_F(AppFlow, NewGameDuringAGameAsksBeforeAbandoningIt) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    frames(2);
    // "Nein": the level stays, paused with the overlay.
    mainWindowProc(WM_COMMAND, kCmdNewGame, 0);
    EXPECT_EQ(headlessWindow.messageBoxes.back().text, "Wollen Sie diesen Level abbrechen?");
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(gameClock.pauseIndicator, 1);
    // "Ja": the title screen, then the difficulty, then a fresh level.
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    newGame(difficulty_dialog::kVeryEasy);
    EXPECT_EQ(difficulty, 0);
    EXPECT_EQ(gameRunning, 1);
    EXPECT_EQ(gameClock.paused, 0);
    // The refused attempt had left the overlay on, so the fresh level must clear it as well as the
    // pause.
    EXPECT_EQ(gameClock.pauseIndicator, 0);
}

TEST_F(AppFlow, RestartAsksAndGoesBackToTheLevelStart) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    // The menu entry is greyed at this point, but the message is sent directly, so the handler
    // itself must check for a running game.
    mainWindowProc(WM_COMMAND, kCmdRestartLevel, 0);  // no game: nothing at all
    EXPECT_TRUE(headlessWindow.messageBoxes.empty());
    newGame();
    frames(4);
    // A made-up score shows which way it went: it survives "Nein" and falls back to the first
    // level's starting 0 after "Ja".
    loadout.score = 1234;
    mainWindowProc(WM_COMMAND, kCmdRestartLevel, 0);
    EXPECT_EQ(headlessWindow.messageBoxes.back().text,
              "Wollen Sie diesen Level abbrechen und noch einmal neu starten?");
    EXPECT_EQ(loadout.score, 1234);
    EXPECT_EQ(gameClock.paused, 1);
    headlessWindow.messageBoxAnswers.push_back(IDYES);
    mainWindowProc(WM_COMMAND, kCmdRestartLevel, 0);
    EXPECT_EQ(loadout.score, 0);
    EXPECT_EQ(gameClock.paused, 0);
    EXPECT_EQ(play.introRunning, 1);
}

TEST_F(AppFlow, SpeedDialogChangesTheNextResume) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    newGame();
    queueHeadlessDialog("ANIMGESCH", {moveItem(speed_dialog::kSpeedBar, 6),
                                      clickItem(speed_dialog::kLow), clickItem(kIdOk)});
    mainWindowProc(WM_COMMAND, kCmdSpeed, 0);
    EXPECT_EQ(settings.gameSpeed, 30);
    EXPECT_EQ(settings.gameSpeedMS, 30);
    EXPECT_EQ(gameClock.paused, 1);
    mainWindowProc(WM_KEYDOWN, 'P', 0);
    // A paused clock has no timer, so the new interval of 30 ms can be seen only once the game
    // resumes.
    EXPECT_EQ(headlessTimer.intervalMs, 30);
}

TEST_F(AppFlow, JoystickChosenWithoutOneFallsBackAtTheResume) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    joystickHost.numDevs = [] { return 0u; };
    startProgram();
    // Choosing the joystick is accepted without looking for a device; the check comes when the
    // clock starts with the new game.
    mainWindowProc(WM_COMMAND, kCmdJoystick, 0);
    EXPECT_TRUE(headlessWindow.menuChecked[kCmdJoystick]);
    EXPECT_FALSE(headlessWindow.menuChecked[kCmdKeyboard]);
    newGame();
    EXPECT_EQ(settings.joystick, 0);
    EXPECT_TRUE(headlessWindow.menuChecked[kCmdKeyboard]);
    ASSERT_FALSE(headlessWindow.messageBoxes.empty());
    EXPECT_NE(headlessWindow.messageBoxes.back().text.find("keinen Joystick"), std::string::npos);
    // The fallback to the keyboard does not hold up the game: the level runs after the message.
    EXPECT_EQ(gameClock.paused, 0);
}

// A stick that the test moves by hand: x and y in 0..300, buttons as bits.
JoyPos fakeStick{150, 150, 0};

TEST_F(AppFlow, JoystickSteersAndFiresAfterTheIntro) {
    writeSettings("[Tovrin]\nQuickHelp=0\nJoystick=1\n");
    joystickHost.numDevs = [] { return 1u; };
    // The function reads fakeStick at every call, so a change made by the test counts from the
    // next frame on.
    joystickHost.getPos = [](uint32_t id, JoyPos* pos) {
        if (id != 0) return JOYERR_UNPLUGGED;
        *pos = fakeStick;
        return JOYERR_NOERROR;
    };
    // Both axes run from 0 to 300, making each third 100 wide: 20 lies in the left third and 150
    // in the middle one.
    joystickHost.getDevCaps = [](uint32_t, JoyCaps* caps) {
        *caps = JoyCaps{0, 300, 0, 300, 4};
        return JOYERR_NOERROR;
    };
    // The stick is shared by the whole program, so it is centred again in case the test is
    // repeated in one run.
    fakeStick = {150, 150, 0};
    startProgram();
    EXPECT_TRUE(headlessWindow.menuChecked[kCmdJoystick]);
    newGame();
    EXPECT_EQ(settings.joystick, 1);
    mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
    frames(2);
    mainWindowProc(WM_KEYUP, VK_ESCAPE, 0);
    ASSERT_EQ(play.introRunning, 0);

    // Stick to the left: the ship drifts left; back to the middle third and it stops pushing.
    const int32_t startX = ship.x;
    fakeStick.x = 20;
    frames(10);
    EXPECT_LT(ship.x, startX);
    EXPECT_EQ(joystickState.joyLeft, 1);
    fakeStick.x = 150;
    frames(1);
    EXPECT_EQ(joystickState.joyLeft, 0);

    // A button press fires the selected weapon once.
    fakeStick.buttons = 0x1;
    frames(1);
    int32_t flying = 0;
    // This counts the slots in use, not the bullets in them, so a weapon firing several bullets
    // from one slot still gives 1.
    for (const ShotSlot& s : shots) flying += s.bullets != 0 ? 1 : 0;
    EXPECT_EQ(flying, 1);
    fakeStick.buttons = 0;
    frames(1);
    EXPECT_EQ(joystickState.buttonReleased, 1);
}

TEST_F(AppFlow, CentreWindowKeepsTheWindowOnScreen) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    // The client area alone is 542 wide, so centring on 500 would give a negative x, (500 - 542) /
    // 2 = -21 or less; the position is held at 0.
    headlessWindow.screenWidth = 500;
    headlessWindow.screenHeight = 400;
    mainWindowProc(WM_COMMAND, kCmdCentreWindow, 0);
    EXPECT_EQ(headlessWindow.x, 0);
    EXPECT_EQ(headlessWindow.y, 0);
    headlessWindow.screenWidth = 1024;
    headlessWindow.screenHeight = 768;
    mainWindowProc(WM_COMMAND, kCmdCentreWindow, 0);
    const WindowRect r = windowHost.windowRect();
    EXPECT_EQ(r.x, (1024 - r.width) / 2);
    EXPECT_EQ(r.y, (768 - r.height) / 2 - 10);
}

TEST_F(AppFlow, MaximisedWindowGreysCentringAndMinimisedKeepsTheLayout) {
    writeSettings("[Tovrin]\nQuickHelp=0\n");
    startProgram();
    mainWindowProc(WM_SIZE, SIZE_MAXIMIZED, makeLParam(900, 500));
    EXPECT_FALSE(headlessWindow.menuEnabled[kCmdCentreWindow]);
    EXPECT_EQ(screenLayout.clientWidth, 900);
    EXPECT_EQ(windowDC.width(), 900);
    mainWindowProc(WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(screenLayout.clientWidth, 900);
    mainWindowProc(WM_SIZE, SIZE_RESTORED, makeLParam(542, 388));
    EXPECT_TRUE(headlessWindow.menuEnabled[kCmdCentreWindow]);
    EXPECT_EQ(screenLayout.panelWidth, 542 - 320 - 2 * screenLayout.margin - 2);
}

// The metrics add 2 * 4 = 8 to the width and 8 + 18 + 19 = 45 to the height, so a client area of
// 542 by 388 becomes a window of 550 by 433. On 641 by 480 that gives x = 91 / 2 = 45 and y = 23 -
// 10 = 13. The size limit depends on the screen width: at 641 there is a maximum and no maximise
// box, at 640 it is the other way round. On a width of 320, x is (320 - 550) / 2 = -115.
TEST(WindowGeometry, FollowsTheScreenWidth) {
    const WindowMetrics m{4, 4, 18, 19};
    const WindowGeometry wide = computeWindowGeometry(641, 480, m);
    EXPECT_EQ(wide.width, 550);
    EXPECT_EQ(wide.height, 388 + 8 + 18 + 19);
    EXPECT_EQ(wide.x, (641 - 550) / 2);
    EXPECT_EQ(wide.y, (480 - wide.height) / 2 - 10);
    EXPECT_EQ(wide.minWidth, 543);
    EXPECT_EQ(wide.minHeight, 358 + 45);
    EXPECT_TRUE(wide.hasMaxSize);
    EXPECT_EQ(wide.maxWidth, 608);
    EXPECT_EQ(wide.maxHeight, 545);
    EXPECT_FALSE(wide.maximizeBox);
    const WindowGeometry small = computeWindowGeometry(640, 480, m);
    EXPECT_FALSE(small.hasMaxSize);
    EXPECT_TRUE(small.maximizeBox);
    // Not clamped to the screen.
    EXPECT_LT(computeWindowGeometry(320, 200, m).x, 0);
}

}  // namespace

namespace {

TEST_F(AppFlow, ZoomMenuChecksTheZoomGreysWhatDoesNotFitAndKeepsTheChoice) {
    writeSettings("[Tovrin]\nQuickHelp=0\nZoom=2\n");
    headlessWindow.largestZoom = 3;
    startProgram();
    const bool* checked = headlessWindow.menuChecked;
    const bool* enabled = headlessWindow.menuEnabled;
    EXPECT_TRUE(checked[kCmdZoom1 + 1]);
    EXPECT_FALSE(checked[kCmdZoom1] || checked[kCmdZoom1 + 2] || checked[kCmdZoom1 + 3]);
    EXPECT_TRUE(enabled[kCmdZoom1] && enabled[kCmdZoom1 + 1] && enabled[kCmdZoom1 + 2]);
    EXPECT_FALSE(enabled[kCmdZoom1 + 3]);

    mainWindowProc(WM_COMMAND, kCmdZoom1 + 2, 0);
    EXPECT_EQ(headlessWindow.zoom, 3);
    EXPECT_EQ(settings.zoom, 3);
    EXPECT_TRUE(checked[kCmdZoom1 + 2]);
    EXPECT_FALSE(checked[kCmdZoom1 + 1]);
    mainWindowProc(WM_COMMAND, kCmdZoom1 + 3, 0);  // does not fit: nothing changes
    EXPECT_EQ(headlessWindow.zoom, 3);
    EXPECT_EQ(settings.zoom, 3);

    mainWindowProc(WM_COMMAND, kCmdFullscreen, 0);
    EXPECT_TRUE(headlessWindow.fullscreen);
    EXPECT_TRUE(checked[kCmdFullscreen]);
    EXPECT_EQ(settings.fullscreen, 1);
    // A zoom chosen in fullscreen goes back to the window at that zoom.
    mainWindowProc(WM_COMMAND, kCmdZoom1, 0);
    EXPECT_FALSE(headlessWindow.fullscreen);
    EXPECT_FALSE(checked[kCmdFullscreen]);
    EXPECT_EQ(headlessWindow.zoom, 1);

    headlessWindow.messageBoxAnswers.push_back(IDYES);
    mainWindowProc(WM_CLOSE, 0, 0);
    const std::string saved = readText((dir / "Quenmar.ini").string());
    EXPECT_NE(saved.find("Zoom=1\n"), std::string::npos);
    EXPECT_NE(saved.find("Fullscreen=0\n"), std::string::npos);
}

TEST_F(AppFlow, ASavedZoomTooLargeForTheScreenShowsWhatFitsAndStaysSaved) {
    writeSettings("[Tovrin]\nQuickHelp=0\nZoom=4\n");
    headlessWindow.largestZoom = 2;
    startProgram();
    EXPECT_TRUE(headlessWindow.menuChecked[kCmdZoom1 + 1]);
    EXPECT_FALSE(headlessWindow.menuChecked[kCmdZoom1 + 3]);
    mainWindowProc(WM_CLOSE, 0, 0);
    EXPECT_NE(readText((dir / "Quenmar.ini").string()).find("Zoom=4\n"), std::string::npos);
}

}  // namespace
