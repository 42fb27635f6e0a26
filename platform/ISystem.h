#pragma once
// System facts the engine reads: where the program lives, what this computer is
// called, the screen and its monitors, registry values and the clock; and the
// system timer's resolution, which the engine sets.

#include <cstdint>
#include <string>
#include <vector>

#include "MonitorInfo.h"

class ISystem {
 public:
  virtual ~ISystem() = default;
  // The executable's folder: its full path cut at the last backslash.
  virtual std::string executable_folder() = 0;
  // GetComputerNameA; empty when it cannot be read.
  virtual std::string computer_name() = 0;
  // GetSystemMetrics(index) for winval::SM_*.
  virtual int system_metric(int index) = 0;
  // Every display monitor in enumeration order (ids 0, 1, ... assigned by the caller).
  virtual std::vector<MonitorInfo> monitors() = 0;
  // A string value of the registry; false when it cannot be read.
  virtual bool read_registry_string(uint32_t root, const std::string& key, const std::string& value,
                                    std::string& out) = 0;
  // timeBeginPeriod(1) when fine, timeEndPeriod(1) otherwise: 1 ms timer resolution.
  virtual void set_timer_resolution(bool fine) = 0;
  // timeGetTime: milliseconds, 32 bits, compared directly.
  virtual uint32_t time_ms() = 0;
};
