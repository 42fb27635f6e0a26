#pragma once
// One mouse event of the engine's raw mouse notification as the settings panels
// read it while they capture buttons (the mouse-map panel) or draw regions (the
// maximizer panel). Button bits: 1 left, 2 right, 4 middle, 8 and 16 the X
// buttons, 0x100 and 0x200 the wheel.
//
// fromArgs is the one place that reads the notification: the engine's mouse side
// fires it with one pointer to its RawMouseEvent record.

#include <cstdint>

#include "engine/keys/Key.h"
#include "platform/IWindows.h"

class MsgArgs;

struct PanelMouseEvent {
  static constexpr uint32_t kLeft = 1, kRight = 2, kMiddle = 4, kX1 = 8, kX2 = 16;
  static constexpr uint32_t kWheelForward = 0x100, kWheelBack = 0x200;

  int32_t hookCode = 0;
  uint32_t message = 0;
  int32_t x = 0, y = 0;  // on the screen
  uint32_t data = 0;     // the hook record's mouse data (wheel distance, X button)
  WindowHandle window = 0;
  uint32_t held = 0;
  uint32_t changed = 0;
  uint32_t released = 0;
  int32_t modifiers = 0;

  // False (out unchanged) when the list is not such a notification.
  static bool fromArgs(const MsgArgs* args, PanelMouseEvent& out);

  // A pointer move or a button going down: nothing for a button capture.
  bool moveOrPress() const;
  // The mouse code of the button this event is about, in the order left, X buttons,
  // right, middle, wheel back, wheel forward; 0 when it is about none.
  uint32_t buttonCode() const;
  // The mouse key of the button with the modifiers held (0 code: none).
  Key mouseKey() const;
};
