#pragma once
#include <cstdint>

// The window's messages and key codes. The values are the classic desktop ones, so that the
// dispatch reads like the table it implements; the platform layer translates its own events
// into them.
using WParam = uint64_t;
using LParam = int64_t;

constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;
constexpr uint32_t MM_MCINOTIFY = 0x03B9;
constexpr uint32_t WM_USER = 0x0400;  // the frame message

constexpr WParam MCI_NOTIFY_SUCCESSFUL = 1;

// WM_SIZE size types.
constexpr WParam SIZE_RESTORED = 0;
constexpr WParam SIZE_MINIMIZED = 1;
constexpr WParam SIZE_MAXIMIZED = 2;

// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
constexpr LParam kKeyWasDown = LParam{1} << 30;

constexpr LParam makeLParam(int32_t low, int32_t high) {
    return static_cast<LParam>((static_cast<uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<uint32_t>(low & 0xFFFF));
}
constexpr int32_t loWord(LParam v) {
    return static_cast<int32_t>(v & 0xFFFF);
}
constexpr int32_t hiWord(LParam v) {
    return static_cast<int32_t>((v >> 16) & 0xFFFF);
}

// Virtual-key codes the game knows.
constexpr int32_t VK_SPACE = 0x20;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_NUMPAD0 = 0x60;
constexpr int32_t VK_NUMPAD2 = 0x62;
constexpr int32_t VK_NUMPAD4 = 0x64;
constexpr int32_t VK_NUMPAD6 = 0x66;
constexpr int32_t VK_NUMPAD8 = 0x68;
constexpr int32_t VK_NUMPAD9 = 0x69;
constexpr int32_t VK_F1 = 0x70;
constexpr int32_t VK_F3 = 0x72;
constexpr int32_t VK_F12 = 0x7B;
constexpr int32_t VK_RETURN = 0x0D;
// Letters and digits are their upper-case ASCII codes ('A' 0x41, '1' 0x31).
