#pragma once
// The misc panel: emptying the command line's history, and letting several copies of
// the program run on this machine.

#include "ui/setup/SetupPanelModel.h"

class Settings;

class MiscPanelModel : public SetupPanelModel {
 public:
  explicit MiscPanelModel(Settings& settings);
  void apply() override;

 private:
  Settings& settings_;
};
