#pragma once
#include <QMargins>

class QWidget;

// The frame the window manager will put around the top-level `window`, asked before the window
// is shown, in two halves so that the manager's round trip overlaps the rest of the set-up:
// qtAskFrameExtents gives the window its native handle and sends the question,
// qtFrameExtentsAnswer waits for the answer (up to half a second after the question). Zero
// margins when the platform is not X11, the manager cannot tell, or it does not answer in time.
void qtAskFrameExtents(QWidget* window);
QMargins qtFrameExtentsAnswer();

// Whether the top-level `window` is on the screen. Under a reparenting window manager the toolkit
// paints at the window's own mapping, before the manager has mapped its frame, and such a picture
// never reaches the screen. True where the platform is not X11.
bool qtWindowViewable(QWidget* window);
