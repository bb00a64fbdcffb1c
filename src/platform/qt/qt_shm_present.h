#pragma once
#include <xcb/xcb.h>

#include <cstdint>

// Shows the window surface in the client's X window from memory shared with the X server: the
// surface's pixels are allocated there, so a rectangle reaches the screen with one request on a
// connection of our own, without a copy, a backing store or a round trip per frame. Only on a
// local X server with MIT-SHM and 32-bit pixels, and not where QT_X11_NO_MITSHM is set (Qt's
// own convention for turning its use of MIT-SHM off).

// Takes over `connection` (to the server in DISPLAY, made at the start anyway) and sets it up
// for the shared memory on a thread of its own while the toolkit starts; shmPresentOpen then
// uses it instead of connecting itself.
void shmPresentPrepare(xcb_connection_t* connection);
// Opens the connection and takes over the surface's memory; false (and nothing changed) where
// the server cannot do it. Call before the surface is first made.
bool shmPresentOpen();
// Shows the w x h rectangle at (x, y) of windowDC in `window`; false when it could not, and the
// caller must show the surface its own way from then on.
bool shmPresentRect(uint32_t window, int32_t x, int32_t y, int32_t w, int32_t h);
// Until the server has read every rectangle put so far.
void shmPresentWait();
void shmPresentClose();
