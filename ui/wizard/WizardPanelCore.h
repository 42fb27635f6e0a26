#pragma once
// One page of the setup wizard: a panel with the wizard's answers. A page shows its
// part of the answers whenever it is shown (refresh) and takes the controls back
// before it is left by "Next", "Previous" or "Finish" (store). Pages whose buttons
// write the answers at once store nothing. The welcome page is this class alone.

#include "ui/setup/SetupPanelModel.h"
#include "ui/wizard/WizardData.h"

class WizardPanelCore : public SetupPanelModel {
 public:
  explicit WizardPanelCore(WizardData& data) : data_(data) {}

  // Shows the answers in the controls.
  virtual void refresh() {}
  // Takes the controls back into the answers.
  virtual void store() {}

  void onShow() override { refresh(); }
  // A page has nothing of its own to apply: leaving it stores it.
  void apply() final { store(); }

 protected:
  WizardData& data_;
};
