// democlient.exe "<title>" <logpath> [x y width height]
// democlient.exe
//
// A small stand-in for a game client: one top-level window with the given title
// that writes every keyboard and mouse message it receives to a log file, one line
// each, and shows the last lines. Used by the demo and the end-to-end tests, and by
// users who want to check what their setup delivers to a window.
//
// Log lines (each written through at once, so a reader never waits for a buffer):
//   start hwnd=<hex> pid=<n> title=<title>
//   <microseconds since 1970> <message name> msg=<hex> w=<hex> l=<hex> shift=<0|1> ctrl=<0|1> alt=<0|1>
//   window x=<n> y=<n> w=<n> h=<n> caption=<0|1> frame=<0|1> topmost=<0|1>
//   client x=<n> y=<n> w=<n> h=<n>
//   affinity mask=<hex>
//   end
// The window, client and affinity lines come after the start line and again whenever
// they change (the window's place and style as GetWindowRect and its styles give them,
// the client area's top-left corner on the screen and its size,
// the process's CPU affinity mask looked at ten times a second), so a test can see
// what a program that arranges windows and pins processes did to this one.
//
// The window becoming active or inactive and gaining or losing the keyboard focus
// are logged the same way (WM_ACTIVATE with w the activation state, WM_SETFOCUS,
// WM_KILLFOCUS): keys typed now go to the active window's focus.
//
// Started without arguments (as a launch command that names only a program starts
// it), it takes the game's window title and logs to "democlient-<pid>.log" in its
// own folder, so a set-up made by the setup wizard can be checked with it.
// The shift/ctrl/alt states are GetKeyState as this window's thread sees them when
// the message is taken from the queue, which is what a game would read.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "app/WallClock.h"

