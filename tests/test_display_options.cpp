// The window's options on the command line: the zoom and fullscreen for one run, and what a bad
// zoom says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_options.h"
#include "config/settings.h"

namespace {

DisplayOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tovrin");
    return parseDisplayOptions(static_cast<int>(args.size()), args.data());
}

TEST(DisplayOptions, ZoomAndFullscreenAreReadAndOtherArgumentsLeftAlone) {
    const struct {
        std::vector<const char*> args;
        int32_t zoom, fullscreen;
        bool bad;
    } cases[] = {
        {{}, 0, -1, false},
        {{"--zoom", "3"}, 3, -1, false},
        {{"--zoom=4"}, 4, -1, false},
        {{"--zoom", "1", "--fullscreen"}, 1, 1, false},
        {{"--fullscreen", "--window"}, 0, 0, false},
        {{"--window", "--fullscreen"}, 0, 1, false},
        {{"--play", "x.tvr", "--zoom", "2"}, 2, -1, false},
        {{"--zoom", "0"}, 0, -1, true},
        {{"--zoom", "5"}, 0, -1, true},
        {{"--zoom", "2x"}, 0, -1, true},
        {{"--zoom=", "2"}, 0, -1, true},
        {{"--zoom"}, 0, -1, true},
        {{"--zoomy"}, 0, -1, false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        const DisplayOptions o = parse(c.args);
        EXPECT_EQ(o.zoom, c.zoom);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.error != nullptr, c.bad);
    }
}

TEST(DisplayOptions, TheOptionsWinOverTheSettingsForThisRunOnly) {
    settings = Settings{};
    settings.zoom = 3;
    settings.fullscreen = 1;
    displayOptions = {};
    EXPECT_EQ(startZoom(), 3);
    EXPECT_TRUE(startFullscreen());
    displayOptions = parse({"--zoom", "2", "--window"});
    EXPECT_EQ(startZoom(), 2);
    EXPECT_FALSE(startFullscreen());
    EXPECT_EQ(settings.zoom, 3);
    displayOptions = {};
}

}  // namespace
