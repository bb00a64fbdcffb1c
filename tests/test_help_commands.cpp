// Where the program opens its help: the three help commands, the speed dialog's "&Hilfe" and the
// quick help's two buttons at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menu_commands.h"
#include "config/settings.h"
#include "dialogs/game_dialogs.h"
#include "game/play_state.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_help.h"
#include "platform/headless/headless_window.h"
#include "platform/help_host.h"
#include "res/dialog_ids.h"
#include "res/menu_table.h"

namespace {

// Every test starts with default settings, no running game and headless window, dialogs and help.
// Calls to the help then appear as text in headlessHelp.calls, for example "keyword:Power-Ups".
class HelpCommands : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        gameRunning = 0;
        useHeadlessWindow();
        resetHeadlessDialogs();
        useHeadlessHelp();
    }
    void TearDown() override {
        EXPECT_TRUE(headlessDialogs.failures.empty());
        EXPECT_TRUE(headlessDialogs.script.empty()) << "dialogs expected but not shown";
        // helpHost is global, so the headless viewer is taken out again before the next test.
        helpHost = HelpHost{};
    }
    using Calls = std::vector<std::string>;
};

TEST_F(HelpCommands, HelpMenuOpensItsThreeTopics) {
    const struct {
        int32_t command;
        const char* call;
    } cases[] = {{kCmdHelpContents, "contents"},
                 {kCmdHelpOnHelp, "helpOnHelp"},
                 {kCmdHelpPowerUps, "keyword:Power-Ups"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // One fixture serves all cases, so the calls of the previous case have to go before the
        // exact comparison.
        headlessHelp.calls.clear();
        onCommand(c.command);
        EXPECT_EQ(headlessHelp.calls, Calls{c.call});
    }
}

TEST_F(HelpCommands, WithoutAViewerTheCommandsDoNothing) {
    // A default-constructed HelpHost stands for a system without a viewer; the commands must cope
    // with it.
    helpHost = HelpHost{};
    for (int32_t command : {kCmdHelpContents, kCmdHelpOnHelp, kCmdHelpPowerUps}) onCommand(command);
    EXPECT_TRUE(headlessHelp.calls.empty());
}

TEST_F(HelpCommands, SpeedDialogsHelpShowsItsTopicAndTheDialogStaysOpen) {
    bool seenOpen = false;
    // The steps run in order while the dialog is open: click help, look at the recorded call, then
    // cancel. seenOpen proves that the middle step ran at all, since its checks would otherwise be
    // skipped silently.
    queueHeadlessDialog("ANIMGESCH", {clickItem(kIdHelp), observe([&] {
                                          seenOpen = true;
                                          EXPECT_EQ(headlessHelp.calls,
                                                    Calls{"keyword:Geschwindigkeit"});
                                      }),
                                      clickItem(kIdCancel)});
    EXPECT_EQ(showSpeedDialog(), 0);
    EXPECT_TRUE(seenOpen);
}

TEST_F(HelpCommands, QuickHelpAtStartUpOpensContentsOrPowerUps) {
    const struct {
        int32_t button;
        Calls calls;
    } cases[] = {{quick_help_dialog::kOnlineHelp, {"contents"}},
                 {quick_help_dialog::kPowerUpHelp, {"keyword:Power-Ups"}},
                 {kIdOk, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        headlessHelp.calls.clear();
        // Set again in each round, so the dialog opens whatever the previous round left in the
        // settings.
        settings.quickHelp = 1;
        queueHeadlessDialog(quick_help_dialog::kTemplate, {clickItem(c.button)});
        afterWindowShown();
        EXPECT_EQ(headlessHelp.calls, c.calls);
    }
}

}  // namespace
