// Key events as X11 and Wayland give them on four layouts (keycode, keysym, the toolkit's key)
// and the game key each one is: the digit row by its place, letters by their label where it is
// Latin, else by the US letter at that place.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdint>

#include "platform/messages.h"
#include "platform/qt/qt_keys.h"

namespace {

struct Case {
    const char* layout;
    uint32_t keycode, keysym;
    int key;
    Qt::KeyboardModifiers modifiers;
    int32_t vk;
};

constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kPad = Qt::KeypadModifier;

const Case kCases[] = {
    {"us", 10, '1', Qt::Key_1, kNone, '1'},
    {"us", 15, '6', Qt::Key_6, kNone, '6'},
    {"us", 10, '!', Qt::Key_Exclam, kShift, '1'},
    {"us", 33, 'p', Qt::Key_P, kNone, 'P'},
    {"us", 33, 'P', Qt::Key_P, kShift, 'P'},
    {"us", 40, 'd', Qt::Key_D, kNone, 'D'},
    {"us", 34, '[', Qt::Key_BracketLeft, kNone, 0},
    {"us", 80, 0xffb8, Qt::Key_8, kPad, VK_NUMPAD8},
    {"us", 80, 0xff97, Qt::Key_Up, kPad, VK_NUMPAD8},  // without Num Lock
    {"us", 113, 0xff51, Qt::Key_Left, kNone, VK_LEFT},
    {"us", 69, 0xffc0, Qt::Key_F3, kNone, VK_F3},
    // German: Z and Y change places, and count by their labels.
    {"de", 29, 'z', Qt::Key_Z, kNone, 'Z'},
    {"de", 52, 'y', Qt::Key_Y, kNone, 'Y'},
    {"de", 12, '3', Qt::Key_3, kNone, '3'},
    {"de", 53, 'x', Qt::Key_X, kNone, 'X'},
    // French: the unshifted top row gives no digits, yet selects weapons.
    {"fr", 10, '&', Qt::Key_Ampersand, kNone, '1'},
    {"fr", 11, 0xe9, Qt::Key_Eacute, kNone, '2'},
    {"fr", 12, '"', Qt::Key_QuoteDbl, kNone, '3'},
    {"fr", 13, '\'', Qt::Key_Apostrophe, kNone, '4'},
    {"fr", 14, '(', Qt::Key_ParenLeft, kNone, '5'},
    {"fr", 15, '-', Qt::Key_Minus, kNone, '6'},
    {"fr", 10, '1', Qt::Key_1, kShift, '1'},
    {"fr", 24, 'a', Qt::Key_A, kNone, 'A'},
    {"fr", 38, 'q', Qt::Key_Q, kNone, 'Q'},
    {"fr", 33, 'p', Qt::Key_P, kNone, 'P'},
    // Russian: no Latin letters; the US layout's place decides.
    {"ru", 10, '1', Qt::Key_1, kNone, '1'},
    {"ru", 33, 0x6da, 0x417, kNone, 'P'},  // Cyrillic ze
    {"ru", 40, 0x6d7, 0x412, kNone, 'D'},  // ve
    {"ru", 54, 0x6d3, 0x421, kNone, 'C'},  // es
    {"ru", 53, 0x6de, 0x427, kNone, 'X'},  // che
    {"ru", 39, 0x6d9, 0x42b, kNone, 'S'},  // yeru
    {"ru", 41, 0x6c1, 0x410, kNone, 'F'},  // a
    {"ru", 34, 0x6c8, 0x425, kNone, 0},    // ha, where the US layout has no letter
    {"ru", 65, ' ', Qt::Key_Space, kNone, VK_SPACE},
};

TEST(QtKeys, KeysCountByPlaceOrLabelOnEveryLayout) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.layout << " keycode " << c.keycode);
        const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers, c.keycode, c.keysym, 0);
        EXPECT_EQ(qtVirtualKey(&e, true), c.vk);
    }
}

// Where the window system gives no places, the toolkit's key is all there is.
TEST(QtKeys, WithoutPlacesTheKeyItselfCounts) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int32_t vk;
    } cases[] = {
        {Qt::Key_4, kNone, '4'},
        {Qt::Key_P, kNone, 'P'},
        {Qt::Key_Ampersand, kNone, 0},
        {0x417, kNone, 0},
        {Qt::Key_4, kPad, VK_NUMPAD4},
        {Qt::Key_Down, kPad, VK_NUMPAD2},
        {Qt::Key_Escape, kNone, VK_ESCAPE},
        {Qt::Key_Enter, kPad, VK_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(qtVirtualKey(&e, false), c.vk);
        // Events without native codes, as the offscreen platform makes them, read the same.
        EXPECT_EQ(qtVirtualKey(&e, true), c.vk);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // owns the keyboard device the events name
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
