// The main window on a real X server (an Xvfb of the test's own): a level plays long enough for
// the field's block to turn round its rows twice, and after many of its frames the window's
// pixels, read back from the server, are the frame the renderer drew. Once through our
// shared-memory path, once with it turned off as the toolkit's switch says, and once on a server
// without MIT-SHM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "config/settings.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/back_buffer.h"
#include "gfx/client_surface.h"
#include "gfx/screen_layout.h"
#include "platform/headless/headless_timer.h"
#include "platform/profile.h"
#include "platform/qt/qt_frame_extents.h"
#include "platform/qt/qt_shm_present.h"
#include "platform/qt/qt_window.h"
#include "platform/surface_host.h"
#include "res/menu_table.h"

namespace fs = std::filesystem;

namespace {

std::string onPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

// An Xvfb on a display nobody else's server holds, for as long as the object lives.
struct Server {
    pid_t pid = -1;
    int number = 0;
    std::string display;
    bool start(bool withShm, const char* size = "1024x768x24") {
        const std::string xvfb = onPath("Xvfb"), xwininfo = onPath("xwininfo");
        if (xvfb.empty() || xwininfo.empty()) return false;
        number = 400 + getpid() % 300;
        while (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
        display = ":" + std::to_string(number);
        pid = fork();
        if (pid == 0) {
            (void)!freopen("/dev/null", "w", stderr);
            if (withShm)
                execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", size, "-nolisten",
                      "tcp", static_cast<char*>(nullptr));
            else
                execl(xvfb.c_str(), "Xvfb", display.c_str(), "-screen", "0", size, "-nolisten",
                      "tcp", "-extension", "MIT-SHM", static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string up = xwininfo + " -display " + display + " -root >/dev/null 2>&1";
        for (int i = 0; i < 100; ++i) {
            if (std::system(up.c_str()) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    ~Server() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// The field as the renderer handed it to the window, in colours, taken at the moment of the copy
// (the side panel draws its pieces in the buffer afterwards).
std::vector<uint32_t> frameDrawn;
SurfaceRect frameRect;

void presentAndKeep(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX, int32_t dstY) {
    frameRect = {dstX, dstY, w, h};
    frameDrawn.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            frameDrawn[static_cast<size_t>(y) * w + x] =
                paletteColour(*bufferPixel(srcX + x, srcY + y));
    copyBufferToWindow(srcX, srcY, w, h, dstX, dstY);
}

// What one comparison found: "" when every pixel of the client is right. In play the field is
// the frame the renderer drew, and the rest the surface as the program painted it. At a zoom
// each of them is a block of zoom x zoom pixels on the screen.
std::string compareWindow(const QWidget* client, bool playing) {
    const int32_t z = windowDC.zoom();
    // Everything put so far has reached the server before it is read back; on the toolkit's
    // own connection the read comes after the toolkit's puts anyway.
    shmPresentWait();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QPoint at = client->mapToGlobal(QPoint(0, 0));
    const int32_t w = z * windowDC.width(), h = z * windowDC.height();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), static_cast<uint16_t>(w),
                      static_cast<uint16_t>(h), ~0u),
        nullptr);
    if (image == nullptr) return "no image from the server";
    const int length = xcb_get_image_data_length(image);
    std::string found;
    if (length != w * h * 4) {
        found = "an image of " + std::to_string(length) + " bytes";
    } else {
        const uint8_t* data = xcb_get_image_data(image);
        const SurfaceRect& f = frameRect;
        int32_t wrong = 0;
        std::string first;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint32_t shown;
                std::memcpy(&shown, data + (static_cast<size_t>(y) * w + x) * 4, 4);
                shown &= 0xFFFFFFu;
                const int32_t lx = x / z, ly = y / z;
                const bool inField =
                    playing && lx >= f.x && lx < f.x + f.w && ly >= f.y && ly < f.y + f.h;
                const uint32_t want =
                    inField ? frameDrawn[static_cast<size_t>(ly - f.y) * f.w + (lx - f.x)]
                            : surfacePixel(lx, ly) & 0xFFFFFFu;
                if (shown == want) continue;
                if (wrong++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "(%d, %d) shows %06X, the frame %06X", x, y,
                                  shown, want);
                    first = text;
                }
            }
        if (wrong > 0) found = std::to_string(wrong) + " pixels wrong, first " + first;
    }
    std::free(image);
    return found;
}

// The child's display, and a settings folder of its own with the lines given.
void useDisplayAndSettings(const std::string& display, const char* folder,
                           const std::string& settingsLines) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const fs::path dir = fs::path(TOVRIN_TEST_TMP) / (folder + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "Quenmar.ini") << "[Tovrin]\nQuickHelp=0\n" << settingsLines;
    setProfileDirectory(dir.string());
    setDataDirectory(TOVRIN_DATA_DIR);
}

// The toolkit's application of one child, with the headless timer. QApplication keeps a reference
// to argc, so the two live together.
struct ScreenApplication {
    int argc = 1;
    char name[15] = "test_qt_screen";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    ScreenApplication() { useHeadlessTimer(); }
};

// In a process of its own (the toolkit is made once per process): the window on `display`, a
// level played frame by frame, and the window read back after many frames. Returns what went
// wrong, one line each; "" when everything held.
std::string playOnScreen(const std::string& display, bool refuseShm, bool wantOwnPath,
                         const std::string& settingsLines, int32_t zoom) {
    if (refuseShm)
        setenv("QT_X11_NO_MITSHM", "1", 1);
    else
        unsetenv("QT_X11_NO_MITSHM");
    useDisplayAndSettings(display, "qt-screen-", settingsLines);

    ScreenApplication app;
    beforeWindowCreated();
    QMainWindow* window = qtCreateMainWindow();
    surfaceHost.presentField = presentAndKeep;
    qtShowMainWindow();
    afterWindowShown();
    for (int i = 0; i < 300 && !window->windowHandle()->isExposed(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QApplication::processEvents();
    std::string failures;
    if (surfaceHost.fieldApart != wantOwnPath)
        failures += std::string("the shared-memory path is ") +
                    (surfaceHost.fieldApart ? "on" : "off") + "\n";
    const QWidget* client = qtGameClient();
    for (int i = 0; i < 50; ++i) {  // a new zoom or fullscreen settles
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (windowDC.zoom() != zoom)
        failures += "the surface is at zoom " + std::to_string(windowDC.zoom()) + "\n";
    if (client->width() != zoom * windowDC.width())
        failures += "the client is " + std::to_string(client->width()) + " wide\n";
    if (const std::string f = compareWindow(client, false); !f.empty())
        failures += "title: " + f + "\n";

    difficulty = 2;
    resetLoadout();
    if (startLevel(0) != LevelStartResult::Started) return failures + "no level\n";
    setPause(false, false);
    std::set<int32_t> scrolls;
    int32_t wraps = 0, compared = 0, comparedTurned = 0;
    int32_t lastTop = windowDC.fieldTop();
    const int32_t rows = screenLayout.visibleHeight;
    frameRect = {};
    for (int32_t frame = 0; frame < 3 * rows && failures.size() < 2000; ++frame) {
        // A few frames of the intro, then Esc skips it, as a player does.
        if (frame == 8) mainWindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
        if (frame == 9) mainWindowProc(WM_KEYUP, VK_ESCAPE, 0);
        if (play.levelRunning && !ship.dying) {  // kept alive: no dialog ends the level
            ship.protection = std::max(ship.protection, 1000);
            ship.collectWhileProtected = 1;
        }
        headlessTimerTick(settings.gameSpeedUT);
        QApplication::processEvents();
        if (frameRect.w == 0) continue;  // no frame drawn yet
        const int32_t top = windowDC.fieldTop();
        if (top > lastTop) ++wraps;
        lastTop = top;
        // The scroll offsets that meet the background's band ends, the first frames after each
        // wrap of the block's rows, and every seventh frame besides.
        const int32_t scroll = play.scroll;
        const bool edge = scroll == 0 || scroll == 1 || scroll == 31;
        if (edge || top >= rows - 3 || frame % 7 == 0) {
            ++compared;
            if (edge) scrolls.insert(scroll);
            if (top != 0) ++comparedTurned;
            if (const std::string f = compareWindow(client, true); !f.empty())
                failures += "frame " + std::to_string(frame) + " (scroll " +
                            std::to_string(scroll) + ", block row " + std::to_string(top) +
                            "): " + f + "\n";
        }
    }
    if (wantOwnPath && wraps < 2)
        failures += "the block's rows wrapped " + std::to_string(wraps) + " times\n";
    if (scrolls.size() != 3) failures += "not every scroll offset was compared\n";
    if (wantOwnPath && comparedTurned == 0) failures += "no frame compared with turned rows\n";
    if (compared < 50) failures += "only " + std::to_string(compared) + " frames compared\n";
    return failures;
}

// The minimum and maximum sizes of the top-level window's WM_NORMAL_HINTS, as the window
// manager reads them: "min WxH max WxH".
std::string sizeHints(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_NORMAL_HINTS,
                         XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    if (r == nullptr) return "no hints";
    std::string text = "no hints";
    if (xcb_get_property_value_length(r) >= 9 * 4) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        text = "min " + std::to_string(v[5]) + "x" + std::to_string(v[6]) + " max " +
               std::to_string(v[7]) + "x" + std::to_string(v[8]);
    }
    std::free(r);
    return text;
}

void settle(int rounds = 30) {
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// In a process of its own: the zoom from the menu doubles the size hints, and fullscreen on and
// off brings the window back to its size and place.
std::string zoomAndFullscreen(const std::string& display) {
    useDisplayAndSettings(display, "qt-zoom-", "");
    ScreenApplication app;
    beforeWindowCreated();
    QMainWindow* window = qtCreateMainWindow();
    qtShowMainWindow();
    afterWindowShown();
    settle();
    std::string failures;
    const std::string at1 = sizeHints(window);
    const QSize client1 = qtGameClient()->size();
    mainWindowProc(WM_COMMAND, kCmdZoom1 + 1, 0);
    settle();
    const std::string at2 = sizeHints(window);
    // 535 x 358 and 600 x 500 with the menu bar, all twice over.
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    if (std::sscanf(at1.c_str(), "min %dx%d max %dx%d", &minW, &minH, &maxW, &maxH) != 4)
        return "at 1x: " + at1 + "\n";
    const std::string want = "min " + std::to_string(2 * minW) + "x" + std::to_string(2 * minH) +
                             " max " + std::to_string(2 * maxW) + "x" + std::to_string(2 * maxH);
    if (at2 != want) failures += "at 2x: " + at2 + ", not " + want + " (1x: " + at1 + ")\n";
    if (minW != 535) failures += "at 1x: " + at1 + "\n";
    if (qtGameClient()->size() != 2 * client1)
        failures += "the client at 2x is " + std::to_string(qtGameClient()->width()) + " wide\n";

    const QRect before = window->geometry();
    mainWindowProc(WM_COMMAND, kCmdFullscreen, 0);
    settle();
    if (window->geometry() != window->screen()->geometry())
        failures += "fullscreen is not the screen\n";
    mainWindowProc(WM_COMMAND, kCmdFullscreen, 0);
    settle();
    const auto describe = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    if (window->geometry() != before)
        failures += "after fullscreen the window is at " + describe(window->geometry()) +
                    ", before at " + describe(before) + "\n";
    if (sizeHints(window) != at2) failures += "after fullscreen: " + sizeHints(window) + "\n";
    if (windowDC.zoom() != 2) failures += "after fullscreen the zoom is not 2\n";
    return failures;
}

struct Mode {
    const char* name;
    bool serverShm;  // the server offers MIT-SHM
    bool refuseShm;  // QT_X11_NO_MITSHM=1
    bool ownPath;    // our shared-memory path is expected on
    const char* screen = "1024x768x24";
    const char* settingsLines = "";
    int32_t zoom = 1;  // what the window must show
};

class QtScreen : public testing::TestWithParam<Mode> {};

// Runs `play` in a child of its own (a QApplication per display) and expects it to find no
// failure; what it found comes back through a pipe.
void expectNoFailures(Server& server, const std::function<std::string()>& play) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        const std::string failures = play();
        (void)!write(out[1], failures.data(), failures.size());
        close(out[1]);
        server.pid = -1;  // the parent's to end
        _exit(0);
    }
    close(out[1]);
    std::string failures;
    char chunk[4096];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) failures.append(chunk, n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(failures, "");
}

// In a process of its own: what waits for the first picture (the window icon) runs once, and
// only when the server already shows the title screen, even if nothing ever paints again.
int afterPaintCalls = 0;
std::string afterPaintSeen = "not run";
std::string afterFirstPaint(const std::string& display) {
    useDisplayAndSettings(display, "qt-first-paint-", "");
    ScreenApplication app;
    beforeWindowCreated();
    qtCreateMainWindow();
    qtAfterFirstPaint([] {
        ++afterPaintCalls;
        afterPaintSeen = compareWindow(qtGameClient(), false);
    });
    qtShowMainWindow();
    afterWindowShown();
    settle(100);  // past the half second after which it would run without a paint
    std::string failures;
    if (afterPaintCalls != 1) failures += "ran " + std::to_string(afterPaintCalls) + " times\n";
    if (!afterPaintSeen.empty()) failures += "ran before the title was shown: " + afterPaintSeen;
    return failures;
}

// A window manager of the test's own: it says it tells frames before windows are shown
// (_NET_SUPPORTED) and, when it `answers`, sets the frame it was given on each window that asks.
// It redirects nothing, so every window maps as the program asks.
struct FrameTeller {
    xcb_connection_t* c = nullptr;
    std::thread thread;
    std::atomic<bool> quit{false};

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r != nullptr ? r->atom : 0;
        std::free(r);
        return a;
    }

    bool start(const std::string& display, bool answers, const uint32_t (&frame)[4]) {
        c = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c) != 0) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM,
                            32, 1, &request);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        const std::array<uint32_t, 4> told = {frame[0], frame[1], frame[2], frame[3]};
        thread = std::thread([this, answers, request, extents, told] {
            while (!quit) {
                xcb_generic_event_t* e = xcb_poll_for_event(c);
                if (e == nullptr) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE && m->type == request &&
                    answers) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m->window, extents,
                                        XCB_ATOM_CARDINAL, 32, 4, told.data());
                    xcb_flush(c);
                }
                std::free(e);
            }
        });
        return true;
    }
    ~FrameTeller() {
        quit = true;
        if (thread.joinable()) thread.join();
        if (c != nullptr) xcb_disconnect(c);
    }
};

