#pragma once
// The setup wizard's answers, made fresh for each run of the wizard: the game and its
// program, the game accounts, a layout per monitor, the movement keys and whether to
// launch at the end. Each page shows and stores its part; finishing turns them into
// the engine's settings.

#include <string>
#include <utility>
#include <vector>

#include "platform/MonitorInfo.h"
#include "ui/wizard/MonitorLayout.h"

class ISystem;
class Settings;

struct WizardData {
  enum Game : int { kOther = 0, kWow = 1, kRunesOfMagic = 2, kWowClassic = 3 };

  // The answers before the user changes any: the installed game's program, the
  // accounts of the launch commands that have a battle.net email, a layout for each
  // monitor of the engine's table.
  static WizardData initial(Settings& settings, const std::vector<MonitorInfo>& monitors, ISystem* system);

  // An account as the list shows it: "email  account" (two blanks between).
  static std::string accountText(const std::string& email, const std::string& account);
  // Its two parts; a text without the two blanks is all email.
  static std::pair<std::string, std::string> splitAccount(const std::string& text);
  // Whether an email or account name may be listed: not empty, no blank or tab
  // (blanks part the two in the list and in the settings file), no quote (the file
  // quotes them) and not "0" (the file's word for none).
  static bool listable(const std::string& part);

  int game = kWow;
  std::string program;
  std::string nickname = "wow";
  std::vector<std::string> accounts;
  std::vector<MonitorLayout> layouts;
  bool maximizerEnabled = true;
  bool arrows = false;
  bool numlockAutoRun = true;
  bool wasd = true;
  bool launch = true;
  // Built when the wizard finishes: the commands' names, parted by ";".
  std::string startupLine;
};
