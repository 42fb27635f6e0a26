#include "platform/win32/Win32Input.h"

#include <windows.h>

#include <atomic>

namespace {

// The engine's keyboard hook procedure and its context, set before the hook is
// installed so the system's first call already finds them.
std::atomic<KeyHookProc> g_key_proc{nullptr};
std::atomic<void*> g_key_context{nullptr};
// The hook in place now, and the handle the engine was given for it (the first one:
// it stays the engine's handle across re-installs).
std::atomic<HHOOK> g_key_hook{nullptr};
std::atomic<HHOOK> g_key_handle{nullptr};
// A message-only window of the installing thread: a re-install asked for on another
// thread is posted to it, since a hook is called on the thread that installed it.
std::atomic<HWND> g_hook_window{nullptr};
constexpr UINT kReinstallMessage = WM_APP + 0x4B;
constexpr UINT kDropMessage = WM_APP + 0x4C;
constexpr char kHookWindowClass[] = "VantrellHookThread";
std::atomic<MouseHookProc> g_mouse_proc{nullptr};
std::atomic<void*> g_mouse_context{nullptr};
std::atomic<HHOOK> g_mouse_hook{nullptr};

HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }

// Runs on the installing thread for every key event on the desktop: copies the
// record on the stack, hands it over, and passes the event on; the engine's own
// probe goes no further than here.
LRESULT CALLBACK keyboard_trampoline(int code, WPARAM wparam, LPARAM lparam) {
  const KeyHookProc proc = g_key_proc.load(std::memory_order_acquire);
  bool probe = false;
  if (proc && lparam) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    const KeyHookRecord record{k->vkCode, k->scanCode, k->flags, k->time, static_cast<uintptr_t>(k->dwExtraInfo)};
    probe = code == HC_ACTION && record.extra == kHookProbe;
    proc(g_key_context.load(std::memory_order_relaxed), code, static_cast<uint32_t>(wparam), record);
  }
  if (probe) return 1;
  return CallNextHookEx(g_key_hook.load(std::memory_order_relaxed), code, wparam, lparam);
}

HHOOK set_keyboard_hook() {
  return SetWindowsHookExA(WH_KEYBOARD_LL, keyboard_trampoline, GetModuleHandleA(nullptr), 0);
}

// On the installing thread: the old hook out (the system may have taken it away
// already; then this fails harmlessly) and a new one in.
void reinstall_here() {
  if (!g_key_handle.load()) return;  // removed meanwhile
  if (HHOOK old = g_key_hook.exchange(nullptr)) UnhookWindowsHookEx(old);
  g_key_hook.store(set_keyboard_hook());
}

LRESULT CALLBACK hook_window_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kReinstallMessage) {
    reinstall_here();
    return 0;
  }
  if (message == kDropMessage) {  // as the system drops a slow hook: the handle stays
    if (HHOOK h = g_key_hook.load()) UnhookWindowsHookEx(h);
    return 0;
  }
  return DefWindowProcA(w, message, wparam, lparam);
}

// The installing thread's message-only window, made once per thread that installs.
void make_hook_window() {
  HWND old = g_hook_window.exchange(nullptr);
  if (old) DestroyWindow(old);  // fails harmlessly on another thread
  WNDCLASSA wc{};
  wc.lpfnWndProc = hook_window_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kHookWindowClass;
  RegisterClassA(&wc);  // a second registration fails, the first stays
  g_hook_window = CreateWindowExA(0, kHookWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK mouse_trampoline(int code, WPARAM wparam, LPARAM lparam) {
  const MouseHookProc proc = g_mouse_proc.load(std::memory_order_acquire);
  if (proc && lparam) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam);
    const MouseHookRecord record{m->pt.x, m->pt.y, m->mouseData, m->flags, m->time};
    proc(g_mouse_context.load(std::memory_order_relaxed), code, static_cast<uint32_t>(wparam), record);
  }
  return CallNextHookEx(g_mouse_hook.load(std::memory_order_relaxed), code, wparam, lparam);
}

}  // namespace

uint32_t Win32Input::map_virtual_key(uint32_t code, uint32_t map_type) {
  return MapVirtualKeyA(code, map_type);
}

uintptr_t Win32Input::install_keyboard_hook(KeyHookProc proc, void* context) {
  if (!proc || g_key_handle.load() != nullptr) return 0;
  g_key_context.store(context, std::memory_order_relaxed);
  g_key_proc.store(proc, std::memory_order_release);
  HHOOK hook = set_keyboard_hook();
  if (!hook) {
    g_key_proc.store(nullptr);
    g_key_context.store(nullptr);
    return 0;
  }
  make_hook_window();
  g_key_hook.store(hook);
  g_key_handle.store(hook);
  return reinterpret_cast<uintptr_t>(hook);
}

