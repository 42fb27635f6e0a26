#include "ui/wizard/WizardCheckPanel.h"

#include "resources/wizard.h"

std::vector<WizardCheckPanel::Check> WizardCheckPanel::movement() {
  return {{IDC_WIZ_ARROWS, &WizardData::arrows},
          {IDC_WIZ_NUMLOCK, &WizardData::numlockAutoRun},
          {IDC_WIZ_WASD, &WizardData::wasd}};
}

std::vector<WizardCheckPanel::Check> WizardCheckPanel::done() { return {{IDC_WIZ_LAUNCH, &WizardData::launch}}; }

WizardCheckPanel::WizardCheckPanel(WizardData& data, std::vector<Check> checks)
    : WizardPanelCore(data), checks_(std::move(checks)) {
  refresh();
}

void WizardCheckPanel::refresh() {
  for (const Check& c : checks_) form_.setChecked(c.id, data_.*c.answer);
}

void WizardCheckPanel::store() {
  for (const Check& c : checks_) data_.*c.answer = form_.checked(c.id);
}
