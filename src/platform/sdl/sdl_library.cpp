#include "platform/sdl/sdl_library.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

// Every SDL function the program and its tests call. One missing from this list fails the link;
// one the library lacks refuses the library.
#define TOVRIN_SDL_FUNCTIONS(X)        \
    X(SDL_InitSubSystem)               \
    X(SDL_QuitSubSystem)               \
    X(SDL_WasInit)                     \
    X(SDL_SetHint)                     \
    X(SDL_GetError)                    \
    X(SDL_free)                        \
    X(SDL_Delay)                       \
    X(SDL_GetCurrentAudioDriver)       \
    X(SDL_GetDefaultAudioInfo)         \
    X(SDL_OpenAudioDevice)             \
    X(SDL_CloseAudioDevice)            \
    X(SDL_PauseAudioDevice)            \
    X(SDL_LockAudioDevice)             \
    X(SDL_UnlockAudioDevice)           \
    X(SDL_NewAudioStream)              \
    X(SDL_AudioStreamPut)              \
    X(SDL_AudioStreamGet)              \
    X(SDL_AudioStreamAvailable)        \
    X(SDL_AudioStreamFlush)            \
    X(SDL_AudioStreamClear)            \
    X(SDL_FreeAudioStream)             \
    X(SDL_NumJoysticks)                \
    X(SDL_JoystickOpen)                \
    X(SDL_JoystickClose)               \
    X(SDL_JoystickFromInstanceID)      \
    X(SDL_JoystickGetDeviceInstanceID) \
    X(SDL_JoystickGetAttached)         \
    X(SDL_JoystickGetAxis)             \
    X(SDL_JoystickGetButton)           \
    X(SDL_JoystickGetHat)              \
    X(SDL_JoystickNumButtons)          \
    X(SDL_JoystickNumHats)             \
    X(SDL_JoystickUpdate)              \
    X(SDL_JoystickEventState)          \
    X(SDL_JoystickAttachVirtual)       \
    X(SDL_JoystickDetachVirtual)       \
    X(SDL_JoystickIsVirtual)           \
    X(SDL_JoystickSetVirtualAxis)      \
    X(SDL_JoystickSetVirtualButton)    \
    X(SDL_JoystickSetVirtualHat)

namespace {

struct SdlLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a name to declare, not an expression
#define TOVRIN_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    TOVRIN_SDL_FUNCTIONS(TOVRIN_SDL_MEMBER)
#undef TOVRIN_SDL_MEMBER
};

SdlLibrary sdl;

enum State { kUntried, kLoaded, kMissing };
// Set once the table is filled (or refused): after the first call every call reads only this.
std::atomic<int> state{kUntried};
std::mutex loadLock;
const char* libraryName = TOVRIN_SDL_SONAME;
// What SDL_GetError gives while there is no library.
char missingReason[256] = "SDL 2 fehlt";

bool lookUp(void* handle) {
    bool all = true;
#define TOVRIN_SDL_LOOK_UP(name)                                          \
    sdl.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    all = all && sdl.name != nullptr;
    TOVRIN_SDL_FUNCTIONS(TOVRIN_SDL_LOOK_UP)
#undef TOVRIN_SDL_LOOK_UP
    return all;
}

bool load() {
    // Never unloaded: SDL's threads and its libraries' (PulseAudio's, D-Bus's) may outlive a quit.
    void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        (void)std::snprintf(missingReason, sizeof missingReason, "%s", why ? why : libraryName);
        std::fprintf(stderr, "Tovrin: Ohne %s kein Joystick und kein Ton (%s).\n", libraryName,
                     missingReason);
        return false;
    }
    if (lookUp(handle)) return true;
    (void)std::snprintf(missingReason, sizeof missingReason, "%s ist zu alt oder fremd",
                        libraryName);
    std::fprintf(stderr, "Tovrin: %s ist zu alt oder fremd, ohne sie kein Joystick und kein Ton.\n",
                 libraryName);
    dlclose(handle);
    sdl = SdlLibrary{};
    return false;
}

