// The joystick functions on SDL's virtual joystick, and the game's reading of them: scaling,
// the hat, the buttons, plugging in and out, the thirds of each axis and one shot per press;
// then the detection rules on a scripted driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "clock/joystick_input.h"
#include "config/settings.h"
#include "fixtures/game_fixture.h"
#include "platform/headless/headless_window.h"
#include "platform/joystick_host.h"
#include "platform/sdl/sdl_joystick.h"

namespace {

// Two more than the four buttons a position reading reports, so the tests can tell the reported
// bits from the button count in the capabilities.
constexpr int kButtons = 6;

TEST(SdlJoystickStart, StartsSdlOnlyAtTheFirstQuestionForAStick) {
    ASSERT_TRUE(sdlJoystickInit());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    JoyCaps caps{};
    sdlJoystickHost.getDevCaps(0, &caps);
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    sdlJoystickQuit();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    // Not allowed (after the quit): no stick, and SDL stays down.
    JoyPos pos{};
    EXPECT_EQ(sdlJoystickHost.getPos(0, &pos), JOYERR_UNPLUGGED);
    EXPECT_EQ(sdlJoystickHost.numDevs(), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

// Runs the game's joystick code on the SDL host. Counts and free slots are expressed relative to
// realSticks, so most tests also work on a machine with sticks of its own.
class SdlJoystickTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings = Settings{};
        useHeadlessWindow();
        joystickHost = sdlJoystickHost;
        ASSERT_TRUE(sdlJoystickInit()) << SDL_GetError();
        // Counted before any virtual stick is attached; later expectations build on this number.
        realSticks = sdlJoystickHost.numDevs();
    }

    void TearDown() override {
        if (stick) SDL_JoystickClose(stick);
        // Goes from the highest index down, because detaching a stick moves the ones after it to
        // lower indexes. This also removes sticks a test attached without attach().
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        sdlJoystickQuit();
    }

    // A virtual stick with two axes, six buttons and one hat, held open to move it.
    void attach() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, kButtons, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }

    // Clears the pointer after closing, so that TearDown does not close the same stick again.
    void detach() {
        SDL_JoystickClose(stick);
        stick = nullptr;
        SDL_JoystickDetachVirtual(index);
    }

    // Takes SDL's signed range, -32768..32767. The hat is set on each call, so a move without a
    // hat argument also centres it. SDL applies virtual values at its next joystick update, which
    // the tests leave to the host's reading.
    void move(int x, int y, Uint8 hat = SDL_HAT_CENTERED) {
        SDL_JoystickSetVirtualAxis(stick, 0, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(stick, 1, static_cast<Sint16>(y));
        SDL_JoystickSetVirtualHat(stick, 0, hat);
    }

    void press(int button, bool down) {
        SDL_JoystickSetVirtualButton(stick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }

    JoyPos read() {
        // Starts with values far above 65535, so a field the host did not fill fails the
        // comparison instead of passing as 0.
        JoyPos pos{~0u, ~0u, ~0u};
        EXPECT_EQ(sdlJoystickHost.getPos(static_cast<uint32_t>(index), &pos), JOYERR_NOERROR);
        return pos;
    }

    // The virtual stick is the game's joystick 1 only on a machine with none of its own.
    void requireOnlyVirtualStick() {
        if (realSticks != 0) GTEST_SKIP() << "a real joystick is attached";
    }

    uint32_t realSticks = 0;
    // SDL's device index, which is also the id passed to the host functions; -1 until attach().
    int index = -1;
    // The test's own handle for moving the stick, separate from the one the host opens; null when
    // there is nothing to close.
    SDL_Joystick* stick = nullptr;
};

TEST_F(SdlJoystickTest, NumDevsCountsAttachedSticks) {
    attach();
    EXPECT_EQ(sdlJoystickHost.numDevs(), realSticks + 1);
    detach();
    EXPECT_EQ(sdlJoystickHost.numDevs(), realSticks);
}

TEST_F(SdlJoystickTest, AxesAreScaledToTheFullUnsignedRange) {
    struct Case {
        int sdl;
        uint32_t scaled;
    };
    const Case cases[] = {{-32768, 0}, {-16384, 16384}, {0, 32768}, {16383, 49151}, {32767, 65535}};
    attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl);
        // The y axis gets the mirror image of x, so one table checks both axes and a swap would
        // show. For 16383, y is set to -16384, which scales to 16384 = 65535 - 49151.
        move(c.sdl, -1 - c.sdl);
        const JoyPos pos = read();
        EXPECT_EQ(pos.x, c.scaled);
        EXPECT_EQ(pos.y, 65535 - c.scaled);
    }
}

