#pragma once
// One key event as the keyboard hook queued it for the input thread.

#include <cstdint>

#include "platform/IInput.h"
#include "platform/IWindows.h"

struct KeyRingEntry {
  uint32_t sequence = 0;  // from the hook's counter, one per queued entry
  int32_t code = 0;       // the hook code
  uint32_t message = 0;   // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
  const void* received = nullptr;  // the hook's record as received; never read later
  KeyHookRecord record;            // its copy: code, scan code, flags, time
  WindowHandle foreground = 0;     // the foreground window when the event was queued
  uint64_t hookedUs = 0;           // when the hook queued it (ISystem::time_us), 0: not the hook
  uint16_t filled = 0;             // 1 once the hook wrote the entry
};
