// The real main window on Qt's offscreen platform: the menu bar as the table gives it, the
// window's size limits, and how keys and menu choices reach the window procedure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "clock/frame_clock.h"
#include "clock/key_input.h"
#include "config/settings.h"
#include "game/controls.h"
#include "game/game_step.h"
#include "game/level_start.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "gfx/client_surface.h"
#include "platform/headless/headless_timer.h"
#include "platform/profile.h"
#include "platform/qt/qt_window.h"
#include "platform/window_host.h"

namespace fs = std::filesystem;

namespace {

// One window for the whole suite, made in SetUpTestSuite. The tests share it and the game's
// globals, so each leaves them in the state the next one expects.
QMainWindow* window = nullptr;

// One line per entry: "text" for items (with "(grey)" and "(check)"), "-" for separators,
// "> text" for a submenu and its items indented.
std::vector<std::string> describe(const QMenu* menu, const std::string& indent = "") {
    std::vector<std::string> lines;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines.push_back(indent + "-");
        } else if (a->menu() != nullptr) {
            lines.push_back(indent + "> " + a->text().toStdString());
            // A submenu is described by the same function with two more spaces of indent, so its
            // items follow their heading: "> &Eingabegerät", then "  &Tastatur (checked)".
            for (const std::string& l : describe(a->menu(), indent + "  ")) lines.push_back(l);
        } else {
            std::string line = indent + a->text().toStdString();
            // The marks are added in a fixed order, grey before check, and the expected lists must
            // be written the same way.
            if (!a->isEnabled()) line += " (grey)";
            if (a->isCheckable()) line += a->isChecked() ? " (checked)" : " (check)";
            lines.push_back(line);
        }
    }
    return lines;
}

// The index is the place in the menu bar: 0 is &Spiel, 1 is &Optionen, 2 is &Hilfe. at() asserts
// on a wrong index in debug builds.
QMenu* popup(int index) {
    return window->menuBar()->actions().at(index)->menu();
}

// The search goes down through all levels, so items inside a submenu such as &Joystick are found
// too. The text must match whole, with its & and accents; otherwise the result is null.
QAction* item(const char* text) {
    for (QAction* a : window->menuBar()->findChildren<QAction*>())
        if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
}

void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false) {
    QKeyEvent e(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(qtGameClient(), &e);
}

class QtWindow : public ::testing::Test {
protected:
    // Runs once, before the first test. The folder is emptied so that settings from an earlier run
    // have no say, and the profile, the data folder and the timer are in place before the start-up
    // calls. Those follow in program order: before creation, create, show, after showing.
    static void SetUpTestSuite() {
        const fs::path dir = fs::path(TOVRIN_TEST_TMP) / "qt-window";
        fs::remove_all(dir);
        fs::create_directories(dir);
        setProfileDirectory(dir.string());
        writePrivateProfileString("Tovrin", "QuickHelp", "0", "Quenmar.ini");
        setDataDirectory(TOVRIN_DATA_DIR);
        useHeadlessTimer();
        beforeWindowCreated();
        window = qtCreateMainWindow();
        qtShowMainWindow();
        afterWindowShown();
    }
};

TEST_F(QtWindow, MenuBarFollowsTheMenuTable) {
    ASSERT_EQ(window->menuBar()->actions().size(), 3);
    EXPECT_EQ(window->menuBar()->actions()[0]->text().toStdString(), "&Spiel");
    EXPECT_EQ(window->menuBar()->actions()[1]->text().toStdString(), "&Optionen");
    EXPECT_EQ(window->menuBar()->actions()[2]->text().toStdString(), "&Hilfe");
    const std::vector<std::string> game = {"&Neu",
                                           "Le&vel neu starten (grey)",
                                           "Spielstand &laden ...",
                                           "Spielstand &speichern ... (grey)",
                                           "-",
                                           "&Schummeltricks ...",
                                           "-",
                                           "&Bestenliste ...",
                                           "-",
                                           "Be&enden"};
    EXPECT_EQ(describe(popup(0)), game);
    const std::vector<std::string> options = {"> &Eingabegerät",
                                              "  &Tastatur (checked)",
                                              "  &Joystick (check)",
                                              "&Geschwindigkeit ...",
                                              "-",
                                              "S&oundeffekte ...",
                                              "&Musik ...",
                                              "&Lautstärke ...",
                                              "-",
                                              "Fenster &zentrieren",
                                              "-",
                                              "&Vollbild\tF11 (check)",
                                              "> &Vergrößerung",
                                              "  &1× (checked)",
                                              "  &2× (grey) (check)",
                                              "  &3× (grey) (check)",
                                              "  &4× (grey) (check)"};
    EXPECT_EQ(describe(popup(1)), options);
    const std::vector<std::string> help = {
        "&Inhalt", "Beschreibung der &Power-Ups", "&Hilfe verwenden", "-", "&Kurzinfo ...",
        "-",       "Info über &Tovrin ..."};
    EXPECT_EQ(describe(popup(2)), help);
    EXPECT_EQ(window->windowTitle().toStdString(), "Tovrin");
}

TEST_F(QtWindow, ClientAreaHasTheGameSizeAndTheTopLevelWindowItsLimits) {
    const QWidget* client = qtGameClient();
    EXPECT_EQ(client->width(), 542);
    EXPECT_EQ(client->height(), 388);
    ASSERT_TRUE(windowDC.exists());
    EXPECT_EQ(windowDC.width(), 542);
    // The limits are the native window's own (what becomes the window manager's size hints):
    // client plus menu bar. The offscreen screen is wider than 640 pixels: a largest size and
    // no maximise button.
    const int menu = window->menuBar()->height();
    ASSERT_GT(menu, 0);
    EXPECT_EQ(window->height(), 388 + menu);
    const QWindow* native = window->windowHandle();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->minimumSize(), QSize(535, 358 + menu));
    EXPECT_EQ(native->maximumSize(), QSize(600, 500 + menu));
    EXPECT_FALSE(native->flags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(QtWindow, TheWindowShowsTheSurfacePixelForPixel) {
    // The paint hands the surface over as it is: every pixel on screen is the surface's colour.
    windowHost.invalidate(true);
    windowHost.updateWindow();
    const QImage shown = qtGameClient()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(windowDC.exists());
    ASSERT_EQ(shown.size(), QSize(windowDC.width(), windowDC.height()));
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFFu) != (surfacePixel(x, y) & 0xFFFFFFu)) ++wrong;
    EXPECT_EQ(wrong, 0);
    // And the surface is opaque, so nothing below shows through.
    EXPECT_EQ(windowDC.pixels()[0] & 0xFF000000u, 0xFF000000u);
}

