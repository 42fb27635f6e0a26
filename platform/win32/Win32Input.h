#pragma once
// The system's keyboard, hooks, messages and thread input, one thin call each.

#include <cstdint>

#include "platform/IInput.h"

class Win32Input : public IInput {
 public:
  uint32_t map_virtual_key(uint32_t code, uint32_t map_type) override;
  // One keyboard hook per process: its procedure and context live in statics that the
  // system's hook procedure reads. A second install while one is in place fails.
  // The installing thread also gets a message-only window, through which other
  // threads have the hook re-installed there.
  uintptr_t install_keyboard_hook(KeyHookProc proc, void* context) override;
  // One mouse hook per process, kept the same way.
  uintptr_t install_mouse_hook(MouseHookProc proc, void* context) override;
  bool remove_hook(uintptr_t hook) override;
  void reinstall_keyboard_hook(uintptr_t hook) override;
  // What the system does to a hook that was too slow, for the tests: the keyboard
  // hook is taken away on its thread, and nobody is told.
  static void drop_keyboard_hook();
  bool probe_keyboard_hook() override;
  uint32_t last_input_time() override;
  bool post_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  intptr_t send_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  bool send_message_timeout(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam, uint32_t timeout_ms,
                            intptr_t* result) override;
  bool get_keyboard_state(uint8_t state[256]) override;
  bool set_keyboard_state(const uint8_t state[256]) override;
  bool attach_thread_input(uint32_t attach, uint32_t to, bool on) override;
  uint32_t current_thread_id() override;
  bool cursor_pos(int32_t& x, int32_t& y) override;
  bool send_mouse_input(uint32_t flags, int32_t x, int32_t y) override;
  bool set_cursor_pos(int32_t x, int32_t y) override;
};
