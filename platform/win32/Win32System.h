#pragma once
// The system facts from the real API, one thin call each.

#include <string>

#include "platform/ISystem.h"

class Win32System : public ISystem {
 public:
  // GetModuleFileNameA of the program, cut at the last backslash; read once.
  std::string executable_folder() override;
  std::string computer_name() override;
  std::string program_version() override;
  int system_metric(int index) override;
  // EnumDisplayMonitors over all monitors, GetMonitorInfoA for each; ids in order.
  std::vector<MonitorInfo> monitors() override;
  // The key's string value (REG_SZ or REG_EXPAND_SZ, not expanded), from the
  // system's own registry view and, failing that, the 32-bit programs' view (where
  // 32-bit installers write under HKEY_LOCAL_MACHINE\SOFTWARE).
  bool read_registry_string(uint32_t root, const std::string& key, const std::string& value,
                            std::string& out) override;
  void set_timer_resolution(bool fine) override;
  uint32_t time_ms() override;
  uint64_t time_us() override;
  int64_t calendar_seconds() override;
  uint32_t random32() override;
  void sleep_ms(uint32_t ms) override;
  // For the parameters whose value travels in the pointer argument (the foreground
  // lock time-out and flash count): get reads into it, set passes the value in it.
  bool get_system_parameter(uint32_t action, uint32_t& value) override;
  bool set_system_parameter(uint32_t action, uint32_t value) override;
  uintptr_t create_instance_mutex(const std::string& name) override;
  void release_instance_mutex(uintptr_t handle) override;
  int message_box(const std::string& text, const std::string& caption, uint32_t flags) override;
  void post_quit_message(int code) override;

 private:
  std::string folder_;
  bool have_folder_ = false;
};
