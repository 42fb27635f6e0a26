#pragma once
// A simulated machine for a test: the simulated platform with the executable's
// folder in a private temporary folder, and short names for its backends. Engine
// fixtures derive from it; a plain test that needs only the simulated keyboard
// (its scan codes) makes one and asks for its input.

#include <memory>

#include "platform/sim/SimPlatform.h"
#include "tests/support/TestFiles.h"

class SimMachine {
 public:
  SimMachine() { system_.folder = dir_.path().string(); }

  IInput& input() { return desktop_; }

 protected:
  // The program started a second time on this machine: a process of its own (its
  // own desktop, system, sound, ...) run from this machine's program folder.
  std::unique_ptr<SimPlatform> secondProcess() const {
    auto second = std::make_unique<SimPlatform>();
    second->system.folder = system_.folder;
    return second;
  }

  TempDir dir_;
  SimPlatform sim_;
  SimDesktop& desktop_ = sim_.desktop;
  SimSystem& system_ = sim_.system;
  SimSecrets& secrets_ = sim_.secrets;
  SimSound& sound_ = sim_.sound;
  Platform& platform_ = sim_.platform;
};
