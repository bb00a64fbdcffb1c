#include "app/main_window.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/display_commands.h"
#include "app/menu_commands.h"
#include "app/playback.h"
#include "app/shell_hooks.h"
#include "audio/music_player.h"
#include "audio/sound_bank.h"
#include "clock/frame_clock.h"
#include "clock/key_input.h"
#include "clock/title_menu.h"
#include "config/settings.h"
#include "dialogs/game_dialogs.h"
#include "game/play_state.h"
#include "game/random.h"
#include "gfx/client_surface.h"
#include "gfx/graphics_sheet.h"
#include "gfx/painting.h"
#include "gfx/play_screen.h"
#include "platform/mixer_gains.h"
#include "platform/regular_file.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "res/window_size.h"
#include "store/high_scores.h"
#include "store/recording.h"

// Stays 0 while the window is created and first shown; OnMoveOrSize invalidates the window only
// once this is set.
int32_t messageLoopStarted = 0;

namespace {

// Holds its own copy of the path, so the text given to setDataDirectory need not outlive the call.
std::string dataDir = ".";

struct SheetPrefetch {
    std::thread thread;
    std::string path;
    std::vector<uint8_t> bytes;
    // Joined at an exit before the window was made, where a joinable thread would terminate.
    ~SheetPrefetch() {
        if (thread.joinable()) thread.join();
    }
};
SheetPrefetch prefetch;

std::string sheetPathIn(const std::string& directory) {
    return directory + "/TVGfx.dat";
}

std::vector<uint8_t> readSheet() {
    std::vector<uint8_t> bytes;
    if (prefetch.thread.joinable()) {
        prefetch.thread.join();
        if (prefetch.path == sheetPathIn(dataDir)) return std::move(prefetch.bytes);
    }
    readRegularFile(sheetPathIn(dataDir).c_str(), kSheetMaxFileSize, bytes);
    return bytes;
}

}  // namespace

void setDataDirectory(const char* directory) {
    dataDir = directory;
}
// The pointer leads into dataDir and may go stale at the next setDataDirectory, so use it at once
// rather than keep it.
const char* dataDirectory() {
    return dataDir.c_str();
}

void prefetchGraphicsSheet(const char* directory) {
    if (prefetch.thread.joinable()) return;
    prefetch.path = sheetPathIn(directory);
    prefetch.bytes.clear();
    prefetch.thread = std::thread(
        [] { readRegularFile(prefetch.path.c_str(), kSheetMaxFileSize, prefetch.bytes); });
}

WindowGeometry computeWindowGeometry(int32_t screenWidth, int32_t screenHeight,
                                     const WindowMetrics& m) {
    WindowGeometry g{};
    const int32_t extraW = 2 * m.frameX;
    const int32_t extraH = 2 * m.frameY + m.caption + m.menu;
    g.width = kStartClientWidth + extraW;
    g.height = kStartClientHeight + extraH;
    g.x = (screenWidth - g.width) / 2;
    g.y = (screenHeight - g.height) / 2 - 10;
    g.minWidth = kMinClientWidth + extraW;
    g.minHeight = kMinClientHeight + extraH;
    g.hasMaxSize = screenWidth > kBoundedScreenWidth;
    g.maxWidth = g.hasMaxSize ? kMaxClientWidth + extraW : 0;
    g.maxHeight = g.hasMaxSize ? kMaxClientHeight + extraH : 0;
    g.maximizeBox = !g.hasMaxSize;
    return g;
}

void syncPlayScreenView() {
    playScreenView.shadows = settings.shadows;
    playScreenView.backText = settings.backText;
    playScreenView.perfDisplay = settings.perfDisplay;
}

void beforeWindowCreated() {
    messageLoopStarted = 0;
    installShellHooks();
}

void afterWindowShown() {
    windowHost.checkMenuItem(kCmdKeyboard, settings.joystick == 0);
    windowHost.checkMenuItem(kCmdJoystick, settings.joystick != 0);
    showDisplayMenuState();
    checkColourDepth();
    if (settings.quickHelp != 0) {
        quickHelpAtStart = 1;
        const int32_t choice = showQuickHelpDialog();
        if (choice == 1) mainWindowProc(WM_COMMAND, kCmdHelpContents, 0);
        if (choice == 2) mainWindowProc(WM_COMMAND, kCmdHelpPowerUps, 0);
    }
    messageLoopStarted = 1;
}

