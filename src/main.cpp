#include <malloc.h>

#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/playback.h"
#include "config/settings.h"
#include "platform/cdio/cdio_audio.h"
#include "platform/date_host.h"
#include "platform/file_dialog_host.h"
#include "platform/fluid/fluid_midi.h"
#include "platform/help_host.h"
#include "platform/joystick_host.h"
#include "platform/media_host.h"
#include "platform/posix/directories.h"
#include "platform/posix/timer_thread.h"
#include "platform/qt/qt_date.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_font_warmup.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_session.h"
#include "platform/qt/qt_style.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_window_icon.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_media.h"
#include "platform/timer_host.h"
#include "platform/wave_host.h"
#include "platform/window_host.h"

namespace {

// The game allocates while it starts and hardly ever after. One heap for every thread and no
// slack kept at its top hold its memory to what it uses (a few hundred KB less than the
// defaults, which suit programs that allocate from many threads all the time). Whoever tunes
// the allocator from outside keeps the say.
void keepTheHeapSmall() {
    if (std::getenv("GLIBC_TUNABLES") != nullptr || std::getenv("MALLOC_ARENA_MAX") != nullptr ||
        std::getenv("MALLOC_TOP_PAD_") != nullptr)
        return;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TOP_PAD, 0);
}

}  // namespace

int main(int argc, char** argv) {
    keepTheHeapSmall();
    if (int status = 0; handleCommandLine(argc, argv, &status)) return status;
    // Without a display Qt would abort with a hint of its own; one line of ours is enough.
    std::string why;
    if (!qtDisplayReachable(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    std::vector<std::string> tried;
    const std::string data = findDataDirectory(&tried);
    // The graphics file is read while the toolkit starts.
    prefetchGraphicsSheet(data.empty() ? "." : data.c_str());
    qtWarmUpFonts();
    qtUseOwnEventLoop();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovrin"));
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOVRIN_APP_ID));
    qtInstallGermanTranslation();
    qtUseGameStyle();

    // The graphics file's own box still follows; this says where it was looked for.
    if (data.empty()) reportDataDirectoriesTried(tried);
    setDataDirectory(data.empty() ? "." : data.c_str());
    // Decoding the icons (up to 256 pixels square) and handing them to the window manager would
    // hold up the first picture by a few ms: the icon follows it.
    qtAfterFirstPaint([] { QApplication::setWindowIcon(qtWindowIcon(dataDirectory())); });

    helpHost = qtHelpHost(QString::fromStdString((data.empty() ? "." : data) + "/help"));
    timerHost = posixTimerHost;
    fileDialogHost = qtFileDialogHost;
    dateHost = qtDateHost;
    // SDL's joystick subsystem starts at the first question for a stick; without it the game
    // reports none, as a machine without one.
    if (sdlJoystickInit()) joystickHost = sdlJoystickHost;

    // Without an audio output the game is silent and otherwise the same.
    if (sdlAudioInit()) waveHost = sdlWaveHost;
    cdioAudioSetDeviceName([] { return static_cast<const char*>(settings.cdDevice); });
    sdlMediaAddDriver(&fluidMidiDriver);
    sdlMediaAddDriver(&cdioAudioDriver);
    sdlMediaSetNotify(
        [](uint32_t id) { windowHost.postMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id); });
    mediaHost = sdlMediaHost;

    // After SDL, which must not take these signals for itself.
    qtEndOnSignals();
    // A write over the file-size limit (ulimit -f) then fails as any other write does, and the
    // save reports it, instead of the signal ending the whole session.
    signal(SIGXFSZ, SIG_IGN);
    qtFontsWarm();
    beforeWindowCreated();
    qtCreateMainWindow();
    qtShowMainWindow();
    afterWindowShown();
    if (commandLine.playFile != nullptr) startWindowPlayback(commandLine.playFile);
    const int code = qtRunMessageLoop();
    sdlAudioQuit();
    sdlJoystickQuit();
    return code;
}