TEST_F(SdlJoystickTest, HatPushesItsDirectionsToTheAxisEnds) {
    struct Case {
        Uint8 hat;
        uint32_t x, y;
    };
    // The axes rest at 10000 and -10000, scaled to 42768 and 22768. A hat direction replaces just
    // the axis it points along: left gives x 0 and leaves y at 22768, while a diagonal replaces
    // both.
    const Case cases[] = {
        {SDL_HAT_CENTERED, 42768, 22768},  {SDL_HAT_LEFT, 0, 22768},
        {SDL_HAT_RIGHT, 65535, 22768},     {SDL_HAT_UP, 42768, 0},
        {SDL_HAT_DOWN, 42768, 65535},      {SDL_HAT_LEFTUP, 0, 0},
        {SDL_HAT_RIGHTDOWN, 65535, 65535},
    };
    attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hat));
        move(10000, -10000, c.hat);
        const JoyPos pos = read();
        EXPECT_EQ(pos.x, c.x);
        EXPECT_EQ(pos.y, c.y);
    }
}

TEST_F(SdlJoystickTest, FirstFourButtonsAreTheButtonBits) {
    attach();
    for (int b = 0; b < kButtons; ++b) {
        SCOPED_TRACE(b);
        press(b, true);
        // Button 3 gives bit value 8; buttons 4 and 5 give no bit at all. Each is released before
        // the next, so bits do not add up across the loop.
        EXPECT_EQ(read().buttons, b < 4 ? 1u << b : 0u);
        press(b, false);
    }
    press(0, true);
    press(3, true);
    EXPECT_EQ(read().buttons, 0b1001u);
}

TEST_F(SdlJoystickTest, CapabilitiesGiveTheScaledRangeAndButtonCount) {
    attach();
    JoyCaps caps{};
    EXPECT_EQ(sdlJoystickHost.getDevCaps(static_cast<uint32_t>(index), &caps), JOYERR_NOERROR);
    EXPECT_EQ(caps.xMin, 0u);
    EXPECT_EQ(caps.xMax, 65535u);
    EXPECT_EQ(caps.yMin, 0u);
    EXPECT_EQ(caps.yMax, 65535u);
    // All six are counted here, although a position reading carries bits for the first four only.
    EXPECT_EQ(caps.numButtons, static_cast<uint32_t>(kButtons));
}

TEST_F(SdlJoystickTest, SlotWithoutAStickIsUnplugged) {
    JoyPos pos{1, 2, 3};
    // With no virtual stick attached, realSticks is the first slot past the real ones.
    EXPECT_EQ(sdlJoystickHost.getPos(realSticks, &pos), JOYERR_UNPLUGGED);
    EXPECT_EQ(pos.x, 1u);  // left as it was
    JoyCaps caps{};
    EXPECT_EQ(sdlJoystickHost.getDevCaps(realSticks + 5, &caps), JOYERR_UNPLUGGED);
}

// Attaches the stick without attach(), so the test holds no handle and whatever is open was opened
// by the host.
TEST_F(SdlJoystickTest, StickIsOpenedOnFirstUseAndForgottenWhenUnplugged) {
    const int i = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(i, 0);
    const uint32_t id = static_cast<uint32_t>(i);
    JoyPos pos{};
    ASSERT_EQ(sdlJoystickHost.getPos(id, &pos), JOYERR_NOERROR);
    EXPECT_EQ(pos.x, 32768u);  // centred
    EXPECT_EQ(pos.buttons, 0u);

    // SDL finds a stick by instance id only while it is open, so a non-null result proves that
    // getPos opened it. The handle is borrowed from the host and must not be closed here.
    SDL_Joystick* opened = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    ASSERT_NE(opened, nullptr);  // the host keeps it open
    SDL_JoystickSetVirtualButton(opened, 1, SDL_PRESSED);
    ASSERT_EQ(sdlJoystickHost.getPos(id, &pos), JOYERR_NOERROR);
    EXPECT_EQ(pos.buttons, 0b10u);

    // Detached while the host still holds its handle; the next reading must notice that rather
    // than return the old state.
    SDL_JoystickDetachVirtual(i);
    EXPECT_EQ(sdlJoystickHost.getPos(id, &pos), JOYERR_UNPLUGGED);

    // Plugged in again: a new stick in the same slot, read from scratch.
    const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_EQ(again, i);
    ASSERT_EQ(sdlJoystickHost.getPos(id, &pos), JOYERR_NOERROR);
    // Button 1 was still down on the old stick, so 0 shows that the reading comes from the new
    // one.
    EXPECT_EQ(pos.buttons, 0u);
}

