#pragma once
// Processes through kernel32, one thin call each.

#include "platform/IProcesses.h"

class Win32Processes : public IProcesses {
 public:
  bool create_process(const ProcessStart& start, ProcessInfo& out) override;
  uint32_t wait_for_input_idle(uintptr_t process, uint32_t ms) override;
  uintptr_t open_process(uint32_t id, uint32_t access) override;
  bool process_affinity(uintptr_t process, uint64_t& processMask, uint64_t& systemMask) override;
  bool set_process_affinity(uintptr_t process, uint64_t mask) override;
  void close_handle(uintptr_t handle) override;
  std::string last_error_text() override;
};
