#include "ui/RawMouseEvent.h"

#include "foundation/MsgArgs.h"
#include "platform/WinValues.h"

namespace {

// The first fields of the system's low-level mouse hook record.
struct MouseHookRecord {
  int32_t x;
  int32_t y;
  uint32_t mouseData;
};

struct CodeOfBit {
  uint32_t bit;
  uint32_t code;
};

// First match wins: a release of several buttons at once names the first of them.
constexpr CodeOfBit kCodes[] = {
    {RawMouseEvent::kLeft, 1},       {RawMouseEvent::kX1, 5},        {RawMouseEvent::kX2, 6},
    {RawMouseEvent::kRight, 2},      {RawMouseEvent::kMiddle, 4},    {RawMouseEvent::kWheelBack, 512},
    {RawMouseEvent::kWheelForward, 256},
};

}  // namespace

bool RawMouseEvent::fromArgs(const MsgArgs* args, RawMouseEvent& out) {
  if (!args || args->count() < 8) return false;
  RawMouseEvent e;
  e.hookCode = args->at(0)->as_int();
  e.message = static_cast<uint32_t>(args->at(1)->as_int());
  if (const auto* record = static_cast<const MouseHookRecord*>(args->at(2)->as_pointer())) {
    e.x = record->x;
    e.y = record->y;
    e.data = record->mouseData;
  }
  e.window = static_cast<WindowHandle>(static_cast<uint32_t>(args->at(3)->as_int()));
  e.held = static_cast<uint32_t>(args->at(4)->as_int());
  e.changed = static_cast<uint32_t>(args->at(5)->as_int());
  e.released = static_cast<uint32_t>(args->at(6)->as_int());
  e.modifiers = args->at(7)->as_int();
  out = e;
  return true;
}

bool RawMouseEvent::moveOrPress() const {
  using namespace winval;
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
         message == WM_MBUTTONDOWN || message == WM_XBUTTONDOWN;
}

uint32_t RawMouseEvent::buttonCode() const {
  const uint32_t bits = released | changed;
  for (const CodeOfBit& c : kCodes) {
    if (bits & c.bit) return c.code;
  }
  return 0;
}

Key RawMouseEvent::mouseKey() const {
  const uint32_t code = buttonCode();
  return code ? Key(code, static_cast<uint32_t>(modifiers), modifiers) : Key();
}
