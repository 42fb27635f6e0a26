#pragma once
// Processes: starting a program, waiting until it takes input, and its CPU
// affinity. Handles are plain integers (0 is "no handle"); wait results and access
// rights are the system's own numbers (see WinValues.h).

#include <cstdint>
#include <string>

// What CreateProcessA is given.
struct ProcessStart {
  std::string commandLine;
  std::string folder;  // the working folder; empty: the caller's own
  // With placed, the start-up information carries the window's position and size
  // and SW_SHOWNORMAL (STARTF_USESHOWWINDOW | STARTF_USESIZE | STARTF_USEPOSITION).
  bool placed = false;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// A started process: its handle (closed with close_handle) and its id.
struct ProcessInfo {
  uintptr_t handle = 0;
  uint32_t id = 0;
};

class IProcesses {
 public:
  virtual ~IProcesses() = default;

  // CreateProcessA(no application name, the command line, no security attributes,
  // no inheritance, no flags, the inherited environment, the folder, the start-up
  // information). False when the program could not be started. The thread's
  // handle is closed at once.
  virtual bool create_process(const ProcessStart& start, ProcessInfo& out) = 0;
  // WaitForInputIdle: WAIT_OBJECT_0 once the process waits for input, WAIT_TIMEOUT,
  // or WAIT_FAILED.
  virtual uint32_t wait_for_input_idle(uintptr_t process, uint32_t ms) = 0;
  // OpenProcess(access, no inheritance, id): the handle, or 0.
  virtual uintptr_t open_process(uint32_t id, uint32_t access) = 0;
  // GetProcessAffinityMask; false when the system refused.
  virtual bool process_affinity(uintptr_t process, uint64_t& processMask, uint64_t& systemMask) = 0;
  // SetProcessAffinityMask; false when the system refused (last_error_text says why).
  virtual bool set_process_affinity(uintptr_t process, uint64_t mask) = 0;
  virtual void close_handle(uintptr_t handle) = 0;
  // The system's text for the calling thread's last error (FormatMessageA).
  virtual std::string last_error_text() = 0;
};
