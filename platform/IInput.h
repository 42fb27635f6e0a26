#pragma once
// The input side of the platform: the keyboard and mouse hooks, posted and sent
// messages, the keyboard state of a thread, and thread-input attachment.

#include <cstdint>

#include "platform/IWindows.h"

// The first four fields of the system's low-level keyboard hook record, and its
// extra information.
struct KeyHookRecord {
  uint32_t vk = 0;
  uint32_t scan = 0;
  uint32_t flags = 0;  // bit 0 extended, 4 injected, 5 Alt down, 7 key up
  uint32_t time = 0;   // the system's input clock (the one last_input_time reads)
  uintptr_t extra = 0;
};

// The extra information of the key event probe_keyboard_hook injects: the hook
// procedure is told of it like of any key, and the backend then keeps it from the
// rest of the system (no window gets it while the hook runs).
constexpr uintptr_t kHookProbe = 0x4B425052;
// The key of that event: a key-up of a code no keyboard has.
constexpr uint32_t kHookProbeKey = 0xE8;

// A low-level keyboard hook procedure: called on the thread that installed the hook
// (it must run a message loop) for every key event; it may only queue the event.
// The backend then passes the event on to the next hook itself, always.
using KeyHookProc = void (*)(void* context, int code, uint32_t message, const KeyHookRecord& record);

// The fields of the system's low-level mouse hook record.
struct MouseHookRecord {
  int32_t x = 0;           // the pointer, in screen coordinates
  int32_t y = 0;
  uint32_t mouseData = 0;  // wheel delta or X button, in the high word
  uint32_t flags = 0;      // bit 0: injected (SendInput), not the user's hand
  uint32_t time = 0;
};

// A low-level mouse hook procedure: as KeyHookProc, for every mouse event.
using MouseHookProc = void (*)(void* context, int code, uint32_t message, const MouseHookRecord& record);

class IInput {
 public:
  virtual ~IInput() = default;
  // MapVirtualKeyA: code translated as map_type says (winval::MAPVK_*); 0 when none.
  virtual uint32_t map_virtual_key(uint32_t code, uint32_t map_type) = 0;

  // SetWindowsHookExA(WH_KEYBOARD_LL) on the calling thread: a hook handle, 0 on failure.
  virtual uintptr_t install_keyboard_hook(KeyHookProc proc, void* context) = 0;
  // SetWindowsHookExA(WH_MOUSE_LL) on the calling thread: a hook handle, 0 on failure.
  virtual uintptr_t install_mouse_hook(MouseHookProc proc, void* context) = 0;
  // UnhookWindowsHookEx.
  virtual bool remove_hook(uintptr_t hook) = 0;
  // The system removes a hook whose procedure was too slow without a word, and the
  // handle stays what it was. This installs the keyboard hook of that handle once
  // more, on the thread that installed it (any thread may ask: the installing
  // thread does it as it next takes its messages); the handle stays valid.
  virtual void reinstall_keyboard_hook(uintptr_t hook) = 0;
  // SendInput of one key event marked kHookProbe, which tells whether the keyboard
  // hook still runs: false when the system refused it.
  virtual bool probe_keyboard_hook() = 0;
  // GetLastInputInfo: when the system last took input from the user, keyboard or
  // mouse, on its input clock.
  virtual uint32_t last_input_time() = 0;

  virtual bool post_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
  virtual intptr_t send_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
  // SendMessageTimeoutA with SMTO_ABORTIFHUNG: false when the window's thread did not
  // answer within timeout_ms (or is known to be hung), so a game that stopped taking
  // its messages never holds up the caller for longer. result gets the answer.
  virtual bool send_message_timeout(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                    uint32_t timeout_ms, intptr_t* result = nullptr) = 0;
  // GetKeyboardState / SetKeyboardState of the calling thread (with its attached input).
  virtual bool get_keyboard_state(uint8_t state[256]) = 0;
  virtual bool set_keyboard_state(const uint8_t state[256]) = 0;
  // AttachThreadInput(attach, to, on).
  virtual bool attach_thread_input(uint32_t attach, uint32_t to, bool on) = 0;
  // GetCurrentThreadId.
  virtual uint32_t current_thread_id() = 0;
  virtual bool cursor_pos(int32_t& x, int32_t& y) = 0;
  // SendInput of one mouse event: winval::MOUSEEVENTF_* flags, x and y as the flags
  // read them (0..65535 for an absolute move), GetMessageExtraInfo as extra information.
  virtual bool send_mouse_input(uint32_t flags, int32_t x, int32_t y) = 0;
  // SetCursorPos: the pointer to a screen pixel.
  virtual bool set_cursor_pos(int32_t x, int32_t y) = 0;
};
