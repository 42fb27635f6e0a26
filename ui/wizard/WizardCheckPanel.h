#pragma once
// A wizard page of check boxes, each bound to a yes-or-no answer: the movement page
// (WASD, arrows, NUMLOCK for auto-run) and the last page (launch the set-up).

#include <vector>

#include "ui/wizard/WizardPanelCore.h"

class WizardCheckPanel : public WizardPanelCore {
 public:
  struct Check {
    int id;
    bool WizardData::*answer;
  };

  // The two pages.
  static std::vector<Check> movement();
  static std::vector<Check> done();

  WizardCheckPanel(WizardData& data, std::vector<Check> checks);

  void refresh() override;
  void store() override;

 private:
  std::vector<Check> checks_;
};
