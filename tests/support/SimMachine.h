#pragma once
// A simulated machine for a test: the simulated platform with the executable's
// folder in a private temporary folder, and short names for its backends.

#include "platform/sim/SimPlatform.h"
#include "tests/support/TestFiles.h"

class SimMachine {
 protected:
  SimMachine() { system_.folder = dir_.path().string(); }

  TempDir dir_;
  SimPlatform sim_;
  SimDesktop& desktop_ = sim_.desktop;
  SimSystem& system_ = sim_.system;
  SimSecrets& secrets_ = sim_.secrets;
  SimSound& sound_ = sim_.sound;
  Platform& platform_ = sim_.platform;
};