TEST_F(SdlJoystickTest, DetectionWithNoStickSwitchesToTheKeyboardAndSaysSo) {
    requireOnlyVirtualStick();
    settings.joystick = 1;
    // Ticked beforehand so that the test sees detection clear it and not merely leave it off.
    headlessWindow.menuChecked[212] = true;
    detectJoystick();
    EXPECT_EQ(settings.joystick, 0);
    EXPECT_TRUE(headlessWindow.menuChecked[211]);
    EXPECT_FALSE(headlessWindow.menuChecked[212]);
    ASSERT_EQ(headlessWindow.messageBoxes.size(), 1u);
    EXPECT_EQ(headlessWindow.messageBoxes[0].text,
              "Sie haben keinen Joystick-Treiber installiert oder keinen Joystick angeschlossen!\n"
              "Steuern Sie das Raumschiff mit der Tastatur!");
    EXPECT_EQ(headlessWindow.messageBoxes[0].title, "Tovrin");
    EXPECT_EQ(headlessWindow.messageBoxes[0].flags, MB_OK | MB_ICONINFORMATION);
}

// Adds a virtual stick and runs the real detection on it, so the polling tests start with the
// ranges and the id that detectJoystick stored.
class SdlJoystickPollTest : public SdlJoystickTest {
protected:
    void SetUp() override {
        SdlJoystickTest::SetUp();
        requireOnlyVirtualStick();
        attach();
        settings.joystick = 1;
        // Must follow attach(): without a stick, detection would switch settings.joystick to 0 and
        // show a message box, and polling would then read nothing.
        detectJoystick();
        ASSERT_TRUE(headlessWindow.messageBoxes.empty());
        ASSERT_EQ(joystickState.joystickId, 0);
    }
};

TEST_F(SdlJoystickPollTest, DetectionReadsTheRangesAndArmsTheButtons) {
    EXPECT_EQ(settings.joystick, 1);
    EXPECT_EQ(joystickState.axisXMin, 0u);
    EXPECT_EQ(joystickState.axisXMax, 65535u);
    EXPECT_EQ(joystickState.axisYMin, 0u);
    EXPECT_EQ(joystickState.axisYMax, 65535u);
    EXPECT_EQ(joystickState.buttonReleased, 1);
    EXPECT_EQ(joystickState.joyFire, 0);
}

// A third of 0..65535 is 21845: left below 21845, right above 43690.
TEST_F(SdlJoystickPollTest, OuterThirdsOfEachAxisSteer) {
    struct Case {
        int sdl;  // scaled: sdl + 32768
        int32_t low, high;
    };
    // The inner pairs sit on both sides of each limit: -10924 scales to 21844 and steers, -10923
    // to 21845 and does not; 10922 scales to 43690 and does not, 10923 to 43691 and does.
    const Case cases[] = {
        {-32768, 1, 0}, {-10924, 1, 0}, {-10923, 0, 0}, {0, 0, 0},
        {10922, 0, 0},  {10923, 0, 1},  {32767, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdl);
        // Both axes get the same value, so low stands for left and up, high for right and down.
        move(c.sdl, c.sdl);
        pollJoystick();
        EXPECT_EQ(joystickState.joyLeft, c.low);
        EXPECT_EQ(joystickState.joyRight, c.high);
        EXPECT_EQ(joystickState.joyUp, c.low);
        EXPECT_EQ(joystickState.joyDown, c.high);
    }
}

TEST_F(SdlJoystickPollTest, StickPulledOutMidGameStopsSteeringAndFiring) {
    move(-32768, 32767);
    press(0, true);
    pollJoystick();
    ASSERT_EQ(joystickState.joyLeft, 1);
    ASSERT_EQ(joystickState.joyDown, 1);
    ASSERT_EQ(joystickState.joyFire, 1);
    detach();
    pollJoystick();
    EXPECT_EQ(joystickState.joyLeft, 0);
    EXPECT_EQ(joystickState.joyDown, 0);
    EXPECT_EQ(joystickState.joyFire, 0);
    EXPECT_EQ(joystickState.buttonReleased, 1);
}

