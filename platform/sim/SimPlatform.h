#pragma once
// One simulated machine: the desktop (windows and input), the system, the secret
// store, the sound and the process table, wired into one Platform. Every test and benchmark that runs
// the engine off a real system starts from one of these.

#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimProcesses.h"
#include "platform/sim/SimSecrets.h"
#include "platform/sim/SimSound.h"
#include "platform/sim/SimSystem.h"

class SimPlatform {
 public:
  SimPlatform() : platform{&desktop, &desktop, &system, &secrets, &sound, &processes} {}
  // The platform points into this object: it never moves.
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  SimDesktop desktop;
  SimSystem system;
  SimSecrets secrets;
  SimSound sound;
  SimProcesses processes{desktop};
  Platform platform;
};
