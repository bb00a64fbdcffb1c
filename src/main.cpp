#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <string>

#include "app/display_options.h"
#include "app/main_window.h"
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
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_session.h"
#include "platform/qt/qt_window.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_media.h"
#include "platform/timer_host.h"
#include "platform/wave_host.h"
#include "platform/window_host.h"

int main(int argc, char** argv) {
    displayOptions = parseDisplayOptions(argc, argv);
    if (displayOptions.error != nullptr) {
        std::fprintf(stderr, "%s\n", displayOptions.error);
        return 2;
    }
    // Without a display Qt would abort with a hint of its own; one line of ours is enough.
    std::string why;
    if (!qtDisplayReachable(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    qtUseOwnEventLoop();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovrin"));
    qtInstallGermanTranslation();

    const std::string data = findDataDirectory();
    setDataDirectory(data.empty() ? "." : data.c_str());
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString::fromStdString(data + "/tovrin-" + std::to_string(size) + ".png"));
    QApplication::setWindowIcon(icon);

    helpHost = qtHelpHost(QString::fromStdString((data.empty() ? "." : data) + "/help"));
    timerHost = posixTimerHost;
    fileDialogHost = qtFileDialogHost;
    dateHost = qtDateHost;
    // Without the joystick subsystem the game reports no stick, as a machine without one.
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
    beforeWindowCreated();
    qtCreateMainWindow();
    qtShowMainWindow();
    afterWindowShown();
    const int code = qtRunMessageLoop();
    sdlAudioQuit();
    sdlJoystickQuit();
    return code;
}
