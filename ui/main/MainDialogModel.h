#pragma once
// What the main dialog does, without the dialog: the command line with its
// history, the three mode switches, capture mode's choice of window and the status
// line. The dialog reads and shows; this model decides and asks the engine (through
// its control interface) to act.
//
// The status line is the model's own text: it follows the engine's status text and
// also takes the dialog's own messages ("unknown command", "please select an item").

#include <cstdint>
#include <string>
#include <vector>

#include "engine/IEngineControl.h"
#include "foundation/KaString.h"
#include "platform/IWindows.h"
#include "ui/main/CommandLine.h"

class CloneList;
class EngineTexts;
class MsgArgs;
class Settings;
struct EngineModes;

class MainDialogModel {
 public:
  static constexpr const char* kTrayTip = "Vantrell v1.9x";
  // The notification area keeps no longer a tip.
  static constexpr size_t kMaxTip = 127;

  struct Parts {
    IEngineControl& engine;
    Settings& settings;
    EngineModes& modes;
    EngineTexts& texts;
    IWindows& windows;
  };

  struct Switches {
    bool override = false, dnp = false, roundRobin = false;
    bool operator==(const Switches& other) const = default;
  };

  explicit MainDialogModel(const Parts& parts);
  ~MainDialogModel();
  MainDialogModel(const MainDialogModel&) = delete;
  MainDialogModel& operator=(const MainDialogModel&) = delete;

  // ---- the command line
  // Runs the text as typed: kept as the last command and, when new, in the history
  // (true then, so the combo box gets it too), the settings saved, then run.
  bool submit(const std::string& text);
  // Runs a text without touching the history (the start-up command).
  void run(const std::string& text);
  std::vector<std::string> history();
  std::string lastCommand() const;

  // ---- the switches
  void setOverride(bool on);
  void setDnpSuspended(bool on);
  void setRoundRobinSuspended(bool on);
  // The tray's "Override": flips the mode quietly; the new state.
  bool flipOverride();
  Switches switches() const;

  // ---- capture mode
  void startCapture();
  bool capturing() const { return capturing_; }
  // The pointer is over window: the status names its top-level window.
  void hover(WindowHandle window);
  // The button went up over window: it becomes a clone, unless it is one of the
  // dialog's own windows (self) or none. Capture mode ends either way.
  void finishCapture(WindowHandle window, WindowHandle self);

  // ---- the tray icon's tip: the program, and the PCs that ask to link (the rows of
  // their requests), so that a user in a game sees them without a window coming up.
  static std::string trayTip(CloneList& clones);

  // ---- the status line
  KaString status;
  // A failure the user caused ("please select an item"): shown, and the dialog beeps.
  void complain(const char* text);
  bool takeBeep();

 private:
  static int onEngineStatus(void* context, void* self, MsgArgs* args);
  bool isCommand(const std::string& name);
  void carryOut(const CommandLine::Plan& plan);
  WindowHandle topLevel(WindowHandle window);

  Parts p_;
  bool capturing_ = false;
  bool beep_ = false;
};
