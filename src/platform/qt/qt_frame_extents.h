#pragma once
#include <QMargins>

class QWidget;

// The frame the window manager will put around the top-level `window`, asked before the window
// is shown (the window gets its native handle here). Zero margins when the platform is not X11,
// no window manager answers, or it does not answer in time.
QMargins qtFrameExtentsBeforeShow(QWidget* window);