enum class Manager { None, Answering, Silent };

// In a process of its own: the frame the manager tells (left, right, top, bottom, as the
// property has them), asked for a plain window and for the main window, which places the whole
// frame in the middle of the screen, 10 pixels above it; and a window counts as on the screen
// only once it is mapped.
std::string frameOnScreen(const std::string& display, Manager manager, const QMargins& wanted) {
    FrameTeller teller;
    const uint32_t frame[4] = {3, 4, 22, 5};
    if (manager != Manager::None && !teller.start(display, manager == Manager::Answering, frame))
        return "no connection for the window manager\n";
    useDisplayAndSettings(display, "qt-frame-", "");
    ScreenApplication app;
    std::string failures;
    const auto text = [](const QMargins& m) {
        return std::to_string(m.left()) + " " + std::to_string(m.top()) + " " +
               std::to_string(m.right()) + " " + std::to_string(m.bottom());
    };
    QWidget plain;
    qtAskFrameExtents(&plain);
    const QMargins told = qtFrameExtentsAnswer();
    if (told != wanted) failures += "a plain window was told " + text(told) + "\n";
    if (qtWindowViewable(&plain)) failures += "a window not shown counts as on the screen\n";

    beforeWindowCreated();
    QMainWindow* window = qtCreateMainWindow();
    const QRect inner = window->geometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int outerW = inner.width() + wanted.left() + wanted.right();
    const int outerH = inner.height() + wanted.top() + wanted.bottom();
    const QPoint expected((screen.width() - outerW) / 2 + wanted.left(),
                          (screen.height() - outerH) / 2 - 10 + wanted.top());
    if (inner.topLeft() != expected)
        failures += "the main window at " + std::to_string(inner.x()) + ", " +
                    std::to_string(inner.y()) + " instead of " + std::to_string(expected.x()) +
                    ", " + std::to_string(expected.y()) + "\n";
    qtShowMainWindow();
    settle(10);
    if (!qtWindowViewable(window)) failures += "the shown main window is not on the screen\n";
    return failures;
}