// Out of line: each function keeps only the test of the state.
[[gnu::noinline, gnu::cold]] bool loadOnce() {
    std::lock_guard<std::mutex> guard(loadLock);
    if (state.load(std::memory_order_relaxed) == kUntried)
        state.store(load() ? kLoaded : kMissing, std::memory_order_release);
    return state.load(std::memory_order_relaxed) == kLoaded;
}

// The first call of any function loads the library, from whichever thread makes it.
bool ready() {
    const int now = state.load(std::memory_order_acquire);
    return now == kUntried ? loadOnce() : now == kLoaded;
}

}  // namespace

void sdlLibrarySetName(const char* name) {
    std::lock_guard<std::mutex> guard(loadLock);
    libraryName = name ? name : TOVRIN_SDL_SONAME;
    // A library already loaded keeps its table: SDL's threads may still run on it.
    if (state.load(std::memory_order_relaxed) == kMissing)
        state.store(kUntried, std::memory_order_release);
}

// Each with SDL's own declaration; without the library each fails as SDL does without a device.
extern "C" {

int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    return ready() ? sdl.SDL_InitSubSystem(flags) : -1;
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
    if (ready()) sdl.SDL_QuitSubSystem(flags);
}

Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
    return ready() ? sdl.SDL_WasInit(flags) : 0;
}

SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
    return ready() ? sdl.SDL_SetHint(name, value) : SDL_FALSE;
}

const char* SDLCALL SDL_GetError(void) {
    return ready() ? sdl.SDL_GetError() : missingReason;
}

void SDLCALL SDL_free(void* mem) {
    // Without the library nothing was allocated by it.
    if (ready()) sdl.SDL_free(mem);
}

void SDLCALL SDL_Delay(Uint32 ms) {
    if (ready())
        sdl.SDL_Delay(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const char* SDLCALL SDL_GetCurrentAudioDriver(void) {
    return ready() ? sdl.SDL_GetCurrentAudioDriver() : nullptr;
}

int SDLCALL SDL_GetDefaultAudioInfo(char** name, SDL_AudioSpec* spec, int iscapture) {
    return ready() ? sdl.SDL_GetDefaultAudioInfo(name, spec, iscapture) : -1;
}

SDL_AudioDeviceID SDLCALL SDL_OpenAudioDevice(const char* device, int iscapture,
                                              const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                              int allowed_changes) {
    return ready() ? sdl.SDL_OpenAudioDevice(device, iscapture, desired, obtained, allowed_changes)
                   : 0;
}

void SDLCALL SDL_CloseAudioDevice(SDL_AudioDeviceID dev) {
    if (ready()) sdl.SDL_CloseAudioDevice(dev);
}

void SDLCALL SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
    if (ready()) sdl.SDL_PauseAudioDevice(dev, pause_on);
}

void SDLCALL SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
    if (ready()) sdl.SDL_LockAudioDevice(dev);
}

void SDLCALL SDL_UnlockAudioDevice(SDL_AudioDeviceID dev) {
    if (ready()) sdl.SDL_UnlockAudioDevice(dev);
}

SDL_AudioStream* SDLCALL SDL_NewAudioStream(const SDL_AudioFormat src_format,
                                            const Uint8 src_channels, const int src_rate,
                                            const SDL_AudioFormat dst_format,
                                            const Uint8 dst_channels, const int dst_rate) {
    return ready() ? sdl.SDL_NewAudioStream(src_format, src_channels, src_rate, dst_format,
                                            dst_channels, dst_rate)
                   : nullptr;
}

int SDLCALL SDL_AudioStreamPut(SDL_AudioStream* stream, const void* buf, int len) {
    return ready() ? sdl.SDL_AudioStreamPut(stream, buf, len) : -1;
}

int SDLCALL SDL_AudioStreamGet(SDL_AudioStream* stream, void* buf, int len) {
    return ready() ? sdl.SDL_AudioStreamGet(stream, buf, len) : -1;
}

int SDLCALL SDL_AudioStreamAvailable(SDL_AudioStream* stream) {
    return ready() ? sdl.SDL_AudioStreamAvailable(stream) : 0;
}

