#pragma once
// The process table of a test: the programs the simulated machine can start (found
// by a part of the command line), what each start was given, the windows a
// started program shows on the simulated desktop, how it answers the wait for
// input, and its CPU affinity. Handles are counted, so a test sees every one closed.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/IProcesses.h"
#include "platform/IWindows.h"

class SimDesktop;

// A program the machine can start.
struct SimProgram {
  struct Window {
    std::string title;
    std::string className = "GxWindowClass";
    bool visible = true;
  };
  // Shown when the process starts, in this order (the newest on top).
  std::vector<Window> windows;
  int idleTimeouts = 0;  // WAIT_TIMEOUT answers before the process waits for input
  bool idleFails = false;  // WaitForInputIdle fails instead
  uint64_t affinity = 0;   // the process's mask at start; 0: the system's
};

// One started process.
struct SimProcess {
  uint32_t id = 0;
  uintptr_t handle = 0;
  ProcessStart start;
  std::vector<WindowHandle> windows;
  uint64_t affinity = 0;
  int idleWaits = 0;
};

class SimProcesses : public IProcesses {
 public:
  explicit SimProcesses(SimDesktop& desktop) : desktop_(desktop) {}
  SimProcesses(const SimProcesses&) = delete;
  SimProcesses& operator=(const SimProcesses&) = delete;

  // A command line that contains part (without regard to case) starts program; the
  // first program added that matches wins. Any other command line fails to start.
  void add_program(const std::string& part, const SimProgram& program);

  // Every process started, in order.
  std::vector<SimProcess> started() const;
  // The process's affinity mask now (0 for an unknown id).
  uint64_t affinity(uint32_t id) const;
  // Every successful set_process_affinity (process id, mask), in order.
  std::vector<std::pair<uint32_t, uint64_t>> affinity_sets() const;
  // Handles given out and not yet closed.
  int open_handles() const;

  uint64_t system_mask = 0xF;
  bool refuse_open = false;          // open_process gives 0
  bool refuse_set_affinity = false;  // set_process_affinity fails
  std::string error_text = "Access is denied. ";

  // --- IProcesses ---
  bool create_process(const ProcessStart& start, ProcessInfo& out) override;
  // WAIT_TIMEOUT for the program's first idleTimeouts calls, then WAIT_OBJECT_0
  // (WAIT_FAILED throughout for a program that fails, or an unknown handle).
  uint32_t wait_for_input_idle(uintptr_t process, uint32_t ms) override;
  uintptr_t open_process(uint32_t id, uint32_t access) override;
  bool process_affinity(uintptr_t process, uint64_t& processMask, uint64_t& systemMask) override;
  bool set_process_affinity(uintptr_t process, uint64_t mask) override;
  void close_handle(uintptr_t handle) override;
  std::string last_error_text() override { return error_text; }

 private:
  struct Entry {
    std::string part;
    SimProgram program;
  };
  SimProcess* byHandle(uintptr_t handle);
  const SimProgram* programFor(const std::string& commandLine) const;

  SimDesktop& desktop_;
  mutable std::mutex mu_;
  std::vector<Entry> programs_;
  std::vector<SimProcess> processes_;
  std::map<uintptr_t, uint32_t> handles_;  // open handle -> process id
  std::vector<std::pair<uint32_t, uint64_t>> sets_;
  uintptr_t nextHandle_ = 0x9000;
};
