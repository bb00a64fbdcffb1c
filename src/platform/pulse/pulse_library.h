#pragma once
// libpulse, loaded with dlopen at the first use: the game never links it.
#include <pulse/pulseaudio.h>

// libpulse's functions, resolved by name at the first open.
// clang-format off
#define TOVRIN_PULSE_FUNCTIONS(X) \
    X(pa_threaded_mainloop_new) \
    X(pa_threaded_mainloop_free) \
    X(pa_threaded_mainloop_start) \
    X(pa_threaded_mainloop_stop) \
    X(pa_threaded_mainloop_lock) \
    X(pa_threaded_mainloop_unlock) \
    X(pa_threaded_mainloop_wait) \
    X(pa_threaded_mainloop_signal) \
    X(pa_threaded_mainloop_get_api) \
    X(pa_threaded_mainloop_set_name) \
    X(pa_proplist_new) \
    X(pa_proplist_sets) \
    X(pa_proplist_free) \
    X(pa_context_new_with_proplist) \
    X(pa_context_connect) \
    X(pa_context_disconnect) \
    X(pa_context_unref) \
    X(pa_context_get_state) \
    X(pa_context_set_state_callback) \
    X(pa_context_get_server_info) \
    X(pa_context_get_sink_info_by_name) \
    X(pa_operation_unref) \
    X(pa_operation_get_state) \
    X(pa_stream_new_with_proplist) \
    X(pa_stream_connect_playback) \
    X(pa_stream_disconnect) \
    X(pa_stream_unref) \
    X(pa_stream_get_state) \
    X(pa_stream_set_state_callback) \
    X(pa_stream_set_write_callback) \
    X(pa_stream_begin_write) \
    X(pa_stream_write) \
    X(pa_stream_get_time) \
    X(pa_stream_get_timing_info)
// clang-format on

struct PulseLibrary {
    void* handle = nullptr;
    bool tried = false;
// The member has the function's own name, which cannot stand in parentheses.
#define TOVRIN_DECLARE(f) decltype(&::f) f = nullptr;  // NOLINT(bugprone-macro-parentheses)
    TOVRIN_PULSE_FUNCTIONS(TOVRIN_DECLARE)
#undef TOVRIN_DECLARE
};
extern PulseLibrary pa;

// Loads it the first time; false when it is missing or lacks a function (not tried again).
bool loadPulseLibrary();
