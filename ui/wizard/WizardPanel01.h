#pragma once
// The wizard's game page: the game by its radio button (which sets the program and the
// nickname the launch commands are named after), a program of the user's choice with
// "...", and the nickname, which the user may type over.

#include <string>

#include "ui/wizard/WizardPanelCore.h"

class ISystem;

class WizardPanel01 : public WizardPanelCore {
 public:
  static constexpr const char* kProgramFilter = "Programs|*.exe|All Files|*.*|||";

  WizardPanel01(WizardData& data, ISystem* system);

  void refresh() override;
  // The nickname as typed (a ";" would split the start-up line, so such a name is refused).
  void store() override;
  void onCommand(int id, int code) override;
  void onFileChosen(int id, const std::string& path) override;

 private:
  ISystem* system_;
};
