#include "ui/setup/RawKeyEvent.h"

#include "foundation/MsgArgs.h"
#include "platform/IInput.h"
#include "platform/WinValues.h"

bool RawKeyEvent::fromArgs(const MsgArgs* args, RawKeyEvent& out) {
  if (!args || args->count() < 6) return false;
  const auto* record = static_cast<const KeyHookRecord*>(args->at(0)->as_pointer());
  if (!record) return false;
  out.code = record->vk;
  out.modifiers = args->at(2)->as_int();
  out.foreground = static_cast<WindowHandle>(static_cast<uint32_t>(args->at(3)->as_int()));
  out.lparam = static_cast<uint32_t>(args->at(4)->as_int());
  out.message = static_cast<uint32_t>(args->at(5)->as_int());
  return true;
}

bool RawKeyEvent::keyDown() const { return message == winval::WM_KEYDOWN || message == winval::WM_SYSKEYDOWN; }

bool RawKeyEvent::keyUp() const { return message == winval::WM_KEYUP || message == winval::WM_SYSKEYUP; }
