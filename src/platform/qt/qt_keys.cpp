#include "platform/qt/qt_keys.h"

#include <QKeyEvent>

#include "platform/messages.h"

namespace {

// X keycodes (the kernel's key codes plus 8) of the main keyboard's rows.
constexpr uint32_t kDigitRowFirst = 10;  // 1 to 9, then 0
constexpr uint32_t kDigitRowLast = 19;

// The US layout's letters by X keycode, from Q (24) to M (58); 0 where no letter sits.
constexpr char kUsLetters[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
constexpr uint32_t kUsLettersFirst = 24;

int32_t byPosition(uint32_t keycode, uint32_t keysym) {
    if (keycode >= kDigitRowFirst && keycode <= kDigitRowLast)
        return keycode == kDigitRowLast ? '0'
                                        : static_cast<int32_t>('1' + keycode - kDigitRowFirst);
    // Latin keysyms of letters are their ASCII codes.
    if (keysym >= 'a' && keysym <= 'z') return static_cast<int32_t>(keysym - 'a' + 'A');
    if (keysym >= 'A' && keysym <= 'Z') return static_cast<int32_t>(keysym);
    const uint32_t i = keycode - kUsLettersFirst;
    if (keycode >= kUsLettersFirst && i < sizeof kUsLetters - 1) return kUsLetters[i];
    return 0;
}

}  // namespace

int32_t qtVirtualKey(const QKeyEvent* e, bool byPlace) {
    const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    const int key = e->key();
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Left:
            return keypad ? VK_NUMPAD4 : VK_LEFT;
        case Qt::Key_Right:
            return keypad ? VK_NUMPAD6 : VK_RIGHT;
        case Qt::Key_Up:
            return keypad ? VK_NUMPAD8 : VK_UP;
        case Qt::Key_Down:
            return keypad ? VK_NUMPAD2 : VK_DOWN;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    if (byPlace && !keypad && e->nativeScanCode() != 0)
        return byPosition(e->nativeScanCode(), e->nativeVirtualKey());
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    return 0;
}
