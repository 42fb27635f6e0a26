#include "ui/wizard/SetupWizardModel.h"

#include <cstdio>

#include "engine/IEngineControl.h"
#include "platform/ISystem.h"
#include "ui/wizard/WizardCheckPanel.h"
#include "ui/wizard/WizardFinish.h"
#include "ui/wizard/WizardPanel01.h"
#include "ui/wizard/WizardPanel02.h"
#include "ui/wizard/WizardPanel03.h"

SetupWizardModel::SetupWizardModel(const Parts& parts)
    : p_(parts), data_(WizardData::initial(parts.settings, parts.monitors, parts.system)) {
  p_.engine.setSetupOpen(true);
  pages_[kWelcome] = std::make_unique<WizardPanelCore>(data_);
  pages_[kGame] = std::make_unique<WizardPanel01>(data_, p_.system);
  pages_[kAccounts] = std::make_unique<WizardPanel02>(data_);
  pages_[kLayout] = std::make_unique<WizardPanel03>(data_, p_.monitors);
  pages_[kMovement] = std::make_unique<WizardCheckPanel>(data_, WizardCheckPanel::movement());
  pages_[kDone] = std::make_unique<WizardCheckPanel>(data_, WizardCheckPanel::done());
  pages_[kWelcome]->refresh();
}

SetupWizardModel::~SetupWizardModel() { close(); }

std::string SetupWizardModel::counter() const {
  if (index_ == kWelcome || index_ == kDone) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%d of %d", index_, kCounted);
  return text;
}

bool SetupWizardModel::go(int to) {
  if (to < 0 || to >= kPageCount) return false;
  pages_[index_]->store();
  index_ = to;
  pages_[index_]->refresh();
  return true;
}

bool SetupWizardModel::next() { return go(index_ + 1); }

bool SetupWizardModel::previous() { return go(index_ - 1); }

SetupWizardModel::Outcome SetupWizardModel::finish() {
  Outcome out;
  if (!open_) return out;
  pages_[index_]->store();
  const std::string folder = p_.system ? p_.system->executable_folder() : std::string();
  WizardFinish finish({p_.settings, p_.engine, folder, p_.processors});
  out.saveFailed = !finish.run(data_);
  out.startupLine = data_.startupLine;
  out.launch = data_.launch;
  close();
  return out;
}

void SetupWizardModel::close() {
  if (!open_) return;
  open_ = false;
  p_.engine.setSetupOpen(false);
}
