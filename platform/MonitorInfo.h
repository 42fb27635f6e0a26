#pragma once
// One display monitor as the system reports it, and as the engine's monitor table
// keeps it (ids in enumeration order from 0).

#include <cstdint>

#include "foundation/KaRect.h"

struct MonitorInfo {
  uint16_t id = 0;
  uintptr_t handle = 0;
  KaRect rect{};          // the monitor in virtual-screen coordinates
  KaRect work{};          // its work area
  uint32_t flags = 0;     // 1: the primary monitor
  char device[32] = {};   // the device name, NUL-terminated

  bool contains(int32_t x, int32_t y) const { return rect.contains(x, y); }
};
