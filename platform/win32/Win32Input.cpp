#include "platform/win32/Win32Input.h"

#include <windows.h>

#include <atomic>

namespace {

// The engine's keyboard hook procedure and its context, set before the hook is
// installed so the system's first call already finds them.
std::atomic<KeyHookProc> g_key_proc{nullptr};
std::atomic<void*> g_key_context{nullptr};
std::atomic<HHOOK> g_key_hook{nullptr};
std::atomic<MouseHookProc> g_mouse_proc{nullptr};
std::atomic<void*> g_mouse_context{nullptr};
std::atomic<HHOOK> g_mouse_hook{nullptr};

HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }

// Runs on the installing thread for every key event on the desktop: copies the
// record on the stack, hands it over, and always passes the event on.
LRESULT CALLBACK keyboard_trampoline(int code, WPARAM wparam, LPARAM lparam) {
  const KeyHookProc proc = g_key_proc.load(std::memory_order_acquire);
  if (proc && lparam) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
    const KeyHookRecord record{k->vkCode, k->scanCode, k->flags, k->time};
    proc(g_key_context.load(std::memory_order_relaxed), code, static_cast<uint32_t>(wparam), record);
  }
  return CallNextHookEx(g_key_hook.load(std::memory_order_relaxed), code, wparam, lparam);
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
  if (!proc || g_key_hook.load() != nullptr) return 0;
  g_key_context.store(context, std::memory_order_relaxed);
  g_key_proc.store(proc, std::memory_order_release);
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, keyboard_trampoline, GetModuleHandleA(nullptr), 0);
  if (!hook) {
    g_key_proc.store(nullptr);
    g_key_context.store(nullptr);
    return 0;
  }
  g_key_hook.store(hook);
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
  const bool ok = UnhookWindowsHookEx(h) != FALSE;
  HHOOK ours = h;
  if (g_key_hook.compare_exchange_strong(ours, nullptr)) {
    g_key_proc.store(nullptr);
    g_key_context.store(nullptr);
  }
  ours = h;
  if (g_mouse_hook.compare_exchange_strong(ours, nullptr)) {
    g_mouse_proc.store(nullptr);
    g_mouse_context.store(nullptr);
  }
  return ok;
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
