#pragma once
// Launching a game client on the command thread: the game's configuration edited
// first (for the game's own program), the process started (into its screen region
// when the arranger is on and the command names a free one), then, once it takes
// input, its main window searched for, placed into the region, pinned to the
// command's CPUs and added as a clone with the command's keymap and flags.
//
// A launch occupies the command thread for up to about 35 seconds (15 s waiting for
// the program to take input, 20 s searching its window); the engine stopping ends
// it sooner. Nothing of a launch survives it but the clone it adds and the slot its
// window takes; a window not found within the time is left alone.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/ILauncher.h"
#include "engine/IRegions.h"
#include "engine/launch/WowConfig.h"
#include "platform/IWindows.h"

class CentralCore;
class CloneList;
class CloneRegistry;
class Command;
class Settings;
struct EngineModes;
struct Platform;

class Launcher : public ILauncher {
 public:
  static constexpr uint32_t kStartPause = 100;
  static constexpr uint32_t kIdleStep = 250;
  static constexpr uint32_t kIdleLimit = 15000;
  static constexpr uint32_t kSearchStep = 1000;
  static constexpr uint32_t kSearchLimit = 20000;

  // What a launch reads and acts on.
  struct Parts {
    Platform& platform;
    Settings& settings;
    EngineModes& modes;
    CloneList& clones;
    CloneRegistry& registry;
    Component<IRegions>& regions;
  };

  explicit Launcher(const Parts& parts);
  // The engine's maker: the launcher on that engine's parts.
  static std::unique_ptr<ILauncher> make(CentralCore& core);

  // The command's action is the program's command line; a command that is only a
  // text (a program typed on the command line) is its own command line.
  void launch(const Command& command) override;

  // The program's working folder: the folder of the program the command line names
  // (quoted, or up to its ".exe"), or of the whole line when it names none.
  static std::string programFolder(const std::string& action);
  // Whether the command line starts the game itself (its configuration is edited).
  static bool startsGame(const std::string& action);
  // The first visible top-level window of the process with a title and a class
  // without a number sign (dialogs have one); 0 when there is none yet.
  WindowHandle findWindow(uint32_t processId);
  // Pins the process to the CPUs it has in common with mask: nothing for mask 0, no
  // process, or no CPU in common; a message box when the system refuses.
  void setProcessAffinity(uint64_t mask, uint32_t processId);

 private:
  // The game's configuration for this launch (resolution from the region).
  void prepareGame(const Command& command, const std::string& folder, int32_t resWidth, int32_t resHeight);
  // Waits until the process takes input; false when the wait failed (the launch ends).
  bool waitForInput(uintptr_t process);
  WindowHandle searchWindow(uint32_t processId);
  // Sleeps ms in short steps; false as soon as the engine stops.
  bool pause(uint32_t ms);
  // The found window placed, pinned and added as a clone.
  void setUp(const Command& command, WindowHandle window, uint32_t processId);

  Parts p_;
};
