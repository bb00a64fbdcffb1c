#include "platform/qt/qt_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <cstring>

#include "app/display_commands.h"
#include "app/main_window.h"
#include "gfx/client_surface.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_frame_extents.h"
#include "platform/qt/qt_key_gate.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_shm_present.h"
#include "platform/surface_host.h"
#include "platform/window_host.h"
#include "res/menu_table.h"
#include "res/window_size.h"

namespace {

constexpr QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::User + 1);

struct PostedMessageEvent : QEvent {
    PostedMessageEvent(uint32_t m, WParam w, LParam l)
        : QEvent(kPostedMessageEvent), message(m), wParam(w), lParam(l) {}
    uint32_t message;
    WParam wParam;
    LParam lParam;
};

// The window system gives the keys' places (X keycodes) as well as their symbols.
bool keysByPlace = false;

int32_t virtualKey(const QKeyEvent* e) {
    return qtVirtualKey(e, keysByPlace);
}

int zoom = 1;  // the window's, in fullscreen the screen's
bool fullscreen = false;
QSize clientMin(0, 0);  // the smallest client the layout counts on, in its own pixels

// A rectangle of the widget in the client's own pixels: every pixel it touches.
QRect unzoomed(const QRect& r) {
    const int x0 = r.left() / zoom, y0 = r.top() / zoom;
    const int x1 = (r.right() + zoom) / zoom, y1 = (r.bottom() + zoom) / zoom;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}
QRect zoomed(const QRect& r) {
    return QRect(r.x() * zoom, r.y() * zoom, r.width() * zoom, r.height() * zoom);
}
QPoint unzoomed(const QPoint& p) {
    return QPoint(p.x() / zoom, p.y() / zoom);
}

void (*afterFirstPaint)() = nullptr;
bool firstPictureShown = false;
QEventLoop* firstPictureWait = nullptr;  // qtShowMainWindow's, until the first picture is shown
// The longest a start waits for the window's first picture before it goes on.
constexpr int kFirstPictureWaitMs = 200;

void runAfterFirstPaint() {
    void (*then)() = afterFirstPaint;
    afterFirstPaint = nullptr;
    if (!then) return;
    // The paint may still wait in the toolkit's buffer for the server.
    QGuiApplication::sync();
    then();
}

