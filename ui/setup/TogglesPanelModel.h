#pragma once
// The toggles panel: the hotkeys that flip focus-follows-mouse, mouse echo and
// mouse cloning.

#include "ui/setup/SetupPanelModel.h"

class Settings;

class TogglesPanelModel : public SetupPanelModel {
 public:
  explicit TogglesPanelModel(Settings& settings);
  void apply() override;

 private:
  Settings& settings_;
};
