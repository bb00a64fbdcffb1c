#pragma once
#include <string>

// Before Qt starts: true when the display Qt will use can be reached; otherwise false with the
// one line (German) that tells the player why. Only the X11 platform is checked; for the others
// Qt decides.
bool qtDisplayReachable(std::string* why);

// From now on SIGTERM, SIGINT and SIGHUP end the program as a destroyed window does: on the
// window's thread, through the window's destruction, without a question. SIGPIPE is ignored.
void qtEndOnSignals();

// Before the QApplication: the toolkit's own event loop instead of GLib's, which needs fewer
// system calls for each frame. A QT_NO_GLIB the player set stays as it is.
void qtUseOwnEventLoop();