class ClientWidget : public QWidget {
public:
    ClientWidget() {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    bool invalid = true;
    bool erase = true;
    bool painting = false;
    bool sizeSent = false;
    bool onScreen = false;  // shown by qt_shm_present, not through the backing store

    // On a local X server the client is a window of its own that we fill ourselves.
    void paintOnScreen() {
        onScreen = true;
        // Only the client becomes a window of its own: the frame around it and the menu bar
        // beside it stay drawn by the toolkit into the top-level window (two server windows
        // fewer to make and map at the start).
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // Runs the program's paint if anything is invalid; true when it did.
    bool paintNow() {
        if (!invalid) return false;
        const bool eraseNow = erase;
        invalid = false;
        erase = false;
        painting = true;
        mainWindowProc(WM_PAINT, eraseNow ? 1 : 0, 0);
        painting = false;
        return true;
    }

    // Puts a rectangle of the surface on the window; false when the server stopped taking our
    // images, which hands the client back to the toolkit's way for good.
    bool presentOnScreen(const QRect& r) {  // in the client's own pixels
        if (shmPresentRect(static_cast<uint32_t>(winId()), r.x(), r.y(), r.width(), r.height()))
            return true;
        shmPresentClose();
        onScreen = false;
        setAttribute(Qt::WA_PaintOnScreen, false);
        update();
        return false;
    }

    QPaintEngine* paintEngine() const override {
        return onScreen ? nullptr : QWidget::paintEngine();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // After this paint has been handed to the server: what waits for the first picture.
        if (!firstPictureShown && qtWindowViewable(window())) {
            firstPictureShown = true;
            if (afterFirstPaint) QTimer::singleShot(0, this, runAfterFirstPaint);
            if (firstPictureWait != nullptr) firstPictureWait->quit();
        }
        paintNow();
        if (!windowDC.exists()) return;
        if (onScreen) {
            for (const QRect& r : e->region())
                if (!presentOnScreen(unzoomed(r))) return;
            return;
        }
        // In memory every pixel is a zoom x zoom block already: drawn one to one.
        // The surface's pixels carry the opaque alpha bits already: shown as they are, with no
        // copy or conversion of ours on the way.
        const int z = windowDC.zoom();
        const QRect r = unzoomed(e->rect());
        SurfacePiece pieces[kMostSurfacePieces];
        const int32_t n = surfacePieces({r.x(), r.y(), r.width(), r.height()}, pieces);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (int32_t i = 0; i < n; ++i) {
            const SurfacePiece& piece = pieces[i];
            const SurfaceImage block = windowDC.image(piece.block);
            const QImage image(reinterpret_cast<const uchar*>(block.data), block.width,
                               block.height, block.width * 4, QImage::Format_RGB32);
            const QRect to(z * piece.client.x, z * piece.client.y, z * piece.client.w,
                           z * piece.client.h);
            p.drawImage(to, image,
                        QRect(z * piece.blockX, z * piece.blockY, to.width(), to.height()));
        }
    }

    void resizeEvent(QResizeEvent*) override { sendSize(); }

    // F11 and Alt+Enter toggle fullscreen; Esc never does, it belongs to the game.
    static bool isFullscreenKey(const QKeyEvent* e) {
        const bool altEnter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                              (e->modifiers() & Qt::AltModifier) != 0;
        return e->key() == Qt::Key_F11 || altEnter;
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (isFullscreenKey(e)) {
            if (!e->isAutoRepeat()) windowHost.postMessage(WM_COMMAND, kCmdFullscreen, 0);
            return;
        }
        const int32_t vk = virtualKey(e);
        if (vk == 0) return QWidget::keyPressEvent(e);
        mainWindowProc(WM_KEYDOWN, static_cast<WParam>(vk), e->isAutoRepeat() ? kKeyWasDown : 0);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (isFullscreenKey(e)) return;
        const int32_t vk = virtualKey(e);
        if (vk == 0) return QWidget::keyReleaseEvent(e);
        if (e->isAutoRepeat()) return;  // a held key sends no key-up until it is let go
        mainWindowProc(WM_KEYUP, static_cast<WParam>(vk), 0);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        pointerMoved();
        const QPoint p = unzoomed(e->position().toPoint());
        mainWindowProc(WM_MOUSEMOVE, 0, makeLParam(p.x(), p.y()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        pointerMoved();
        if (e->button() != Qt::LeftButton) return;
        const QPoint p = unzoomed(e->position().toPoint());
        mainWindowProc(WM_LBUTTONDOWN, 0, makeLParam(p.x(), p.y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const QPoint p = unzoomed(e->position().toPoint());
        mainWindowProc(WM_LBUTTONUP, 0, makeLParam(p.x(), p.y()));
    }
    // Tab must reach the game as nothing, not move the focus away from the field.
    bool focusNextPrevChild(bool) override { return false; }

public:
    QTimer* pointerIdle = nullptr;
    // In fullscreen the pointer hides after two seconds without motion over the game.
    void pointerMoved() {
        if (cursor().shape() == Qt::BlankCursor) unsetCursor();
        if (fullscreen) pointerIdle->start();
    }

    // Shows a rectangle of the surface that a frame changed (in the client's own pixels). On
    // screen, with nothing of the program's own paint outstanding, it goes straight to the server:
    // the toolkit's repaint would come to the same put after its own bookkeeping.
    void showFrame(const QRect& r) {
        if (onScreen && !invalid && windowDC.exists()) {
            presentOnScreen(r);
            return;
        }
        repaint(zoomed(r));
    }

    void sendSize() {
        const QWidget* top = window();
        if (top->isMinimized()) return;
        const WParam type = top->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        sizeSent = true;
        // The client's own size; while a new zoom's resize is on its way, never outside the
        // limits the layout counts on.
        const int w = std::max(width() / zoom, clientMin.width());
        const int h = std::max(height() / zoom, clientMin.height());
        mainWindowProc(WM_SIZE, type, makeLParam(w, h));
    }
};

// Round the client: black, seen only in fullscreen, where the client keeps its own size in the
// middle; in the window the client fills it.
class ClientFrame : public QWidget {
public:
    ClientWidget* client = nullptr;
    QSize fixedClient;  // empty: the whole frame

    void placeClient() {
        if (fixedClient.isEmpty()) {
            client->setGeometry(rect());
            return;
        }
        client->setGeometry(QRect(
            QPoint((width() - fixedClient.width()) / 2, (height() - fixedClient.height()) / 2),
            fixedClient));
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeClient(); }
};

class MainWindow : public QMainWindow {
public:
    ClientWidget* client = nullptr;
    ClientFrame* frame = nullptr;
    bool inFrame = false;
    QRect frameChanged;  // what the frame being handled copied to the surface
    QAction* actions[kMenuIdLimit] = {};

protected:
    bool event(QEvent* e) override {
        if (e->type() == kPostedMessageEvent) {
            auto* m = static_cast<PostedMessageEvent*>(e);
            if (m->message != WM_USER) {
                mainWindowProc(m->message, m->wParam, m->lParam);
                return true;
            }
            // A frame paints what it changed before it returns, in one paint, instead of
            // posting an update that needs another turn of the loop.
            inFrame = true;
            qtSetKeyGateDuringPlay(true);
            mainWindowProc(m->message, m->wParam, m->lParam);
            qtSetKeyGateDuringPlay(false);
            inFrame = false;
            if (!frameChanged.isEmpty() && client->isVisible()) client->showFrame(frameChanged);
            frameChanged = QRect();
            return true;
        }
        return QMainWindow::event(e);
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        mainWindowProc(WM_CLOSE, 0, 0);
    }
    void moveEvent(QMoveEvent*) override {
        const QPoint p = client != nullptr ? client->mapToGlobal(QPoint(0, 0)) : pos();
        mainWindowProc(WM_MOVE, 0, makeLParam(p.x(), p.y()));
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && isMinimized())
            mainWindowProc(WM_SIZE, SIZE_MINIMIZED, 0);
        QMainWindow::changeEvent(e);
    }
};

MainWindow* mainWindow = nullptr;
bool destroyed = false;

// A letter chooses the one enabled item it is the mnemonic of at once, even where a greyed item
// has it too; where enabled items share it, each press moves to the next of them. Greyed items
// never take it.
class GameMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::ShiftModifier;
        const QString text = e->text();
        if (mods != Qt::NoModifier || text.size() != 1 || !text[0].isLetterOrNumber())
            return QMenu::keyPressEvent(e);
        const QChar key = text[0].toCaseFolded();
        QAction* first = nullptr;
        QAction* afterCurrent = nullptr;
        bool pastCurrent = false;
        int count = 0;
        for (QAction* a : actions()) {
            if (a == activeAction()) pastCurrent = true;
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (qtMnemonic(a->text()) != key) continue;
            ++count;
            if (first == nullptr) first = a;
            if (pastCurrent && a != activeAction() && afterCurrent == nullptr) afterCurrent = a;
        }
        e->accept();
        if (count == 0) return;
        if (count > 1) {
            setActiveAction(afterCurrent != nullptr ? afterCurrent : first);
            return;
        }
        // The toolkit's own Enter: runs the item, or opens its submenu, closing what it must.
        setActiveAction(first);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&enter);
    }
};

// The game ignores auto-repeated keys; the main window's are dropped as they arrive, before the
// toolkit looks for shortcuts in them or hands them on. Dialogs and menus keep theirs.
class AutoRepeatFilter : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        if (!static_cast<QKeyEvent*>(e)->isAutoRepeat() || mainWindow == nullptr) return false;
        const bool ours =
            target == mainWindow->windowHandle() ||
            (target->isWidgetType() && static_cast<QWidget*>(target)->window() == mainWindow);
        if (!ours) return false;
        e->accept();  // a shortcut override taken: no shortcut is looked for
        return true;
    }
};
// The keyboard comes back to the game after every modal window and menu, with or without a
// window manager (without one, the focus would stay with the closed window, that is nowhere):
// to the modal window still open, else to the field.
void returnFocus() {
    if (mainWindow == nullptr || destroyed || QApplication::activePopupWidget() != nullptr) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->activateWindow();
        return;
    }
    if (!mainWindow->isVisible() || mainWindow->isMinimized()) return;
    mainWindow->activateWindow();
    mainWindow->client->setFocus(Qt::OtherFocusReason);
}