TEST_F(QtWindow, MenuChoiceRunsItsCommandOnceTheMenuHasClosed) {
    QAction* joystick = item("&Joystick");
    QAction* keyboard = item("&Tastatur");
    ASSERT_NE(joystick, nullptr);
    // trigger() does what choosing the item does, without opening the menu.
    joystick->trigger();
    // Posted, not run inside the menu: nothing has changed yet.
    EXPECT_EQ(settings.joystick, 0);
    // Qt flips the tick of a checkable action by itself when it is triggered. The tick has to
    // follow the setting instead, so it stays off until the command has run.
    EXPECT_FALSE(joystick->isChecked());
    QApplication::processEvents();
    EXPECT_EQ(settings.joystick, 1);
    EXPECT_TRUE(joystick->isChecked());
    EXPECT_FALSE(keyboard->isChecked());
    // The way back is checked too, and it leaves the shared settings on the keyboard for the tests
    // that follow.
    keyboard->trigger();
    QApplication::processEvents();
    EXPECT_EQ(settings.joystick, 0);
    EXPECT_TRUE(keyboard->isChecked());
}

// Counts the key events a widget is handed.
struct KeyCounter : QObject {
    // The filter returns false, so it only watches. A filter installed last on an object runs
    // first, so a count of 0 means the key was dropped before it was delivered to the widget at
    // all.
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride)
            ++keys;
        return false;
    }
};

TEST_F(QtWindow, AutoRepeatedKeysAreDroppedBeforeTheWindowsWidgetsSeeThem) {
    KeyCounter counter;
    qtGameClient()->installEventFilter(&counter);
    struct Case {
        QEvent::Type type;
        bool autoRepeat;
        bool reaches;  // the widget sees it (a press also as its shortcut override)
    };
    for (Case c : {Case{QEvent::ShortcutOverride, true, false}, Case{QEvent::KeyPress, true, false},
                   Case{QEvent::KeyRelease, true, false}, Case{QEvent::KeyPress, false, true}}) {
        counter.keys = 0;
        QKeyEvent e(c.type, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"), c.autoRepeat);
        QApplication::sendEvent(qtGameClient(), &e);
        EXPECT_EQ(counter.keys > 0, c.reaches) << c.type << " repeat " << c.autoRepeat;
    }
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QApplication::sendEvent(qtGameClient(), &up);
    qtGameClient()->removeEventFilter(&counter);
    // Another window keeps its repeats (a held arrow key in a dialog's slider).
    QWidget other;
    KeyCounter otherCounter;
    other.installEventFilter(&otherCounter);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&other, &repeat);
    EXPECT_GT(otherCounter.keys, 0);
}

