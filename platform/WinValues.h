#pragma once
// The Win32 numbers that portable code needs, with the system's own values: several
// travel on the wire and in the settings file, so they must never drift. Portable
// code includes this instead of <windows.h>.

#include <cstdint>

namespace winval {

// Virtual-key codes.
constexpr uint32_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04;
constexpr uint32_t VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06;
constexpr uint32_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B, VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E;
constexpr uint32_t VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D;
constexpr uint32_t VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C;
constexpr uint32_t VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70, VK_F12 = 0x7B, VK_F24 = 0x87;
constexpr uint32_t VK_NUMLOCK = 0x90, VK_SCROLL = 0x91;
constexpr uint32_t VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3;
constexpr uint32_t VK_LMENU = 0xA4, VK_RMENU = 0xA5;

// MapVirtualKey translation types.
constexpr uint32_t MAPVK_VK_TO_VSC = 0, MAPVK_VSC_TO_VK = 1, MAPVK_VK_TO_CHAR = 2, MAPVK_VSC_TO_VK_EX = 3;

// System metrics.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;

// PlaySound flags, and MessageBeep's plain beep.
constexpr uint32_t SND_ASYNC = 0x0001, SND_PURGE = 0x0040, SND_FILENAME = 0x00020000;
constexpr uint32_t MB_SIMPLE_BEEP = 0xFFFFFFFFu;

// Registry roots, as the system numbers them.
constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u, HKEY_LOCAL_MACHINE = 0x80000002u;

}  // namespace winval
