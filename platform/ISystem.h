#pragma once
// System facts the engine reads: where the program lives, what this computer is
// called, the screen and its monitors, registry values and the clock; and the
// system timer's resolution, which the engine sets.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/MonitorInfo.h"

class ISystem {
 public:
  virtual ~ISystem() = default;
  // The executable's folder: its full path cut at the last backslash.
  virtual std::string executable_folder() = 0;
  // GetComputerNameA; empty when it cannot be read.
  virtual std::string computer_name() = 0;
  // The program's file version from its version resource ("1.9.0", a fourth number
  // only when not 0); empty when it has none.
  virtual std::string program_version() = 0;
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
  // Microseconds of the performance counter (within the process, no call to the
  // system's window server): for measuring a key's way.
  virtual uint64_t time_us() = 0;
  // time(): calendar seconds.
  virtual int64_t calendar_seconds() = 0;
  // A random number from the system's generator: what makes this PC's identifiers
  // differ from those its peers make in the same millisecond.
  virtual uint32_t random32() = 0;
  // Sleep(ms) of the calling thread.
  virtual void sleep_ms(uint32_t ms) = 0;
  // SystemParametersInfoA for a 32-bit value (winval::SPI_*): get reads it; set writes
  // it with SPIF_SENDCHANGE | SPIF_UPDATEINIFILE. False when the system refused.
  virtual bool get_system_parameter(uint32_t action, uint32_t& value) = 0;
  virtual bool set_system_parameter(uint32_t action, uint32_t value) = 0;
  // CreateMutexA(NULL, FALSE, name): the handle, or 0 when the call failed or the
  // mutex existed already (that handle is closed again).
  virtual uintptr_t create_instance_mutex(const std::string& name) = 0;
  virtual void release_instance_mutex(uintptr_t handle) = 0;
  // MessageBoxA(no owner, text, caption, flags); returns the button pressed.
  virtual int message_box(const std::string& text, const std::string& caption, uint32_t flags) = 0;
  // PostQuitMessage on the calling thread.
  virtual void post_quit_message(int code) = 0;
};
