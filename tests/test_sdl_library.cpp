// SDL is loaded at its first call: not before, once for all threads, and where it is missing or
// is not SDL the game is silent and has no stick, says so in one line and goes on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_library.h"

namespace {

const uint8_t kFormat[16] = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};

bool sdlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libSDL2") != std::string::npos;
}

int silence(void*, uint8_t*, int) {
    return 0;
}

// The first calls come from several threads at once, as the audio thread and the window's may.
void callFromThreads() {
    std::thread threads[4];
    for (std::thread& t : threads) t = std::thread([] { (void)SDL_WasInit(0); });
    for (std::thread& t : threads) t.join();
}

// A file that is not there, and a library without SDL's functions.
struct Unusable {
    const char* name;
    const char* says;
};
const Unusable kUnusable[] = {
    {"libtovrin-no-such-sdl.so.0", "kein Joystick und kein Ton"},
    {"libm.so.6", "zu alt oder fremd"},
};

// Before the case that loads the real library: one loaded stays in use.
TEST(SdlLibrary, WithoutItNoSoundNoStickAndOneLineOnStderr) {
    for (const Unusable& library : kUnusable) {
        SCOPED_TRACE(library.name);
        sdlLibrarySetName(library.name);
        testing::internal::CaptureStderr();
        callFromThreads();

        ASSERT_TRUE(sdlJoystickInit());
        EXPECT_EQ(sdlJoystickHost.numDevs(), 0u);
        JoyPos pos{};
        EXPECT_EQ(sdlJoystickHost.getPos(0, &pos), JOYERR_UNPLUGGED);
        JoyCaps caps{};
        EXPECT_EQ(sdlJoystickHost.getDevCaps(0, &caps), JOYERR_UNPLUGGED);

        ASSERT_TRUE(sdlAudioInit());
        EXPECT_NE(sdlWaveHost.open(kFormat, sizeof kFormat), WAVERR_NONE);
        const MusicSource music{PcmFormat::S16, 2, 44100, silence, nullptr};
        EXPECT_FALSE(sdlAudioSetMusic(&music));
        EXPECT_EQ(sdlAudioOutputRate(), 0);
        sdlAudioQuit();
        sdlJoystickQuit();

        EXPECT_NE(std::string(SDL_GetError()), "");
        EXPECT_EQ(SDL_NumJoysticks(), 0);
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), -1);
        EXPECT_EQ(SDL_OpenAudioDevice(nullptr, 0, nullptr, nullptr, 0), 0u);
        EXPECT_EQ(SDL_NewAudioStream(AUDIO_S16SYS, 2, 22050, AUDIO_F32SYS, 2, 48000), nullptr);
        EXPECT_EQ(SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"), SDL_FALSE);
        EXPECT_FALSE(sdlMapped());

        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(library.name), std::string::npos) << said;
        EXPECT_NE(said.find(library.says), std::string::npos) << said;
    }
    sdlLibrarySetName(nullptr);
}

TEST(SdlLibrary, LoadedAtTheFirstCallOnlyAndTriedAgainAfterARefusal) {
    ASSERT_FALSE(sdlMapped()) << "a case before this one loaded SDL";
    sdlLibrarySetName("libtovrin-no-such-sdl.so.0");
    testing::internal::CaptureStderr();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    (void)testing::internal::GetCapturedStderr();

    sdlLibrarySetName(nullptr);
    EXPECT_FALSE(sdlMapped());
    testing::internal::CaptureStderr();
    callFromThreads();
    EXPECT_TRUE(sdlMapped());
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    EXPECT_TRUE(SDL_JoystickIsVirtual(index));
    EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
