#pragma once
// The command thread: takes queued commands one by one. "@..." texts are the
// engine's internal commands; "name:command" texts go to the peer of that name;
// everything else is a program to launch into a free screen region.

#include <cstdint>
#include <string>

#include "foundation/Thread.h"
#include "foundation/WakeEvent.h"

class CentralCore;
class Command;
class MsgArgs;

class CommandLoop {
 public:
  static constexpr uint32_t kIdleWait = 100;

  explicit CommandLoop(CentralCore& core);
  ~CommandLoop();
  CommandLoop(const CommandLoop&) = delete;
  CommandLoop& operator=(const CommandLoop&) = delete;

  void start();
  // Waits for the loop to end; the engine's stopping flag must be on.
  void stop();
  bool running() const { return thread_.running(); }

  // What the loop does with one command.
  void runCommand(const Command& command);
  // Four decimal numbers from 0 to 255 with dots between.
  static bool dottedAddress(const std::string& text);

 private:
  int run(MsgArgs* args);
  bool remoteCommand(const std::string& text);

  CentralCore& core_;
  WakeEvent idle_;
  Thread thread_;
};
