#pragma once
// The override settings panel: the override hotkeys and the hotkeys that suspend a
// clone, the do-not-pass list, the keymaps and round robin; the overlay reminder
// (its text, font and size) and the audio reminder with its delay.

#include <cstdint>
#include <string>

#include "ui/setup/SetupPanelModel.h"

class Settings;

class OverridePanelModel : public SetupPanelModel {
 public:
  static constexpr int32_t kMinReminder = 5, kMaxReminder = 100;

  explicit OverridePanelModel(Settings& settings);

  FieldProblem validate() override;
  void apply() override;
  void onCommand(int id, int code) override;

 private:
  // The overlay's boxes follow its check box, the reminder's delay the audio one.
  void enableRules();

  Settings& settings_;
  std::string shownReminder_;  // numbers left as shown stay as stored
  std::string shownSize_;
};
