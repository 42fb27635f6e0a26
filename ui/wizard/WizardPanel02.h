#pragma once
// The wizard's accounts page: battle.net email addresses with their account names,
// one launch command each. "add" lists the pair in the two boxes (once), "clear"
// empties the list, and choosing an entry puts its two parts back into the boxes.
// The list is kept sorted, as the user reads it.

#include <string>
#include <vector>

#include "ui/wizard/WizardPanelCore.h"

class WizardPanel02 : public WizardPanelCore {
 public:
  explicit WizardPanel02(WizardData& data);

  void refresh() override;
  // The accounts become the list's entries in its order.
  void store() override;
  void onCommand(int id, int code) override;

  const std::vector<std::string>& entries() const { return entries_; }

 private:
  void add();
  void show();

  std::vector<std::string> entries_;
};