struct FrameCase {
    const char* name;
    Manager manager;
    QMargins wanted;
};

class QtFrameExtents : public testing::TestWithParam<FrameCase> {};

TEST_P(QtFrameExtents, TheWindowIsPlacedWithTheFrameTheManagerTells) {
    const FrameCase& f = GetParam();
    Server server;
    if (!server.start(true, "1280x1024x24")) GTEST_SKIP() << "no Xvfb or xwininfo";
    expectNoFailures(server, [&] { return frameOnScreen(server.display, f.manager, f.wanted); });
}

INSTANTIATE_TEST_SUITE_P(
    Managers, QtFrameExtents,
    testing::Values(FrameCase{"Answering", Manager::Answering, QMargins(3, 22, 4, 5)},
                    // Half a second without an answer: no frame, as without a manager.
                    FrameCase{"Silent", Manager::Silent, QMargins()},
                    FrameCase{"None", Manager::None, QMargins()}),
    [](const testing::TestParamInfo<FrameCase>& i) { return std::string(i.param.name); });

TEST(QtScreenStart, WhatWaitsForTheFirstPictureRunsOnceItIsShown) {
    Server server;
    if (!server.start(true, "1280x1024x24")) GTEST_SKIP() << "no Xvfb or xwininfo";
    expectNoFailures(server, [&] { return afterFirstPaint(server.display); });
}

