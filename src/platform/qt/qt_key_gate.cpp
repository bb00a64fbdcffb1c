#include "platform/qt/qt_key_gate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kMostHeld = 32;
constexpr int kMostGates = 8;

// A key by its place where the platform gives one, else by its code.
uint32_t keyCode(const QKeyEvent* e) {
    if (e->nativeScanCode() != 0) return e->nativeScanCode();
    return 0x80000000u | static_cast<uint32_t>(e->key());
}

struct KeySet {
    uint32_t codes[kMostHeld] = {};
    int count = 0;

    bool has(uint32_t c) const {
        for (int i = 0; i < count; ++i)
            if (codes[i] == c) return true;
        return false;
    }
    void add(uint32_t c) {
        if (!has(c) && count < kMostHeld) codes[count++] = c;
    }
    void remove(uint32_t c) {
        for (int i = 0; i < count; ++i)
            if (codes[i] == c) codes[i--] = codes[--count];
    }
};

struct Gate {
    QPointer<QWidget> window;
    int64_t openedAt = 0;  // steady milliseconds
    KeySet held;           // down when it opened, not yet released
    // The last release of a held key. The toolkit tells an auto-repeat from the release and
    // press it is made of only when it sees both at once; one it misses has a release and a
    // press of the same moment, and the key is still held.
    uint32_t releasedCode = 0;
    uint64_t releasedAt = 0;
};

KeySet keysDown;
Gate gates[kMostGates];
bool duringPlay = false;
bool installed = false;

// Event times are the window system's milliseconds on a clock of its own. The smallest gap
// seen between our clock and an event's time is the offset between the two clocks (plus the
// quickest delivery); an event then happened at its time plus that offset.
bool clockKnown = false;
int64_t clockOffset = 0;
constexpr int64_t kClockJump = 10 * 60 * 1000;  // the window system's clock wrapped or jumped

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void learnClock(const QKeyEvent* e) {
    if (e->timestamp() == 0) return;
    const int64_t offset = steadyMs() - static_cast<int64_t>(e->timestamp());
    if (!clockKnown || offset < clockOffset || offset > clockOffset + kClockJump) {
        clockOffset = offset;
        clockKnown = true;
    }
}

// A press the gate must hold back: one made before the gate opened, even if it arrives only
// now; one without a time counts as before when its key was down at the opening.
bool pressHeldBack(const QKeyEvent* e, Gate& g, uint32_t code) {
    if (e->timestamp() != 0 && code == g.releasedCode && e->timestamp() == g.releasedAt) {
        g.held.add(code);
        return true;
    }
    if (e->timestamp() == 0 || !clockKnown) return g.held.has(code);
    if (static_cast<int64_t>(e->timestamp()) + clockOffset < g.openedAt) {
        g.held.add(code);
        return true;
    }
    g.held.remove(code);  // let go and pressed again, its release perhaps seen by another window
    return false;
}

Gate* gateFor(QObject* target) {
    if (!target->isWidgetType()) return nullptr;
    QWidget* top = static_cast<QWidget*>(target)->window();
    for (Gate& g : gates)
        if (g.window != nullptr && g.window == top && g.window->isVisible()) return &g;
    return nullptr;
}

class KeyGate final : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const uint32_t code = keyCode(k);
        Gate* g = gateFor(target);
        if (!k->isAutoRepeat()) {
            learnClock(k);
            if (t == QEvent::KeyPress) keysDown.add(code);
            if (t == QEvent::KeyRelease) keysDown.remove(code);
        }
        if (g == nullptr) return false;
        bool drop = k->isAutoRepeat();
        if (!drop && t == QEvent::KeyRelease) {
            drop = g->held.has(code);
            g->held.remove(code);
            if (drop) {
                g->releasedCode = code;
                g->releasedAt = k->timestamp();
            }
        } else if (!drop) {
            drop = pressHeldBack(k, *g, code);
        }
        if (!drop) return false;
        e->accept();  // a shortcut override taken: no shortcut is looked for either
        return true;
    }
};

}  // namespace

void qtInstallKeyGate() {
    if (installed || qApp == nullptr) return;
    installed = true;
    auto* gate = new KeyGate;
    gate->setParent(qApp);
    qApp->installEventFilter(gate);
}

void qtSetKeyGateDuringPlay(bool on) {
    duringPlay = on;
}

void qtGateModalKeys(QWidget* modal) {
    if (!duringPlay) return;
    Gate* free = nullptr;
    for (Gate& g : gates) {
        if (g.window == modal) {
            free = &g;
            break;
        }
        if (free == nullptr && (g.window == nullptr || !g.window->isVisible())) free = &g;
    }
    if (free == nullptr) return;
    free->window = modal;
    free->openedAt = steadyMs();
    free->held = keysDown;
    free->releasedCode = 0;
    free->releasedAt = 0;
}
