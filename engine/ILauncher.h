#pragma once
// Launching game clients: the command thread hands it every queued text that is
// neither an internal nor a remote command, once a region slot is free. This class
// is also the engine's default without a launcher: nothing is started.

class Command;

class ILauncher {
 public:
  virtual ~ILauncher() = default;

  // Starts the command's program and adds its window as a clone (command thread).
  virtual void launch(const Command& command) {}
};