// buttonReleased is the latch behind this: a press fires only while it is 1 and sets it to 0, and
// a poll with no button down sets it back. The accepted press also clears keyState.fireRepeat.
TEST_F(SdlJoystickPollTest, HeldButtonGivesOneFireUntilReleased) {
    keyState.fireRepeat = 1;
    press(2, true);
    pollJoystick();
    EXPECT_EQ(joystickState.joyFire, 1);
    EXPECT_EQ(joystickState.buttonReleased, 0);
    EXPECT_EQ(keyState.fireRepeat, 0);

    joystickState.joyFire = 0;  // a shot without autofire used it
    // Set again so that the next poll, with the button still held, can be seen to leave it alone.
    keyState.fireRepeat = 1;
    pollJoystick();
    EXPECT_EQ(joystickState.joyFire, 0);
    EXPECT_EQ(keyState.fireRepeat, 1);

    press(2, false);
    pollJoystick();
    EXPECT_EQ(joystickState.buttonReleased, 1);
    // A different button from the first press: the latch is shared, not kept per button.
    press(0, true);
    pollJoystick();
    EXPECT_EQ(joystickState.joyFire, 1);
}

TEST_F(SdlJoystickPollTest, NothingIsReadDuringTheIntroOrWithTheKeyboardSelected) {
    // Held in the corner with a button down, so a poll that did read the stick would steer and
    // fire.
    move(-32768, -32768);
    press(0, true);
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        // Round 0 has the keyboard selected and no intro; round 1 has the joystick selected during
        // the intro. Each condition must stop the reading by itself.
        settings.joystick = which == 0 ? 0 : 1;
        play.introRunning = which == 0 ? 0 : 1;
        // Set to 1 first, because a poll that skips the stick must still clear the old directions;
        // otherwise the ship would go on steering.
        joystickState.joyLeft = joystickState.joyUp = 1;
        pollJoystick();
        EXPECT_EQ(joystickState.joyLeft, 0);
        EXPECT_EQ(joystickState.joyUp, 0);
        EXPECT_EQ(joystickState.joyFire, 0);
        EXPECT_EQ(joystickState.buttonReleased, 1);
    }
}

// The detection rules on a driver the test scripts: which slots are tried and what counts as
// present.
struct ScriptedDriver {
    static inline uint32_t slots = 0;
    static inline int32_t posResult[2] = {};
    static inline JoyPos pos[2] = {};
    static inline JoyCaps caps[2] = {};
    // Logs each position and capability call in order, such as "pos0 caps0 ", so a test can check
    // which slots were tried and which were not.
    static inline std::string asked;

    static void install() {
        slots = 0;
        posResult[0] = posResult[1] = JOYERR_UNPLUGGED;
        pos[0] = pos[1] = JoyPos{};
        caps[0] = caps[1] = JoyCaps{};
        asked.clear();
        joystickHost.numDevs = [] { return slots; };
        joystickHost.getPos = [](uint32_t id, JoyPos* p) {
            asked += "pos" + std::to_string(id) + " ";
            // Only two slots are scripted; a higher id is logged and refused before it can index
            // the arrays.
            if (id > 1) return JOYERR_PARMS;
            // The caller's position is written only on success, which the failed-read test depends
            // on.
            if (posResult[id] == JOYERR_NOERROR) *p = pos[id];
            return posResult[id];
        };
        joystickHost.getDevCaps = [](uint32_t id, JoyCaps* c) {
            asked += "caps" + std::to_string(id) + " ";
            if (id > 1) return JOYERR_PARMS;
            *c = caps[id];
            return JOYERR_NOERROR;
        };
    }
};

class JoystickDetectionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings = Settings{};
        settings.joystick = 1;
        useHeadlessWindow();
        ScriptedDriver::install();
        // The two sticks have different ranges, so the stored limits show which one detection
        // chose. Stick 0 has x 0..300 and y 10..610.
        ScriptedDriver::caps[0] = JoyCaps{0, 300, 10, 610, 4};
        ScriptedDriver::caps[1] = JoyCaps{5, 1005, 0, 90, 2};
    }
};

