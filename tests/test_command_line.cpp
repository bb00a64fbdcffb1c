// The options of one run: what each asks for, and what a bad one says and returns, read without
// a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "config/settings.h"

namespace {

struct Parsed {
    bool ends;
    int status;
};

Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tovrin");
    commandLine = {};
    int status = -1;
    const bool ends = handleCommandLine(static_cast<int>(args.size()), args.data(), &status);
    return {ends, status};
}

TEST(CommandLine, TheWindowsOptionsAndThePlaybackAreReadAndBadOnesEndWithStatusTwo) {
    const struct {
        std::vector<const char*> args;
        bool ends;
        int status;  // when it ends
        int32_t zoom, fullscreen;
        const char* play;
    } cases[] = {
        {{}, false, 0, 0, -1, nullptr},
        {{"--zoom", "3"}, false, 0, 3, -1, nullptr},
        {{"--zoom=4"}, false, 0, 4, -1, nullptr},
        {{"--zoom", "1", "--fullscreen"}, false, 0, 1, 1, nullptr},
        {{"--fullscreen", "--window"}, false, 0, 0, 0, nullptr},
        {{"--window", "--fullscreen"}, false, 0, 0, 1, nullptr},
        {{"--play", "x.tvr", "--zoom", "2"}, false, 0, 2, -1, "x.tvr"},
        {{"--play=y.tvr"}, false, 0, 0, -1, "y.tvr"},
        {{"--zoom", "0"}, true, 2, 0, -1, nullptr},
        {{"--zoom", "5"}, true, 2, 0, -1, nullptr},
        {{"--zoom", "2x"}, true, 2, 0, -1, nullptr},
        {{"--zoom="}, true, 2, 0, -1, nullptr},
        {{"--zoom"}, true, 2, 0, -1, nullptr},
        {{"--zoomy"}, true, 2, 0, -1, nullptr},
        {{"--fullscreen=1"}, true, 2, 0, -1, nullptr},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.ends, c.ends);
        if (c.ends) {
            EXPECT_EQ(p.status, c.status);
            continue;
        }
        EXPECT_EQ(commandLine.zoom, c.zoom);
        EXPECT_EQ(commandLine.fullscreen, c.fullscreen);
        EXPECT_EQ(std::string(commandLine.playFile ? commandLine.playFile : ""),
                  std::string(c.play ? c.play : ""));
    }
    commandLine = {};
}

TEST(CommandLine, TheOptionsWinOverTheSettingsForThisRunOnly) {
    settings = Settings{};
    settings.zoom = 3;
    settings.fullscreen = 1;
    commandLine = {};
    EXPECT_EQ(startZoom(), 3);
    EXPECT_TRUE(startFullscreen());
    parse({"--zoom", "2", "--window"});
    EXPECT_EQ(startZoom(), 2);
    EXPECT_FALSE(startFullscreen());
    EXPECT_EQ(settings.zoom, 3);
    commandLine = {};
}

}  // namespace