void checkColourDepth() {
    const int32_t bits = windowHost.colourDepth();
    // Only 1 to 7 bits bring the warning; a depth of 0 or less is passed over in silence. The
    // program carries on after the message either way.
    if (bits > 0 && bits < 8) {
        windowHost.messageBox(
            "Sie betreiben Windows momentan im 16 Farben-Modus.\n\nTovrin unterstützt diesen "
            "Modus nicht!\nWechseln Sie daher in einen Bildschirmmodus mit 256 Farben, bevor Sie "
            "Tovrin starten!",
            "Tovrin", MB_OK | MB_ICONERROR);
    }
}

void onCreate() {
    loadHighScores();
    loadSettings();
    startDisplay();
    setMixerVolumes(settings.effectsVolume, settings.musicVolume);
    if (settings.soundEffects != 0) loadEffects(dataDirectory());
    probeDefaultMidi(dataDirectory());
    syncPlayScreenView();
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    if (LoadGraphicsSheetFromFile(readSheet()) != SheetLoadResult::Loaded)
        windowHost.messageBox("Kann die Datei nicht öffnen!", "Fehler", MB_OK | MB_ICONERROR);
}

bool confirmClose() {
    // The result is kept so that a refusal resumes the game only if this call reported stopping
    // it; a game that was already paused stays paused.
    const bool stopped = setPause(true, false);
    if (gameRunning) {
        const int32_t answer = windowHost.messageBox(
            "Wollen Sie Tovrin während des Spiels beenden?", "Tovrin", MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
            if (stopped) setPause(false, false);
            return false;
        }
    }
    return true;
}

void onDestroy() {
    stopClock();
    if (gameRunning) recordingEnd(GameEnd::Quit);
    if (playback.active) stopWindowPlayback(false);
    saveSettingsAndHighScores();
    if (musicDeviceOpen()) closeMusic();
    windowHost.quit(0);
}

namespace {

void onPaint(bool erase) {
    const SystemColours colours = windowHost.systemColours();
    // Read anew for each paint, so a change of the system's colours shows at the next one. The
    // order is light, highlight, shadow, dark shadow.
    edgePens = {colours.light, colours.highlight, colours.shadow, colours.darkShadow};
    if (erase) fillClientSurface(colours.buttonFace);
    syncPlayScreenView();
    PaintWindow();
}

}  // namespace

int64_t mainWindowProc(uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
        case WM_USER:
            onFrame();
            return 0;
        case WM_CREATE:
            onCreate();
            return 0;
        case MM_MCINOTIFY:
            if (wParam == MCI_NOTIFY_SUCCESSFUL && musicDeviceOpen()) onPlayFinished();
            return 0;
        case WM_PAINT:
            onPaint(wParam != 0);
            return 0;
        case WM_PALETTECHANGED:
        case WM_QUERYNEWPALETTE:
            // The surface is true colour: no palette to realise, whoever changed the system's.
            return 0;
        case WM_SIZE:
        case WM_MOVE:
            OnMoveOrSize(message, wParam, lParam);
            return 0;
        case WM_MENUSELECT:
            setPause(true, true);
            playbackPausedOtherwise();
            return 0;
        case WM_ACTIVATEAPP:
            setPause(true, true);
            if (wParam != 0)
                playbackWindowActivated();
            else
                playbackPausedOtherwise();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
            int32_t sw = 0, sh = 0;
            windowHost.screenSize(&sw, &sh);
            if (info != nullptr) {
                info->minTrackWidth = kMinClientWidth;
                info->minTrackHeight = kMinClientHeight;
                if (sw > kBoundedScreenWidth) {
                    info->maxTrackWidth = kMaxClientWidth;
                    info->maxTrackHeight = kMaxClientHeight;
                }
            }
            return 0;
        }
        case WM_COMMAND:
            onCommand(static_cast<int32_t>(wParam));
            return 0;
        case WM_KEYUP:
            onKeyUp(static_cast<int32_t>(wParam));
            return 0;
        case WM_KEYDOWN:
            if ((lParam & kKeyWasDown) == 0) onKeyDown(static_cast<int32_t>(wParam));
            return 0;
        case WM_CLOSE:
            if (confirmClose()) windowHost.destroyWindow();
            return 0;
        case WM_DESTROY:
            onDestroy();
            return 0;
        case WM_MOUSEMOVE:
            if (!gameRunning) onMouseMove(lParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (!gameRunning) onMouseDown(lParam);
            return 0;
        case WM_LBUTTONUP:
            if (!gameRunning) onMouseUp(lParam);
            return 0;
        default:
            return 0;
    }
}
