#include "platform/qt/qt_session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/qt/qt_shm_present.h"
#include "platform/window_host.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool qtDisplayReachable(std::string* why) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != 0 && std::strncmp(platform, "xcb", 3) != 0) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) {
        // Qt may still find a Wayland compositor.
        if (std::getenv("WAYLAND_DISPLAY") != nullptr) return true;
        *why = "Tovrin: Kein Bildschirm gefunden, die Umgebungsvariable DISPLAY ist nicht gesetzt.";
        return false;
    }
    xcb_connection_t* c = xcb_connect(display, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    // The connection serves the window's shared memory later on.
    if (ok)
        shmPresentPrepare(c);
    else
        xcb_disconnect(c);
    if (!ok) {
        *why = std::string("Tovrin: Keine Verbindung zum Bildschirm \xE2\x80\x9E") + display +
               "\xE2\x80\x9C m\xC3\xB6glich.";
    }
    return ok;
}

void qtEndOnSignals() {
    if (signalPipe[0] >= 0) return;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Destroying twice does nothing, so a second signal during the shutdown is harmless.
        windowHost.destroyWindow();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
    // A display that went away must end the game through the toolkit's lost-connection path
    // (status 1), not by the signal of a write into the closed socket.
    signal(SIGPIPE, SIG_IGN);
}

void qtUseOwnEventLoop() {
    setenv("QT_NO_GLIB", "1", 0);
}