uintptr_t Win32Input::install_mouse_hook(MouseHookProc proc, void* context) {
  if (!proc || g_mouse_hook.load() != nullptr) return 0;
  g_mouse_context.store(context, std::memory_order_relaxed);
  g_mouse_proc.store(proc, std::memory_order_release);
  HHOOK hook = SetWindowsHookExA(WH_MOUSE_LL, mouse_trampoline, GetModuleHandleA(nullptr), 0);
  if (!hook) {
    g_mouse_proc.store(nullptr);
    g_mouse_context.store(nullptr);
    return 0;
  }
  g_mouse_hook.store(hook);
  return reinterpret_cast<uintptr_t>(hook);
}

bool Win32Input::remove_hook(uintptr_t hook) {
  HHOOK h = reinterpret_cast<HHOOK>(hook);
  if (!h) return false;
  HHOOK ours = h;
  if (g_mouse_hook.compare_exchange_strong(ours, nullptr)) {
    g_mouse_proc.store(nullptr);
    g_mouse_context.store(nullptr);
    return UnhookWindowsHookEx(h) != FALSE;
  }
  ours = h;
  if (!g_key_handle.compare_exchange_strong(ours, nullptr)) return UnhookWindowsHookEx(h) != FALSE;
  // The engine's keyboard hook: whichever hook stands for it now goes.
  HHOOK current = g_key_hook.exchange(nullptr);
  const bool ok = current && UnhookWindowsHookEx(current) != FALSE;
  g_key_proc.store(nullptr);
  g_key_context.store(nullptr);
  return ok;
}

void Win32Input::reinstall_keyboard_hook(uintptr_t hook) {
  if (!hook || reinterpret_cast<HHOOK>(hook) != g_key_handle.load()) return;
  if (HWND w = g_hook_window.load()) PostMessageA(w, kReinstallMessage, 0, 0);
}

void Win32Input::drop_keyboard_hook() {
  if (HWND w = g_hook_window.load()) PostMessageA(w, kDropMessage, 0, 0);
}

bool Win32Input::probe_keyboard_hook() {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(kHookProbeKey);
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  input.ki.dwExtraInfo = static_cast<ULONG_PTR>(kHookProbe);
  return SendInput(1, &input, sizeof input) == 1;
}

uint32_t Win32Input::last_input_time() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  return GetLastInputInfo(&info) ? info.dwTime : 0;
}

bool Win32Input::post_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return PostMessageA(hwnd(w), message, wparam, lparam) != FALSE;
}

intptr_t Win32Input::send_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return SendMessageA(hwnd(w), message, wparam, lparam);
}

bool Win32Input::send_message_timeout(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                      uint32_t timeout_ms, intptr_t* result) {
  DWORD_PTR answer = 0;
  const LRESULT ok = SendMessageTimeoutA(hwnd(w), message, wparam, lparam, SMTO_ABORTIFHUNG, timeout_ms, &answer);
  if (result) *result = static_cast<intptr_t>(answer);
  return ok != 0;
}

bool Win32Input::get_keyboard_state(uint8_t state[256]) { return GetKeyboardState(state) != FALSE; }

bool Win32Input::set_keyboard_state(const uint8_t state[256]) {
  return SetKeyboardState(const_cast<BYTE*>(state)) != FALSE;
}

bool Win32Input::attach_thread_input(uint32_t attach, uint32_t to, bool on) {
  return AttachThreadInput(attach, to, on ? TRUE : FALSE) != FALSE;
}

uint32_t Win32Input::current_thread_id() { return GetCurrentThreadId(); }

bool Win32Input::send_mouse_input(uint32_t flags, int32_t x, int32_t y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x;
  input.mi.dy = y;
  input.mi.dwFlags = flags;
  input.mi.dwExtraInfo = static_cast<ULONG_PTR>(GetMessageExtraInfo());
  return SendInput(1, &input, sizeof input) == 1;
}

bool Win32Input::set_cursor_pos(int32_t x, int32_t y) { return SetCursorPos(x, y) != FALSE; }

bool Win32Input::cursor_pos(int32_t& x, int32_t& y) {
  POINT p;
  if (!GetCursorPos(&p)) return false;
  x = p.x;
  y = p.y;
  return true;
}
