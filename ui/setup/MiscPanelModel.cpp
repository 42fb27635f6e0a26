#include "ui/setup/MiscPanelModel.h"

#include "engine/settings/Settings.h"
#include "resources/setup.h"

namespace {

constexpr SetupPanelModel::FlagField kFlags[] = {{IDC_MISC_MULTIPLE, &Settings::multipleInstances}};

}  // namespace

MiscPanelModel::MiscPanelModel(Settings& settings) : settings_(settings) {
  form_.setChecked(IDC_MISC_CLEAR_HISTORY, false);
  showFlags(settings_, kFlags);
}

void MiscPanelModel::apply() {
  if (form_.checked(IDC_MISC_CLEAR_HISTORY)) {
    settings_.commandHistory.clear();
    form_.setChecked(IDC_MISC_CLEAR_HISTORY, false);
  }
  applyFlags(settings_, kFlags);
}