TEST_P(QtScreen, TheWindowShowsTheRenderersFramePixelForPixel) {
    const Mode m = GetParam();
    Server server;
    if (!server.start(m.serverShm, m.screen)) GTEST_SKIP() << "no Xvfb or xwininfo";
    expectNoFailures(server, [&] {
        return playOnScreen(server.display, m.refuseShm, m.ownPath, m.settingsLines, m.zoom);
    });
}

TEST(QtScreenZoom, SizeHintsDoubleAt2xAndFullscreenComesBackToTheWindow) {
    Server server;
    if (!server.start(true, "1920x1080x24")) GTEST_SKIP() << "no Xvfb or xwininfo";
    expectNoFailures(server, [&] { return zoomAndFullscreen(server.display); });
}

INSTANTIATE_TEST_SUITE_P(
    Paths, QtScreen,
    testing::Values(Mode{"SharedMemory", true, false, true},
                    Mode{"SharedMemoryRefused", true, true, false},
                    Mode{"ServerWithoutSharedMemory", false, false, false},
                    Mode{"SharedMemoryAtZoom2", true, false, true, "1920x1080x24", "Zoom=2\n", 2},
                    Mode{"ToolkitAtZoom2", true, true, false, "1920x1080x24", "Zoom=2\n", 2},
                    // 1200 x 1000 and the menu bar fit 1080 lines at 2x
                    Mode{"FullscreenAtZoom2", true, false, true, "1920x1080x24", "Fullscreen=1\n",
                         2}),
    [](const testing::TestParamInfo<Mode>& i) { return i.param.name; });

}  // namespace