// Watches for modal windows and menus closing; the focus returns once the toolkit is done with
// the closing (the next menu of the bar may be opening in its place).
class FocusReturn : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        if (e->type() != QEvent::Hide || !target->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(target);
        // Only the menu bar's menus: a context menu of the help window leaves the focus there.
        if (w->isWindow() && w != mainWindow && (w->isModal() || dynamic_cast<GameMenu*>(w)))
            QTimer::singleShot(0, mainWindow, returnFocus);
        return false;
    }
};
bool quitRequested = false;
int32_t quitCode = 0;
QMargins placedFrame;  // the frame the first position counted with
QFont baseFont;        // the desktop's, at zoom 1
int baseMenuHeight = 0;
MinMaxInfo baseLimits{};  // the client's, in its own pixels
int windowZoom = 1;       // the window's, kept through fullscreen
QRect windowGeometry;     // where the window was before fullscreen
QPoint placedClient;      // and where that put the client

void buildMenu(MainWindow* w) {
    QMenu* popup = nullptr;
    QMenu* submenu = nullptr;
    for (int32_t i = 0; i < kMainMenuCount; ++i) {
        const MenuEntry& e = kMainMenu[i];
        QMenu* into = submenu != nullptr ? submenu : popup;
        switch (e.kind) {
            case MenuEntryKind::Popup:
                popup = new GameMenu(QString::fromUtf8(e.text), w->menuBar());
                w->menuBar()->addMenu(popup);
                break;
            case MenuEntryKind::PopupEnd:
                popup = nullptr;
                break;
            case MenuEntryKind::SubmenuBegin:
                submenu = new GameMenu(QString::fromUtf8(e.text), popup);
                popup->addMenu(submenu);
                break;
            case MenuEntryKind::SubmenuEnd:
                submenu = nullptr;
                break;
            case MenuEntryKind::Separator:
                into->addSeparator();
                break;
            case MenuEntryKind::Item: {
                QAction* a = into->addAction(QString::fromUtf8(e.text));
                a->setEnabled(!e.grey);
                if (e.id == kCmdKeyboard || e.id == kCmdJoystick || e.id == kCmdFullscreen ||
                    (e.id >= kCmdZoom1 && e.id < kCmdZoom1 + kMostZoom))
                    a->setCheckable(true);
                const int32_t id = e.id;
                // Queued, so the menu has closed before a command opens its dialog.
                QObject::connect(a, &QAction::triggered, w, [id, a] {
                    if (a->isCheckable()) a->setChecked(!a->isChecked());  // the command decides
                    windowHost.postMessage(WM_COMMAND, static_cast<WParam>(id), 0);
                });
                if (id >= 0 && id < kMenuIdLimit) w->actions[id] = a;
                break;
            }
        }
    }
    // Opening a menu or moving over its items pauses the game, like the platform's menu loop.
    for (QMenu* m : w->menuBar()->findChildren<QMenu*>()) {
        QObject::connect(m, &QMenu::aboutToShow, w, [] { mainWindowProc(WM_MENUSELECT, 0, 0); });
        QObject::connect(m, &QMenu::hovered, w,
                         [](QAction*) { mainWindowProc(WM_MENUSELECT, 0, 0); });
    }
}

