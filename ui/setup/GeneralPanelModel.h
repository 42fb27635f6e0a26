#pragma once
// The general panel: the local port, the station name, auto-add and auto-connect,
// the mouse and window flags, the bring-to-front and pass-mouse-click hotkeys, the
// start-up command with its delay, the group's key that seals the links, and the
// message of the day's address (a web page of the group's; empty: none).
//
// The group key is a secret: the box never shows it. An empty box keeps the stored
// key, a typed text replaces it, and "clear" takes it away when applied.

#include <cstdint>
#include <string>

#include "engine/settings/Settings.h"
#include "ui/setup/SetupPanelModel.h"

class IEngineControl;
class ISystem;
class Settings;

class GeneralPanelModel : public SetupPanelModel {
 public:
  static constexpr int32_t kMinDelay = Settings::kMinStartupDelay, kMaxDelay = Settings::kMaxStartupDelay;
  static constexpr const char* kKeymapFilter = "Keymaps|*.kcl|All Files|*.*|||";

  struct Parts {
    Settings& settings;
    IEngineControl& engine;
    ISystem* system;  // the computer's name, for an empty station name
  };

  explicit GeneralPanelModel(const Parts& parts);

  FieldProblem validate() override;
  void apply() override;
  void onCommand(int id, int code) override;
  void onFileChosen(int id, const std::string& path) override;

 private:
  void showGroupKeyState();
  // Applies a "switch, text" pair whose text is lower-cased; an empty text switches
  // it off. A text that differs only in case from the stored one stays as stored.
  static void applySwitchedText(uint8_t& on, KaString& text, bool checked, const std::string& typed);
  bool applyPort();
  void applyStartup();

  Parts p_;
  std::string shownDelay_;  // a delay left as shown stays as stored
  bool clearGroupKey_ = false;
};
