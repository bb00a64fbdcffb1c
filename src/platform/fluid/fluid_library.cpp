#include "platform/fluid/fluid_library.h"

#include <dlfcn.h>

#include <cstdio>

// The soname of FluidSynth 2, the library the headers we build against describe.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2, "libfluidsynth.so.3 is FluidSynth 2");

FluidLibrary fluid;

namespace {

const char* libraryName = "libfluidsynth.so.3";
enum class State { Untried, Loaded, Missing };
State state = State::Untried;

bool lookUp(void* handle) {
    bool all = true;
#define TOVRIN_FLUID_LOOK_UP(name)                                          \
    fluid.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    all = all && fluid.name != nullptr;
    TOVRIN_FLUID_FUNCTIONS(TOVRIN_FLUID_LOOK_UP)
#undef TOVRIN_FLUID_LOOK_UP
    return all;
}

}  // namespace

bool fluidLibraryLoad() {
    if (state != State::Untried) return state == State::Loaded;
    // Never unloaded: FluidSynth's dependencies (GObject) cannot be.
    void* handle = dlopen(libraryName, RTLD_LAZY | RTLD_LOCAL);
    if (handle != nullptr && lookUp(handle)) {
        state = State::Loaded;
        return true;
    }
    std::fprintf(stderr, "Tovrin: keine MIDI-Musik, FluidSynth fehlt (%s)\n",
                 handle == nullptr ? dlerror() : libraryName);
    if (handle != nullptr) dlclose(handle);
    fluid = FluidLibrary{};
    state = State::Missing;
    return false;
}

void fluidLibrarySetName(const char* name) {
    libraryName = name;
    state = State::Untried;
}
