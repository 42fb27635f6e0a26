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

// Window messages.
constexpr uint32_t WM_ACTIVATE = 0x0006, WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105;
// A key-down or key-up message, plain or system.
constexpr bool is_key_down(uint32_t m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }
constexpr bool is_key_up(uint32_t m) { return m == WM_KEYUP || m == WM_SYSKEYUP; }
constexpr uint32_t WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A, WM_XBUTTONDOWN = 0x020B, WM_XBUTTONUP = 0x020C;
constexpr uint32_t WM_MOUSEHWHEEL = 0x020E;
constexpr uint32_t WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021;

// Mouse: key-state bits of a mouse message's wParam, X buttons, hit-test code.
constexpr uint32_t MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08;
constexpr uint32_t MK_MBUTTON = 0x10, MK_XBUTTON1 = 0x20, MK_XBUTTON2 = 0x40;
constexpr uint32_t XBUTTON1 = 0x1, XBUTTON2 = 0x2;
constexpr uint32_t HTCLIENT = 1;
// SendInput mouse flags.
constexpr uint32_t MOUSEEVENTF_MOVE = 0x0001, MOUSEEVENTF_LEFTDOWN = 0x0002, MOUSEEVENTF_LEFTUP = 0x0004;
constexpr uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008, MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020, MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr uint32_t MOUSEEVENTF_ABSOLUTE = 0x8000;
// Low-level mouse hook record flags.
constexpr uint32_t LLMHF_INJECTED = 0x01;
// ChildWindowFromPointEx flags.
constexpr uint32_t CWP_SKIPINVISIBLE = 0x1, CWP_SKIPDISABLED = 0x2;

// Low-level keyboard hook record flags.
constexpr uint32_t LLKHF_EXTENDED = 0x01, LLKHF_INJECTED = 0x10, LLKHF_ALTDOWN = 0x20, LLKHF_UP = 0x80;

// ShowWindow commands.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_RESTORE = 9;

// SetWindowPos: insert-after values and flags.
constexpr uintptr_t HWND_TOP = 0, HWND_TOPMOST = static_cast<uintptr_t>(-1), HWND_NOTOPMOST = static_cast<uintptr_t>(-2);
constexpr uint32_t SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040, SWP_ASYNCWINDOWPOS = 0x4000;

// Window styles.
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_THICKFRAME = 0x00040000, WS_CHILD = 0x40000000;
constexpr uint32_t WS_DISABLED = 0x08000000;

// LockSetForegroundWindow codes.
constexpr uint32_t LSFW_LOCK = 1, LSFW_UNLOCK = 2;

// SystemParametersInfo actions for the foreground lock.
constexpr uint32_t SPI_GETFOREGROUNDLOCKTIMEOUT = 0x2000, SPI_SETFOREGROUNDLOCKTIMEOUT = 0x2001;
constexpr uint32_t SPI_GETFOREGROUNDFLASHCOUNT = 0x2004, SPI_SETFOREGROUNDFLASHCOUNT = 0x2005;

// MessageBox flags.
constexpr uint32_t MB_OK = 0x0, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;

// Processes: start-up information flags, wait results, access rights.
constexpr uint32_t STARTF_USESHOWWINDOW = 0x1, STARTF_USESIZE = 0x2, STARTF_USEPOSITION = 0x4;
constexpr uint32_t WAIT_OBJECT_0 = 0x0, WAIT_TIMEOUT = 0x102, WAIT_FAILED = 0xFFFFFFFFu;
constexpr uint32_t PROCESS_SET_INFORMATION = 0x0200, PROCESS_QUERY_INFORMATION = 0x0400;

}  // namespace winval
