// barehook.exe "<title>": the least any broadcaster can do, as the floor the key
// path is measured against. A low-level keyboard hook that, from inside itself,
// posts one marker message (WM_APP + 1, w = the key code, l = the key message) to
// every top-level window with that title, and nothing else: no ring, no other
// thread, no keyboard state, no pause. The windows are looked up once at start.
//
// democlient.exe logs the marker as WM_APP_FLOOR, so that each copy of a key the
// engine posts is set against the marker the same window got for the same key, in
// the same run. Prints "ready windows=<n>" once the hook is in; runs until killed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr UINT kFloorMessage = WM_APP + 1;

const char* g_title = nullptr;
std::vector<HWND> g_windows;

BOOL CALLBACK collect(HWND hwnd, LPARAM) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  if (std::strcmp(text, g_title) == 0) g_windows.push_back(hwnd);
  return TRUE;
}

LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    for (HWND w : g_windows) PostMessageA(w, kFloorMessage, event->vkCode, static_cast<LPARAM>(wparam));
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: barehook.exe <window title>\n");
    return 2;
  }
  g_title = argv[1];
  EnumWindows(collect, 0);
  HHOOK h = SetWindowsHookExA(WH_KEYBOARD_LL, hook, GetModuleHandleA(nullptr), 0);
  if (!h) {
    std::fprintf(stderr, "the hook cannot be installed: %lu\n", GetLastError());
    return 1;
  }
  std::printf("ready windows=%zu\n", g_windows.size());
  std::fflush(stdout);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  UnhookWindowsHookEx(h);
  return 0;
}