int SDLCALL SDL_AudioStreamFlush(SDL_AudioStream* stream) {
    return ready() ? sdl.SDL_AudioStreamFlush(stream) : -1;
}

void SDLCALL SDL_AudioStreamClear(SDL_AudioStream* stream) {
    if (ready()) sdl.SDL_AudioStreamClear(stream);
}

void SDLCALL SDL_FreeAudioStream(SDL_AudioStream* stream) {
    if (ready()) sdl.SDL_FreeAudioStream(stream);
}

int SDLCALL SDL_NumJoysticks(void) {
    return ready() ? sdl.SDL_NumJoysticks() : 0;
}

SDL_Joystick* SDLCALL SDL_JoystickOpen(int device_index) {
    return ready() ? sdl.SDL_JoystickOpen(device_index) : nullptr;
}

void SDLCALL SDL_JoystickClose(SDL_Joystick* joystick) {
    if (ready()) sdl.SDL_JoystickClose(joystick);
}

SDL_Joystick* SDLCALL SDL_JoystickFromInstanceID(SDL_JoystickID instance_id) {
    return ready() ? sdl.SDL_JoystickFromInstanceID(instance_id) : nullptr;
}

SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index) {
    return ready() ? sdl.SDL_JoystickGetDeviceInstanceID(device_index) : -1;
}

SDL_bool SDLCALL SDL_JoystickGetAttached(SDL_Joystick* joystick) {
    return ready() ? sdl.SDL_JoystickGetAttached(joystick) : SDL_FALSE;
}

Sint16 SDLCALL SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis) {
    return ready() ? sdl.SDL_JoystickGetAxis(joystick, axis) : Sint16{0};
}

Uint8 SDLCALL SDL_JoystickGetButton(SDL_Joystick* joystick, int button) {
    return ready() ? sdl.SDL_JoystickGetButton(joystick, button) : Uint8{0};
}

Uint8 SDLCALL SDL_JoystickGetHat(SDL_Joystick* joystick, int hat) {
    return ready() ? sdl.SDL_JoystickGetHat(joystick, hat) : Uint8{SDL_HAT_CENTERED};
}

int SDLCALL SDL_JoystickNumButtons(SDL_Joystick* joystick) {
    return ready() ? sdl.SDL_JoystickNumButtons(joystick) : -1;
}

int SDLCALL SDL_JoystickNumHats(SDL_Joystick* joystick) {
    return ready() ? sdl.SDL_JoystickNumHats(joystick) : -1;
}

void SDLCALL SDL_JoystickUpdate(void) {
    if (ready()) sdl.SDL_JoystickUpdate();
}

int SDLCALL SDL_JoystickEventState(int state) {
    return ready() ? sdl.SDL_JoystickEventState(state) : -1;
}

int SDLCALL SDL_JoystickAttachVirtual(SDL_JoystickType type, int naxes, int nbuttons, int nhats) {
    return ready() ? sdl.SDL_JoystickAttachVirtual(type, naxes, nbuttons, nhats) : -1;
}

int SDLCALL SDL_JoystickDetachVirtual(int device_index) {
    return ready() ? sdl.SDL_JoystickDetachVirtual(device_index) : -1;
}

SDL_bool SDLCALL SDL_JoystickIsVirtual(int device_index) {
    return ready() ? sdl.SDL_JoystickIsVirtual(device_index) : SDL_FALSE;
}

int SDLCALL SDL_JoystickSetVirtualAxis(SDL_Joystick* joystick, int axis, Sint16 value) {
    return ready() ? sdl.SDL_JoystickSetVirtualAxis(joystick, axis, value) : -1;
}

int SDLCALL SDL_JoystickSetVirtualButton(SDL_Joystick* joystick, int button, Uint8 value) {
    return ready() ? sdl.SDL_JoystickSetVirtualButton(joystick, button, value) : -1;
}

int SDLCALL SDL_JoystickSetVirtualHat(SDL_Joystick* joystick, int hat, Uint8 value) {
    return ready() ? sdl.SDL_JoystickSetVirtualHat(joystick, hat, value) : -1;
}

}  // extern "C"