uint32_t rgb(const QColor& c) {
    return (static_cast<uint32_t>(c.red()) << 16) | (static_cast<uint32_t>(c.green()) << 8) |
           static_cast<uint32_t>(c.blue());
}

QScreen* screenOf() {
    QScreen* s = mainWindow != nullptr ? mainWindow->screen() : nullptr;
    return s != nullptr ? s : QGuiApplication::primaryScreen();
}

// Fonts, menu bar and surface at a zoom. The menu bar is held at a whole multiple of its own
// height, so that the window's limits are exact multiples too.
void applyZoomLook(int z) {
    zoom = z;
    windowDC.setZoom(z);
    QFont f = baseFont;
    if (baseFont.pointSizeF() > 0)
        f.setPointSizeF(baseFont.pointSizeF() * z);
    else
        f.setPixelSize(baseFont.pixelSize() * z);
    QApplication::setFont(f);
    mainWindow->menuBar()->setFixedHeight(baseMenuHeight * z);
}

// The size limits, which go on the top-level window so that they reach the window manager's
// size hints: the client's own at the zoom, with the menu bar.
void applyWindowLimits(int z) {
    const MinMaxInfo& l = baseLimits;
    clientMin = QSize(l.minTrackWidth, l.minTrackHeight);
    mainWindow->setMinimumSize(z * l.minTrackWidth, z * (l.minTrackHeight + baseMenuHeight));
    if (l.maxTrackWidth > 0)
        mainWindow->setMaximumSize(z * l.maxTrackWidth, z * (l.maxTrackHeight + baseMenuHeight));
    else
        mainWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Where the centring rule puts a frame of this size.
QPoint centredFrame(const QSize& outer) {
    const QRect s = screenOf()->geometry();
    return QPoint(s.x() + (s.width() - outer.width()) / 2,
                  s.y() + (s.height() - outer.height()) / 2 - 10);
}

void setWindowZoom(int32_t z) {
    windowZoom = z;
    if (fullscreen || z == zoom) return;
    const QSize client(mainWindow->client->width() / zoom, mainWindow->client->height() / zoom);
    const QRect outer = mainWindow->frameGeometry(), inner = mainWindow->geometry();
    const QMargins f =
        outer == inner ? placedFrame
                       : QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
    applyZoomLook(z);
    applyWindowLimits(z);
    const QSize size(z * client.width(), z * (client.height() + baseMenuHeight));
    const QPoint at = centredFrame(size.grownBy(f));
    mainWindow->setGeometry(QRect(at + QPoint(f.left(), f.top()), size));
}

int32_t largestWindowZoom() {
    const QRect s = screenOf()->availableGeometry();
    const QMargins& f = placedFrame;
    for (int z = 4; z > 1; --z)
        if (z * kStartClientWidth + f.left() + f.right() <= s.width() &&
            z * (kStartClientHeight + baseMenuHeight) + f.top() + f.bottom() <= s.height())
            return z;
    return 1;
}

// Fullscreen shows the largest client the window allows, at the largest zoom that fits the
// screen with the menu bar, on black.
bool setFullscreen(bool on) {
    if (on == fullscreen) return fullscreen;
    ClientFrame* frame = mainWindow->frame;
    if (on) {
        windowGeometry = mainWindow->geometry();
        windowZoom = zoom;
        const QRect s = screenOf()->geometry();
        const int w = baseLimits.maxTrackWidth > 0 ? baseLimits.maxTrackWidth : kStartClientWidth;
        const int h =
            baseLimits.maxTrackHeight > 0 ? baseLimits.maxTrackHeight : kStartClientHeight;
        int z = 4;
        while (z > 1 && (z * w > s.width() || z * (h + baseMenuHeight) > s.height())) --z;
        fullscreen = true;
        applyZoomLook(z);
        clientMin = QSize(w, h);
        mainWindow->setMinimumSize(0, 0);
        mainWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame->fixedClient = QSize(z * w, z * h);
        mainWindow->showFullScreen();
        // Without a window manager nobody else would make it the screen's size.
        mainWindow->setGeometry(s);
        frame->placeClient();
        mainWindow->client->pointerIdle->start();
    } else {
        fullscreen = false;
        mainWindow->client->pointerIdle->stop();
        mainWindow->client->unsetCursor();
        frame->fixedClient = QSize();
        applyZoomLook(windowZoom);
        mainWindow->showNormal();
        applyWindowLimits(windowZoom);
        mainWindow->setGeometry(windowGeometry);
        frame->placeClient();
    }
    mainWindow->client->setFocus();
    return fullscreen;
}

void fillWindowHost() {
    WindowHost& h = windowHost;
    h.resizeClient = [](int32_t w, int32_t hh) {
        if (!fullscreen) mainWindow->resize(zoom * w, zoom * (hh + baseMenuHeight));
    };
    h.invalidate = [](bool erase) {
        ClientWidget* c = mainWindow->client;
        c->invalid = true;
        c->erase = c->erase || erase;
        c->update();
    };
    h.updateWindow = [] {
        ClientWidget* c = mainWindow->client;
        if (c->invalid && !c->painting) {
            if (c->isVisible())
                c->repaint();
            else
                c->paintNow();
        }
    };
    h.postMessage = [](uint32_t message, WParam wParam, LParam lParam) {
        QCoreApplication::postEvent(mainWindow, new PostedMessageEvent(message, wParam, lParam));
    };
    h.setCapture = [] { mainWindow->client->grabMouse(); };
    h.releaseCapture = [] { mainWindow->client->releaseMouse(); };
    h.clientOriginScreenX = [] { return mainWindow->client->mapToGlobal(QPoint(0, 0)).x() / zoom; };
    h.screenSize = [](int32_t* width, int32_t* height) {
        const QRect g = screenOf()->geometry();
        *width = g.width();
        *height = g.height();
    };
    h.windowRect = [] {
        const QRect r = mainWindow->frameGeometry();
        return WindowRect{r.x(), r.y(), r.width(), r.height()};
    };
    h.moveWindow = [](int32_t x, int32_t y) { mainWindow->move(x, y); };
    h.colourDepth = [] { return static_cast<int32_t>(screenOf()->depth()); };
    h.systemColours = [] {
        const QPalette p = QApplication::palette();
        return SystemColours{rgb(p.color(QPalette::Midlight)), rgb(p.color(QPalette::Light)),
                             rgb(p.color(QPalette::Dark)), rgb(p.color(QPalette::Shadow)),
                             rgb(p.color(QPalette::Button))};
    };
    h.destroyWindow = [] {
        if (destroyed) return;
        destroyed = true;
        if (firstPictureWait != nullptr) firstPictureWait->quit();
        mainWindow->hide();
        mainWindowProc(WM_DESTROY, 0, 0);
    };
    h.quit = [](int32_t code) {
        quitRequested = true;
        quitCode = code;
        QCoreApplication::exit(code);
    };
    h.enableMenuItem = [](int32_t id, bool enabled) {
        if (id >= 0 && id < kMenuIdLimit && mainWindow->actions[id] != nullptr)
            mainWindow->actions[id]->setEnabled(enabled);
    };
    h.checkMenuItem = [](int32_t id, bool checked) {
        if (id >= 0 && id < kMenuIdLimit && mainWindow->actions[id] != nullptr)
            mainWindow->actions[id]->setChecked(checked);
    };
    h.messageBox = [](const char* text, const char* title, uint32_t flags) {
        QWidget* owner = QApplication::activeModalWidget();
        const int32_t answer =
            qtMessageBox(owner != nullptr ? owner : mainWindow, text, title, flags);
        returnFocus();
        return answer;
    };
    h.runDialog = [](const DialogTemplate& t, DialogProc proc) {
        QWidget* owner = QApplication::activeModalWidget();
        const int32_t result = qtRunDialog(owner != nullptr ? owner : mainWindow, t, proc);
        returnFocus();
        return result;
    };
    h.setZoom = setWindowZoom;
    h.largestZoom = largestWindowZoom;
    h.setFullscreen = setFullscreen;
}

}  // namespace

