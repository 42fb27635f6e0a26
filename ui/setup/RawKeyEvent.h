#pragma once
// One key event of the engine's raw key notification, as the settings panels read
// it while they capture keys: [hook record (its first field the virtual-key code),
// 0, modifier bits, foreground window, message parameter, message].

#include <cstdint>

#include "engine/keys/Key.h"
#include "platform/IWindows.h"

class MsgArgs;

struct RawKeyEvent {
  static constexpr uint32_t kDelete = 46;

  uint32_t code = 0;
  int32_t modifiers = 0;
  WindowHandle foreground = 0;
  uint32_t lparam = 0;
  uint32_t message = 0;

  // False (out unchanged) when the list is not such a notification.
  static bool fromArgs(const MsgArgs* args, RawKeyEvent& out);

  // The left and right Shift, Ctrl and Alt keys: never a key of their own, only
  // the modifiers of the key pressed with them.
  bool modifierKey() const { return code >= 160 && code <= 165; }
  bool keyDown() const;
  bool keyUp() const;
  // The key as the settings file holds it: the modifier bits are also its second number.
  Key key() const { return Key(code, static_cast<uint32_t>(modifiers), modifiers); }
};
