#include "platform/win32/Win32Windows.h"

#include <windows.h>

#include <algorithm>

namespace {

HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }

BOOL CALLBACK collect_window(HWND w, LPARAM data) {
  reinterpret_cast<std::vector<WindowHandle>*>(data)->push_back(handle(w));
  return TRUE;
}

}  // namespace

WindowHandle Win32Windows::foreground_window() { return handle(GetForegroundWindow()); }

WindowHandle Win32Windows::parent(WindowHandle w) { return handle(GetParent(hwnd(w))); }

bool Win32Windows::is_window(WindowHandle w) { return IsWindow(hwnd(w)) != FALSE; }

// The title the system keeps, without asking the window: for a window of this
// process GetWindowText sends it WM_GETTEXT and waits for its thread (the auto-add
// scan read every dialog of ours so, at a handful of server requests each).
std::string Win32Windows::window_text(WindowHandle w) {
  wchar_t wide[256] = {};
  const int n = InternalGetWindowText(hwnd(w), wide, 256);
  if (n <= 0) return std::string();
  char text[256 * 2] = {};
  const int m = WideCharToMultiByte(CP_ACP, 0, wide, n, text, sizeof text, nullptr, nullptr);
  return std::string(text, m > 0 ? std::min<size_t>(static_cast<size_t>(m), 255) : 0);
}

bool Win32Windows::set_window_text(WindowHandle w, const std::string& text) {
  return SetWindowTextA(hwnd(w), text.c_str()) != FALSE;
}

std::string Win32Windows::class_name(WindowHandle w) {
  char name[256] = {};
  const int n = GetClassNameA(hwnd(w), name, sizeof name);
  return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

bool Win32Windows::window_rect(WindowHandle w, KaRect& out) {
  RECT r;
  if (!GetWindowRect(hwnd(w), &r)) return false;
  out = KaRect{r.left, r.top, r.right, r.bottom};
  return true;
}

uint32_t Win32Windows::style(WindowHandle w) {
  return static_cast<uint32_t>(GetWindowLongA(hwnd(w), GWL_STYLE));
}

bool Win32Windows::set_style(WindowHandle w, uint32_t style) {
  // The previous style may be 0, so success is told by the last error.
  SetLastError(0);
  const LONG previous = SetWindowLongA(hwnd(w), GWL_STYLE, static_cast<LONG>(style));
  return previous != 0 || GetLastError() == 0;
}

bool Win32Windows::set_window_pos(WindowHandle w, WindowHandle insert_after, int x, int y, int cx,
                                  int cy, uint32_t flags) {
  return SetWindowPos(hwnd(w), hwnd(insert_after), x, y, cx, cy, flags) != FALSE;
}

bool Win32Windows::show_window(WindowHandle w, int command) {
  return ShowWindow(hwnd(w), command) != FALSE;
}

bool Win32Windows::update_window(WindowHandle w) { return UpdateWindow(hwnd(w)) != FALSE; }

std::vector<WindowHandle> Win32Windows::top_level_windows() {
  std::vector<WindowHandle> list;
  EnumWindows(collect_window, reinterpret_cast<LPARAM>(&list));
  return list;
}

WindowHandle Win32Windows::window_from_point(int x, int y) {
  return handle(WindowFromPoint(POINT{x, y}));
}

WindowHandle Win32Windows::child_from_point(WindowHandle parent, int x, int y) {
  return handle(ChildWindowFromPoint(hwnd(parent), POINT{x, y}));
}

uint32_t Win32Windows::window_thread(WindowHandle w, uint32_t* process_id) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(hwnd(w), &process);
  if (process_id) *process_id = process;
  return thread;
}

bool Win32Windows::set_foreground_window(WindowHandle w) {
  return SetForegroundWindow(hwnd(w)) != FALSE;
}

WindowHandle Win32Windows::set_focus(WindowHandle w) { return handle(SetFocus(hwnd(w))); }

bool Win32Windows::lock_set_foreground_window(uint32_t code) {
  return LockSetForegroundWindow(code) != FALSE;
}

bool Win32Windows::is_window_visible(WindowHandle w) { return IsWindowVisible(hwnd(w)) != FALSE; }

WindowHandle Win32Windows::child_from_point_ex(WindowHandle parent, int x, int y, uint32_t flags) {
  return handle(ChildWindowFromPointEx(hwnd(parent), POINT{x, y}, flags));
}

bool Win32Windows::client_rect(WindowHandle w, KaRect& out) {
  RECT r;
  if (!GetClientRect(hwnd(w), &r)) return false;
  out = KaRect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool Win32Windows::client_to_screen(WindowHandle w, int32_t& x, int32_t& y) {
  POINT p{x, y};
  if (!ClientToScreen(hwnd(w), &p)) return false;
  x = p.x;
  y = p.y;
  return true;
}

bool Win32Windows::screen_to_client(WindowHandle w, int32_t& x, int32_t& y) {
  POINT p{x, y};
  if (!ScreenToClient(hwnd(w), &p)) return false;
  x = p.x;
  y = p.y;
  return true;
}

bool Win32Windows::is_window_enabled(WindowHandle w) { return IsWindowEnabled(hwnd(w)) != FALSE; }

WindowHandle Win32Windows::root_window(WindowHandle w) { return handle(GetAncestor(hwnd(w), GA_ROOT)); }

bool Win32Windows::bring_window_to_top(WindowHandle w) { return BringWindowToTop(hwnd(w)) != FALSE; }

WindowHandle Win32Windows::capture_window() { return handle(GetCapture()); }