QMainWindow* qtCreateMainWindow() {
    mainWindow = new MainWindow;
    const QString platform = QGuiApplication::platformName();
    keysByPlace = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    mainWindow->setWindowTitle(QStringLiteral("Tovrin"));
    mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    // The flags before the native window, which a change of them would make anew.
    const QRect sg = screenOf()->geometry();
    if (!computeWindowGeometry(sg.width(), sg.height(), {}).maximizeBox) {
        mainWindow->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                                   Qt::CustomizeWindowHint);
    }
    // The rule places the whole frame: the window manager is asked for it now and answers while
    // the rest is set up.
    qtAskFrameExtents(mainWindow);
    buildMenu(mainWindow);
    mainWindow->frame = new ClientFrame;
    mainWindow->frame->setAutoFillBackground(true);
    QPalette black = mainWindow->frame->palette();
    black.setColor(QPalette::Window, Qt::black);
    mainWindow->frame->setPalette(black);
    mainWindow->client = new ClientWidget;
    mainWindow->client->setParent(mainWindow->frame);
    mainWindow->frame->client = mainWindow->client;
    mainWindow->setCentralWidget(mainWindow->frame);
    auto* idle = new QTimer(mainWindow->client);
    idle->setSingleShot(true);
    idle->setInterval(2000);
    QObject::connect(idle, &QTimer::timeout, mainWindow, [] {
        if (fullscreen && mainWindow->client->underMouse())
            mainWindow->client->setCursor(Qt::BlankCursor);
    });
    mainWindow->client->pointerIdle = idle;
    surfaceHost.presentField = copyBufferToWindow;
    windowDC.connect(surfaceHost);
    // Pixels the toolkit would scale for the screen keep its way; so does any other platform.
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        screenOf()->devicePixelRatio() == 1.0 && shmPresentOpen())
        mainWindow->client->paintOnScreen();
    fillWindowHost();
    surfaceHost.changed = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        ClientWidget* c = mainWindow->client;
        if (c->painting) return;
        if (mainWindow->inFrame)
            mainWindow->frameChanged |= QRect(x, y, w, h);
        else
            c->update(zoomed(QRect(x, y, w, h)));
    };
    surfaceHost.opaqueBits = 0xFF000000u;
    auto* repeats = new AutoRepeatFilter;
    repeats->setParent(mainWindow);
    qApp->installEventFilter(repeats);
    auto* focus = new FocusReturn;
    focus->setParent(mainWindow);
    qApp->installEventFilter(focus);
    qtInstallKeyGate();

    // The window manager adds its frame outside; only the menu bar lies between frame and client.
    baseFont = QApplication::font();
    baseMenuHeight = mainWindow->menuBar()->sizeHint().height();
    const int32_t menu = baseMenuHeight;
    const WindowGeometry g = computeWindowGeometry(sg.width(), sg.height(), {0, 0, 0, menu});
    mainWindowProc(WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&baseLimits));
    applyWindowLimits(1);

    mainWindowProc(WM_CREATE, 0, 0);
    mainWindow->client->resize(kStartClientWidth, kStartClientHeight);
    mainWindow->resize(kStartClientWidth, kStartClientHeight + menu);
    placedFrame = qtFrameExtentsAnswer();
    // A zoom too large for this screen waits in the settings for a larger one.
    const int z = std::min<int>(currentZoom(), largestWindowZoom());
    windowZoom = z;
    applyZoomLook(z);
    applyWindowLimits(z);
    const QMargins& f = placedFrame;
    const int32_t outerW = z * g.width + f.left() + f.right();
    const int32_t outerH = z * g.height + f.top() + f.bottom();
    const int32_t x = sg.x() + (sg.width() - outerW) / 2;
    const int32_t y = sg.y() + (sg.height() - outerH) / 2 - 10;
    // The client's own position: the window manager then puts the frame exactly around it.
    placedClient = QPoint(x + f.left(), y + f.top());
    mainWindow->client->resize(z * kStartClientWidth, z * kStartClientHeight);
    mainWindow->setGeometry(
        QRect(placedClient, QSize(z * kStartClientWidth, z * (kStartClientHeight + menu))));
    // The first size and move build the back buffer before the window is shown.
    mainWindowProc(WM_SIZE, SIZE_RESTORED, makeLParam(kStartClientWidth, kStartClientHeight));
    mainWindowProc(WM_MOVE, 0, makeLParam(placedClient.x(), placedClient.y() + z * menu));
    return mainWindow;
}

