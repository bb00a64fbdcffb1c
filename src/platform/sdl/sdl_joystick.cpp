#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>

namespace {

constexpr int kOpenSticks = 16;
constexpr uint32_t kAxisMax = 65535;

// Every stick we opened, so removed ones can be closed; SDL finds an open stick by its
// instance id, which survives changes of the device order.
SDL_Joystick* openSticks[kOpenSticks] = {};
bool allowed = false;      // sdlJoystickInit was called
bool initialised = false;  // SDL's joystick subsystem runs
bool failed = false;       // and could not be started: no stick until the next init

// SDL's joystick subsystem starts when the game first asks for a stick, not with the program: it
// scans the devices, opens the session and system buses and watches for hot-plugs, all of which
// a player on the keyboard never needs.
bool ready() {
    if (initialised) return true;
    if (!allowed || failed) return false;
    // The window belongs to Qt, so SDL never sees it focused; without this it would drop input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would turn SIGINT and SIGTERM into quit events nobody reads, and the game could no
    // longer be ended from outside.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        failed = true;
        return false;
    }
    // Positions are read when the game asks; nobody drains SDL's event queue.
    SDL_JoystickEventState(SDL_IGNORE);
    initialised = true;
    return true;
}

void forgetRemoved() {
    for (SDL_Joystick*& stick : openSticks) {
        if (stick && !SDL_JoystickGetAttached(stick)) {
            SDL_JoystickClose(stick);
            stick = nullptr;
        }
    }
}

// Sees new and removed sticks and reads fresh positions of the open ones.
void refresh() {
    SDL_JoystickUpdate();
    forgetRemoved();
}

SDL_Joystick* stickAt(uint32_t id) {
    const int n = SDL_NumJoysticks();
    if (n <= 0 || id >= static_cast<uint32_t>(n)) return nullptr;
    const int index = static_cast<int>(id);
    if (SDL_Joystick* open = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)))
        return open;
    for (SDL_Joystick*& stick : openSticks) {
        if (stick) continue;
        stick = SDL_JoystickOpen(index);
        // Read it once, so the first position is its own and not a centred default.
        if (stick) SDL_JoystickUpdate();
        return stick;
    }
    return nullptr;
}

uint32_t axisValue(SDL_Joystick* stick, int axis) {
    return static_cast<uint32_t>(SDL_JoystickGetAxis(stick, axis) + 32768);
}

uint32_t numDevs() {
    if (!ready()) return 0;
    refresh();
    const int n = SDL_NumJoysticks();
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

int32_t getPos(uint32_t id, JoyPos* pos) {
    if (!ready()) return JOYERR_UNPLUGGED;
    refresh();
    SDL_Joystick* stick = stickAt(id);
    if (!stick) return JOYERR_UNPLUGGED;

    JoyPos p{axisValue(stick, 0), axisValue(stick, 1), 0};
    if (SDL_JoystickNumHats(stick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(stick, 0);
        if (hat & SDL_HAT_LEFT) p.x = 0;
        if (hat & SDL_HAT_RIGHT) p.x = kAxisMax;
        if (hat & SDL_HAT_UP) p.y = 0;
        if (hat & SDL_HAT_DOWN) p.y = kAxisMax;
    }
    const int buttons = SDL_JoystickNumButtons(stick);
    for (int b = 0; b < 4 && b < buttons; ++b)
        if (SDL_JoystickGetButton(stick, b)) p.buttons |= 1u << b;
    *pos = p;
    return JOYERR_NOERROR;
}

int32_t getDevCaps(uint32_t id, JoyCaps* caps) {
    *caps = JoyCaps{0, kAxisMax, 0, kAxisMax, 0};
    if (!ready()) return JOYERR_UNPLUGGED;
    refresh();
    SDL_Joystick* stick = stickAt(id);
    if (!stick) return JOYERR_UNPLUGGED;
    const int buttons = SDL_JoystickNumButtons(stick);
    caps->numButtons = buttons > 0 ? static_cast<uint32_t>(buttons) : 0;
    return JOYERR_NOERROR;
}

}  // namespace

bool sdlJoystickInit() {
    allowed = true;
    failed = false;
    return true;
}

void sdlJoystickQuit() {
    allowed = false;
    if (!initialised) return;
    for (SDL_Joystick*& stick : openSticks) {
        if (stick) SDL_JoystickClose(stick);
        stick = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    initialised = false;
}

const JoystickHost sdlJoystickHost{numDevs, getPos, getDevCaps};