namespace {

constexpr int kShownLines = 24;
constexpr const char* kDefaultTitle = "World of Warcraft";
constexpr int kCloseButtonId = 100;
constexpr int kCloseButtonWidth = 70;
constexpr int kCloseButtonHeight = 24;
constexpr const char* kWindowClass = "VantrellDemoClient";
constexpr UINT_PTR kStateTimer = 1;
constexpr UINT kStateTimerMs = 100;

HANDLE g_log = INVALID_HANDLE_VALUE;
std::deque<std::string> g_lines;
HWND g_main = nullptr;
HWND g_close = nullptr;
bool g_started = false;  // the start line is written: state lines may follow
std::string g_last_window, g_last_client, g_last_affinity;

struct MessageName {
  UINT message;
  const char* name;
};

constexpr MessageName kNames[] = {
    {WM_KEYDOWN, "WM_KEYDOWN"},         {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},               {WM_DEADCHAR, "WM_DEADCHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},   {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_SYSCHAR, "WM_SYSCHAR"},         {WM_SYSDEADCHAR, "WM_SYSDEADCHAR"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},     {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},     {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},     {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},   {WM_XBUTTONDOWN, "WM_XBUTTONDOWN"},
    {WM_XBUTTONUP, "WM_XBUTTONUP"},     {WM_XBUTTONDBLCLK, "WM_XBUTTONDBLCLK"},
    {WM_MOUSEHWHEEL, "WM_MOUSEHWHEEL"},
    // The marker the key-path measurement's bare hook posts for each key (w: its code).
    {WM_APP + 1, "WM_APP_FLOOR"},
};

const char* message_name(UINT message) {
  for (const MessageName& n : kNames) {
    if (n.message == message) return n.name;
  }
  return nullptr;
}

bool key_down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void show_line(const std::string& line) {
  g_lines.push_back(line);
  while (g_lines.size() > kShownLines) g_lines.pop_front();
  if (g_main) InvalidateRect(g_main, nullptr, TRUE);
}

void write_line(const std::string& line) {
  if (g_log != INVALID_HANDLE_VALUE) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(g_log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  show_line(line);
}

void log_message(const char* name, UINT message, WPARAM wparam, LPARAM lparam) {
  char line[256];
  std::snprintf(line, sizeof line, "%llu %s msg=%04x w=%08llx l=%08llx shift=%d ctrl=%d alt=%d", wall_clock_us(), name,
                message, static_cast<unsigned long long>(wparam),
                static_cast<unsigned long long>(static_cast<unsigned long>(lparam)), key_down(VK_SHIFT),
                key_down(VK_CONTROL), key_down(VK_MENU));
  write_line(line);
}

// Writes what changed of the window's place and style and of the CPU affinity.
void report_state() {
  if (!g_started || !g_main) return;
  RECT r{};
  GetWindowRect(g_main, &r);
  const LONG style = GetWindowLongA(g_main, GWL_STYLE);
  const LONG ex = GetWindowLongA(g_main, GWL_EXSTYLE);
  char line[200];
  std::snprintf(line, sizeof line, "window x=%ld y=%ld w=%ld h=%ld caption=%d frame=%d topmost=%d", r.left, r.top,
                r.right - r.left, r.bottom - r.top, (style & WS_CAPTION) == WS_CAPTION, (style & WS_THICKFRAME) != 0,
                (ex & WS_EX_TOPMOST) != 0);
  if (line != g_last_window) write_line(g_last_window = line);
  RECT client{};
  GetClientRect(g_main, &client);
  POINT origin{0, 0};
  ClientToScreen(g_main, &origin);
  std::snprintf(line, sizeof line, "client x=%ld y=%ld w=%ld h=%ld", origin.x, origin.y, client.right, client.bottom);
  if (line != g_last_client) write_line(g_last_client = line);
  DWORD_PTR mask = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &mask, &system)) return;
  std::snprintf(line, sizeof line, "affinity mask=%llx", static_cast<unsigned long long>(mask));
  if (line != g_last_affinity) write_line(g_last_affinity = line);
}

void log_input(const MSG& msg) {
  if (const char* name = message_name(msg.message)) log_message(name, msg.message, msg.wParam, msg.lParam);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  int y = kCloseButtonHeight + 8;
  for (const std::string& line : g_lines) {
    TextOutA(dc, 4, y, line.c_str(), static_cast<int>(line.size()));
    y += tm.tmHeight;
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The main window's own focus (the Close button's goes to the button's procedure).
      log_message(message == WM_SETFOCUS ? "WM_SETFOCUS" : "WM_KILLFOCUS", message, 0, 0);
      break;
    case WM_ACTIVATE:
      log_message("WM_ACTIVATE", message, LOWORD(wparam), 0);
      break;
    case WM_COMMAND:
      if (LOWORD(wparam) == kCloseButtonId) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_TIMER:
      if (wparam == kStateTimer) report_state();
      return 0;
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED:
      report_state();
      break;
    // A game keeps system keys to itself: handing Alt or F10 to the default handler
    // would start menu mode, which swallows the keys that follow.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

bool open_log(const char* path) {
  g_log = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return g_log != INVALID_HANDLE_VALUE;
}

bool create_window(HINSTANCE instance, const char* title, int x, int y, int w, int h) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassA(&wc)) return false;
  g_main = CreateWindowExA(0, kWindowClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           instance, nullptr);
  if (!g_main) return false;
  // The close button lets a test or a user close the window without a window manager.
  g_close = CreateWindowExA(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 4, 4, kCloseButtonWidth,
                            kCloseButtonHeight, g_main, reinterpret_cast<HMENU>(kCloseButtonId), instance, nullptr);
  UpdateWindow(g_main);
  return true;
}

int arg_or(int argc, char** argv, int index, int fallback) {
  return index < argc ? std::atoi(argv[index]) : fallback;
}

// Without arguments: the game's title and a log of this process beside the program.
std::string own_log_path() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, n < sizeof path ? n : 0);
  folder = folder.substr(0, folder.find_last_of("\\/") + 1);
  return folder + "democlient-" + std::to_string(GetCurrentProcessId()) + ".log";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    std::fprintf(stderr, "usage: democlient.exe [\"<title>\" <logpath> [x y width height]]\n");
    return 2;
  }
  const std::string title = argc >= 3 ? argv[1] : kDefaultTitle;
  const std::string log = argc >= 3 ? argv[2] : own_log_path();
  if (!open_log(log.c_str())) {
    std::fprintf(stderr, "democlient: cannot open the log %s (error %lu)\n", log.c_str(), GetLastError());
    return 1;
  }
  const int x = arg_or(argc, argv, 3, CW_USEDEFAULT);
  const int y = arg_or(argc, argv, 4, CW_USEDEFAULT);
  const int w = arg_or(argc, argv, 5, 520);
  const int h = arg_or(argc, argv, 6, 400);
  if (!create_window(GetModuleHandleA(nullptr), title.c_str(), x, y, w, h)) {
    std::fprintf(stderr, "democlient: cannot create the window (error %lu)\n", GetLastError());
    return 1;
  }
  char line[400];
  std::snprintf(line, sizeof line, "start hwnd=%llx pid=%lu title=%s",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(g_main)), GetCurrentProcessId(), title.c_str());
  write_line(line);
  g_started = true;
  report_state();
  SetTimer(g_main, kStateTimer, kStateTimerMs, nullptr);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    log_input(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  write_line("end");
  CloseHandle(g_log);
  return 0;
}