int qtZoom() {
    return zoom;
}

QWidget* qtGameClient() {
    return mainWindow->client;
}

void qtAfterFirstPaint(void (*then)()) {
    afterFirstPaint = then;
}

void qtShowMainWindow() {
    if (destroyed) return;
    mainWindow->show();
    if (afterFirstPaint) QTimer::singleShot(500, mainWindow, runAfterFirstPaint);
    if (inFullscreen()) setFullscreen(true);
    mainWindow->client->setFocus();
    mainWindow->client->invalid = true;
    mainWindow->client->erase = true;
    windowHost.updateWindow();
    // Activation changes pause the game, as switching applications does; wParam says whether
    // the program became the active one.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, mainWindow,
                     [](Qt::ApplicationState state) {
                         mainWindowProc(WM_ACTIVATEAPP, state == Qt::ApplicationActive ? 1 : 0, 0);
                     });
    // A window manager that could not tell its frame beforehand shows it only now: once it is
    // known, centre the real frame, unless the window has been moved meanwhile.
    auto* watch = new QTimer(mainWindow);
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, mainWindow, [watch, tries = 0]() mutable {
        const QRect frame = mainWindow->frameGeometry();
        const QRect inner = mainWindow->geometry();
        if (frame == inner && ++tries < 50) return;  // not framed yet
        watch->deleteLater();
        const QMargins real(inner.left() - frame.left(), inner.top() - frame.top(),
                            frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (real == placedFrame || inner.topLeft() != placedClient) return;
        const QRect s = screenOf()->geometry();
        mainWindow->move(s.x() + (s.width() - frame.width()) / 2,
                         s.y() + (s.height() - frame.height()) / 2 - 10);
    });
    watch->start();
    // The first picture before anything else is built (the quick help of the start): the loop
    // is free for the window's exposure, which under a window manager follows its mapping.
    if (!firstPictureShown && !destroyed) {
        QEventLoop wait;
        firstPictureWait = &wait;
        QTimer::singleShot(kFirstPictureWaitMs, &wait, &QEventLoop::quit);
        wait.exec();
        firstPictureWait = nullptr;
    }
}

int qtRunMessageLoop() {
    // A window destroyed before the loop (a signal during start-up) has already set the code.
    if (quitRequested) return quitCode;
    return QApplication::exec();
}
