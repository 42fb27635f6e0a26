#include "ui/setup/PanelMouseEvent.h"

#include "engine/mouse/RawMouseEvent.h"
#include "foundation/MsgArgs.h"
#include "platform/WinValues.h"

namespace {

struct CodeOfBit {
  uint32_t bit;
  uint32_t code;
};

// First match wins: a release of several buttons at once names the first of them.
constexpr CodeOfBit kCodes[] = {
    {PanelMouseEvent::kLeft, 1},       {PanelMouseEvent::kX1, 5},        {PanelMouseEvent::kX2, 6},
    {PanelMouseEvent::kRight, 2},      {PanelMouseEvent::kMiddle, 4},    {PanelMouseEvent::kWheelBack, 512},
    {PanelMouseEvent::kWheelForward, 256},
};

}  // namespace

bool PanelMouseEvent::fromArgs(const MsgArgs* args, PanelMouseEvent& out) {
  if (!args || args->count() < 1) return false;
  const auto* raw = static_cast<const RawMouseEvent*>(args->at(0)->as_pointer());
  if (!raw) return false;
  PanelMouseEvent e;
  e.hookCode = raw->code;
  e.message = raw->message;
  e.x = raw->hook.x;
  e.y = raw->hook.y;
  e.data = raw->hook.mouseData;
  e.window = raw->window;
  e.held = raw->held;
  e.changed = raw->changed;
  e.released = raw->released;
  e.modifiers = static_cast<int32_t>(raw->modifiers);
  // The engine keeps no state for the wheel: a turn is a press and release at once,
  // forward or back by the sign of the distance in the data's high word.
  if (e.message == winval::WM_MOUSEWHEEL) {
    const auto distance = static_cast<int16_t>(e.data >> 16);
    const uint32_t bit = distance > 0 ? kWheelForward : distance < 0 ? kWheelBack : 0;
    e.changed |= bit;
    e.released |= bit;
  }
  out = e;
  return true;
}

bool PanelMouseEvent::moveOrPress() const {
  using namespace winval;
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
         message == WM_MBUTTONDOWN || message == WM_XBUTTONDOWN;
}

uint32_t PanelMouseEvent::buttonCode() const {
  const uint32_t bits = released | changed;
  for (const CodeOfBit& c : kCodes) {
    if (bits & c.bit) return c.code;
  }
  return 0;
}

Key PanelMouseEvent::mouseKey() const {
  const uint32_t code = buttonCode();
  return code ? Key(code, static_cast<uint32_t>(modifiers), modifiers) : Key();
}
