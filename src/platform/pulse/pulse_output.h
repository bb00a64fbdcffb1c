#pragma once
#include <cstdint>

// A playback stream on the desktop's sound server (PulseAudio, or PipeWire's pulse server) in
// stereo float, with a long stretch written ahead: the server and its sink then wake seldom.
// libpulse is loaded at the first open (the game never needs it, and a game without sound pays
// nothing for it); without it, or when no server answers at once, every open fails.
//
// The stream runs on a thread of its own ("tovrin-audio"), which calls `fill` for the frames that
// follow what was written and `wake` when a time asked for by pulseWakeAt has come. Both run with
// the output locked; everything else here is called with it locked too (pulseLock), except
// pulseOpen and pulseClose.
//
// A server lost after the open (it stopped, restarted, crashed) is called `lost` for, once: what
// was written will never be heard. The output then plays on silently: the play position runs with
// the clock and `fill` is called for a stretch ahead of it a few times a second, so that the
// inputs move on as if heard. Meanwhile it looks for the server again, after 0.5 s, 1 s, 2 s, ...
// at most 5 s apart; once a stream runs again the frames go on from what was written. The rate
// stays the one pulseOpen gave. A line on stderr says when the server is lost and when it is back.
struct PulseOutputCallbacks {
    void (*fill)(float* out, int frames);
    void (*wake)();
    void (*lost)();
};

// Connects and starts the stream; false when there is no server (then nothing is left running).
// `rate` is the server's own rate, so that it converts nothing; never more than `mostAhead` frames
// are written ahead of the play position.
bool pulseOpen(const PulseOutputCallbacks& callbacks, int mostAhead, int* rate, int* requestFrames);
void pulseClose();
void pulseLock();
void pulseUnlock();
// The frame being heard now (interpolated from the server's last timing report).
int64_t pulseHeardFrame();
// The first frame an over-write still reaches: the one heard now where the server rewinds its
// sink (PulseAudio), else the first it has not read yet (PipeWire's pulse server).
int64_t pulseFirstWritable();
// Writes `frames` over what was written from frame `from` on; the server rewinds its sink when
// that part has already gone to it. `render` fills each piece of it; false when it could not all
// be written.
bool pulseRewrite(int64_t from, int frames, void (*render)(float* out, int64_t from, int frames));
// `wake` is called once the play position has reached `frame` (one time at once: a later call
// moves it).
void pulseWakeAt(int64_t frame);