TEST_F(JoystickDetectionTest, SlotsTriedAndTheStickChosen) {
    struct Case {
        uint32_t slots;
        int32_t first, second;
        const char* asked;
        int32_t joystickId;  // -1: missing
    };
    // With two slots the second is tried only if the first is unplugged; with 1 or 16 only the
    // first is tried. Any other error still counts as present, so detection goes on to ask for its
    // capabilities.
    const Case cases[] = {
        {0, JOYERR_NOERROR, JOYERR_NOERROR, "", -1},
        {1, JOYERR_NOERROR, JOYERR_NOERROR, "pos0 caps0 ", 0},
        {1, JOYERR_UNPLUGGED, JOYERR_NOERROR, "pos0 ", -1},
        {2, JOYERR_UNPLUGGED, JOYERR_NOERROR, "pos0 pos1 caps1 ", 1},
        {2, JOYERR_UNPLUGGED, JOYERR_UNPLUGGED, "pos0 pos1 ", -1},
        {2, JOYERR_PARMS, JOYERR_NOERROR, "pos0 caps0 ", 0},  // an error that is not "unplugged"
        {16, JOYERR_UNPLUGGED, JOYERR_NOERROR, "pos0 ", -1},  // more slots: only the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " " << c.first << " " << c.second);
        // Run again for each case, because a failed detection changes settings.joystick and leaves
        // a message box that would count in the next case.
        SetUp();
        // A value no case expects, so a found stick passes only if detection writes the id.
        joystickState.joystickId = 7;
        ScriptedDriver::slots = c.slots;
        ScriptedDriver::posResult[0] = c.first;
        ScriptedDriver::posResult[1] = c.second;
        detectJoystick();
        EXPECT_EQ(ScriptedDriver::asked, c.asked);
        if (c.joystickId < 0) {
            EXPECT_EQ(settings.joystick, 0);
            EXPECT_EQ(headlessWindow.messageBoxes.size(), 1u);
        } else {
            EXPECT_EQ(settings.joystick, 1);
            EXPECT_TRUE(headlessWindow.messageBoxes.empty());
            EXPECT_EQ(joystickState.joystickId, c.joystickId);
            const JoyCaps& caps = ScriptedDriver::caps[c.joystickId];
            EXPECT_EQ(joystickState.axisXMin, caps.xMin);
            EXPECT_EQ(joystickState.axisXMax, caps.xMax);
            EXPECT_EQ(joystickState.axisYMin, caps.yMin);
            EXPECT_EQ(joystickState.axisYMax, caps.yMax);
        }
    }
}

TEST_F(JoystickDetectionTest, ThirdsOfARangeFrom0To300) {
    ScriptedDriver::slots = 1;
    ScriptedDriver::posResult[0] = JOYERR_NOERROR;
    detectJoystick();
    ASSERT_EQ(joystickState.axisXMax, 300u);
    struct Case {
        uint32_t x;
        int32_t left, right;
    };
    // A third of 300 is 100, and both limits belong to the middle: 99 steers left and 100 does
    // not, 200 does not steer right and 201 does.
    const Case cases[] = {{0, 1, 0},   {99, 1, 0},  {100, 0, 0}, {150, 0, 0},
                          {200, 0, 0}, {201, 0, 1}, {300, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ScriptedDriver::pos[0] = JoyPos{c.x, 310, 0};  // y in the middle of 10..610
        pollJoystick();
        EXPECT_EQ(joystickState.joyLeft, c.left);
        EXPECT_EQ(joystickState.joyRight, c.right);
        EXPECT_EQ(joystickState.joyUp, 0);
        EXPECT_EQ(joystickState.joyDown, 0);
    }
}

TEST_F(JoystickDetectionTest, FailedReadKeepsTheLastPositionButAnUnpluggedStickLetsGo) {
    struct Case {
        int32_t result;
        int32_t left, down, fire;
    };
    const Case cases[] = {{JOYERR_PARMS, 1, 1, 1}, {JOYERR_UNPLUGGED, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SetUp();
        ScriptedDriver::slots = 1;
        ScriptedDriver::posResult[0] = JOYERR_NOERROR;
        detectJoystick();
        ScriptedDriver::pos[0] = JoyPos{0, 610, 1};
        pollJoystick();
        ASSERT_EQ(joystickState.joyLeft, 1);
        ASSERT_EQ(joystickState.joyFire, 1);
        ScriptedDriver::posResult[0] = c.result;
        ScriptedDriver::pos[0] = JoyPos{150, 310, 0};
        pollJoystick();
        EXPECT_EQ(joystickState.joyLeft, c.left);
        EXPECT_EQ(joystickState.joyRight, 0);
        EXPECT_EQ(joystickState.joyUp, 0);
        EXPECT_EQ(joystickState.joyDown, c.down);
        EXPECT_EQ(joystickState.joyFire, c.fire);
    }
}

}  // namespace
