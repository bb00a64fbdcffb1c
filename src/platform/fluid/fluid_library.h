#pragma once
#include <fluidsynth.h>

// FluidSynth's functions, looked up in the library at the first MIDI open: a game that never
// plays a MIDI tune never maps libfluidsynth and the score of libraries it pulls in.
#define TOVRIN_FLUID_FUNCTIONS(X)     \
    X(fluid_set_log_function)         \
    X(new_fluid_settings)             \
    X(delete_fluid_settings)          \
    X(fluid_settings_setnum)          \
    X(fluid_settings_setint)          \
    X(fluid_settings_setstr)          \
    X(new_fluid_synth)                \
    X(delete_fluid_synth)             \
    X(fluid_synth_sfload)             \
    X(fluid_synth_sfunload)           \
    X(fluid_synth_add_sfloader)       \
    X(fluid_synth_write_float)        \
    X(fluid_synth_system_reset)       \
    X(new_fluid_defsfloader)          \
    X(delete_fluid_sfloader)          \
    X(fluid_sfloader_set_callbacks)   \
    X(new_fluid_player)               \
    X(delete_fluid_player)            \
    X(fluid_player_add_mem)           \
    X(fluid_player_play)              \
    X(fluid_player_stop)              \
    X(fluid_player_seek)              \
    X(fluid_player_set_tick_callback) \
    X(fluid_player_get_current_tick)

struct FluidLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a name to declare, not an expression
#define TOVRIN_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    TOVRIN_FLUID_FUNCTIONS(TOVRIN_FLUID_MEMBER)
#undef TOVRIN_FLUID_MEMBER
};

// Filled by fluidLibraryLoad; every member is set once it has returned true.
extern FluidLibrary fluid;

// Loads the library and looks up every function, once per run; false (and one German line on
// stderr, the first time) when the library or one of its functions is missing.
bool fluidLibraryLoad();

// The library's file name (the installed soname unless a test names another); before the first
// load only.
void fluidLibrarySetName(const char* name);