TEST_F(QtWindow, KeysReachTheGameWithoutAutoRepeat) {
    // The keys are tried in a running level. Each step is asserted, because the key states would
    // tell nothing if the level had not started or the pause had stayed on.
    resetLoadout();
    ASSERT_EQ(startLevel(0), LevelStartResult::Started);
    ASSERT_TRUE(setPause(false, false));
    EXPECT_TRUE(item("Le&vel neu starten")->isEnabled());

    // The order matters: press, a step that sees the key, the release marked as a repeat, then the
    // real one. Only the last may clear the key, or a held arrow would stutter under X11.
    sendKey(QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(keyState.left, 1);
    keysSeenByStep();  // held over a step: the key-up lets go at once
    sendKey(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, true);  // X11's repeat pair
    EXPECT_EQ(keyState.left, 1);
    sendKey(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(keyState.left, 0);

    // Qt reports the same key code for both 8 keys; the modifier says that this one is on the
    // number pad.
    sendKey(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(keyState.up, 1);
    sendKey(QEvent::KeyRelease, Qt::Key_8, Qt::KeypadModifier);
    sendKey(QEvent::KeyPress, Qt::Key_X);
    EXPECT_EQ(keyState.down, 1);
    sendKey(QEvent::KeyRelease, Qt::Key_X);

    sendKey(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(keyState.fire, 1);
    keyState.fire = 0;  // as a shot uses the press up
    // The key is still held down. If its repeat counted as a press, fire would be 1 again without
    // the player having let go.
    sendKey(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(keyState.fire, 0);
    sendKey(QEvent::KeyRelease, Qt::Key_Space);

    // F3 pauses and shows the indicator; P then ends the same pause.
    sendKey(QEvent::KeyPress, Qt::Key_F3);
    EXPECT_EQ(gameClock.paused, 1);
    EXPECT_EQ(gameClock.pauseIndicator, 1);
    sendKey(QEvent::KeyPress, Qt::Key_P);
    EXPECT_EQ(gameClock.paused, 0);

    // Done: back to the title screen without a question.
    setPause(true, false);
    // The next test asserts that no game is running, so the level must not be left open.
    stopGame();
    EXPECT_FALSE(item("Le&vel neu starten")->isEnabled());
}

void typeInto(QWidget* target, int key, const char* text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(target, &release);
}

// "&Spiel": "Spielstand &speichern ..." (greyed on the title screen) and "&Schummeltricks ..."
// share the S.
TEST_F(QtWindow, MnemonicOfOneEnabledItemChoosesItAndSharedOnesTakeTurns) {
    QMenu* game = popup(0);
    QAction* save = item("Spielstand &speichern ...");
    QAction* cheats = item("&Schummeltricks ...");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(cheats, nullptr);
    std::vector<QAction*> triggered;
    QObject::connect(game, &QMenu::triggered, [&](QAction* a) { triggered.push_back(a); });
    struct Case {
        bool saveEnabled;
        int presses;
        std::vector<QAction*> triggered;
        QAction* active;  // where the selection stands after the presses
    };
    const Case cases[] = {
        {false, 1, {cheats}, nullptr},
        {true, 1, {}, save},
        {true, 2, {}, cheats},
        {true, 3, {}, save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saveEnabled << " " << c.presses);
        save->setEnabled(c.saveEnabled);
        triggered.clear();
        game->popup(window->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        for (int i = 0; i < c.presses && game->isVisible(); ++i) typeInto(game, Qt::Key_S, "s");
        EXPECT_EQ(triggered, c.triggered);
        if (c.active != nullptr) {
            EXPECT_EQ(game->activeAction(), c.active);
        }
        EXPECT_EQ(game->isVisible(), c.active != nullptr);
        game->hide();
        // The chosen command was posted; it must not run here.
        QCoreApplication::removePostedEvents(window, QEvent::User + 1);
        QApplication::processEvents();
    }
    save->setEnabled(false);
}

// After a menu closes (Esc, a click outside), the keys go to the game again: P and F3 pause
// and resume, whichever widget held the keyboard for the menu.
TEST_F(QtWindow, KeyboardComesBackToTheGameAfterAMenu) {
    QMenu* options = popup(1);
    window->activateWindow();
    window->menuBar()->setFocus(Qt::ShortcutFocusReason);  // where Alt and Esc leave it
    options->popup(window->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    typeInto(options, Qt::Key_Escape, "");
    QApplication::processEvents();
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), qtGameClient());
}

// After a modal window the field has the keys, wherever they were before it opened.
TEST_F(QtWindow, KeyboardComesBackToTheGameAfterAModalWindow) {
    window->activateWindow();
    window->menuBar()->setFocus(Qt::ShortcutFocusReason);
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) b->click();
    });
    EXPECT_EQ(windowHost.messageBox("Kann die Datei nicht öffnen!", "Fehler", MB_OK | MB_ICONERROR),
              IDOK);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), qtGameClient());
}

// Stays last in the suite, because it closes the window the other tests use. It also needs the
// title screen, which the first line asserts.
TEST_F(QtWindow, ClosingOnTheTitleScreenWritesTheSettings) {
    ASSERT_EQ(gameRunning, 0);
    settings.shadows = 0;
    window->close();
    // The default of -1 tells an entry that was never written from the 0 that is expected.
    EXPECT_EQ(getPrivateProfileInt("Tovrin", "Shadows", -1, "Quenmar.ini"), 0);
    EXPECT_TRUE(window->isHidden());
}

}  // namespace

// QApplication takes Qt's own options, such as -platform, out of the arguments first; GoogleTest
// then reads what is left.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
