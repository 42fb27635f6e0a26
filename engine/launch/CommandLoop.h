#pragma once
// The command thread: takes queued commands one by one. "@..." texts are the
// engine's internal commands (the mouse interprets them); "name:command" texts go
// to the peer of that name; everything else (a path with a drive letter too) is a
// program to launch into a free screen region.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ILauncher.h"
#include "engine/IMouse.h"
#include "engine/IPeers.h"
#include "engine/IRegions.h"
#include "engine/settings/Command.h"
#include "foundation/GRDeque.h"
#include "foundation/MutexGate.h"
#include "foundation/Thread.h"
#include "foundation/WakeEvent.h"

class EngineTexts;
class MsgArgs;
class Settings;
struct EngineModes;

class CommandLoop {
 public:
  static constexpr uint32_t kIdleWait = 100;
  // A piece of a peer's command line longer than this ends the line.
  static constexpr size_t kMaxCommandPiece = 128;
  // A peer's command line queues nothing while this many commands wait: the rest of
  // it is refused and counted (a launch takes up to half a minute each).
  static constexpr size_t kMaxQueuedFromPeers = 10;

  // What the loop reads and hands commands to.
  struct Parts {
    EngineModes& modes;
    Settings& settings;
    EngineTexts& texts;
    GRDeque<Command, MutexGate>& queue;
    Component<IPeers>& peers;
    Component<IMouse>& mouse;
    Component<IRegions>& regions;
    Component<ILauncher>& launcher;
  };

  explicit CommandLoop(const Parts& parts);
  ~CommandLoop();
  CommandLoop(const CommandLoop&) = delete;
  CommandLoop& operator=(const CommandLoop&) = delete;

  void start();
  // Waits for the loop to end; the engine's stopping flag must be on.
  void stop();
  bool running() const { return thread_.running(); }

  // Appends a copy to the queue and wakes the loop.
  void queue(const Command& command);
  // What the loop does with one command.
  void runCommand(const Command& command);
  // A command line from a peer: split at semicolons, each piece that names a
  // command queues a copy of it (while fewer than kMaxQueuedFromPeers wait); other
  // pieces are ignored.
  void queueCommandLine(const char* text);
  // Commands of peers' command lines refused because the queue was full.
  uint64_t refusedFromPeers() const { return refusedFromPeers_.load(); }

 private:
  int run(MsgArgs* args);
  bool remoteCommand(const std::string& text);

  Parts p_;
  std::atomic<uint64_t> refusedFromPeers_{0};
  WakeEvent idle_;
  Thread thread_;
};
